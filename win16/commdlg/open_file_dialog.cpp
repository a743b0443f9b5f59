// GetOpenFileName: the standard open-file dialog. The dialog keeps its own
// current directory while the user moves about and changes the process's
// only when a name is accepted (never with OFN_NOCHANGEDIR). The hook, when
// enabled, sees every message first (WM_INITDIALOG after the lists are
// filled) and may take it by answering nonzero; once a name is formed it
// gets the registered FILEOKSTRING message and may refuse the name.
#include "commdlg_error.h"
#include "dialog_templates.h"
#include "file_names.h"

#include "dosfile.h"
#include "trace.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace win16::commdlg {
namespace {

constexpr int kEditLimit = 255;

// "パスが見つかりません。" / "ファイルが見つかりません。" / "パス名を確認してください。" /
// "ファイル名を確認してください。" / "このファイルは存在しません。\n作成しますか?"
constexpr const char* kPathMissing =
    "\x83p\x83X\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
constexpr const char* kFileMissing =
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
constexpr const char* kCheckPath =
    "\x83p\x83X\x96\xBC\x82\xF0\x8Am\x94"
    "F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";
constexpr const char* kCheckName =
    "\x83t\x83@\x83"
    "C\x83\x8B\x96\xBC\x82\xF0\x8Am\x94"
    "F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";
constexpr const char* kCreate =
    "\x82\xB1\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B\x82\xCD\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\n\x8D\xEC\x90\xAC\x82\xB5\x82\xDC\x82\xB7\x82\xA9?";

// "ファイルを開く", the template's caption.
constexpr const char* kOpenCaption =
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xF0\x8AJ\x82\xAD";

struct OpenDialog {
    OPENFILENAME* ofn = nullptr;
    UINT file_ok_message = 0;
    bool multiple = false;
    std::vector<FilterEntry> filters;
    std::string patterns = "*.*";
    std::string dir;                 // the dialog's current directory, a full DOS path
    std::vector<std::string> chain;  // lst2's first entries: the directories down to dir
};

std::map<HWND, OpenDialog*>& Dialogs() {
    static std::map<HWND, OpenDialog*> dialogs;
    return dialogs;
}

OpenDialog* DialogOf(HWND dlg) {
    auto it = Dialogs().find(dlg);
    return it == Dialogs().end() ? nullptr : it->second;
}

UINT CallHook(const OpenDialog& d, HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (!(d.ofn->Flags & OFN_ENABLEHOOK) || !d.ofn->lpfnHook) return 0;
    return d.ofn->lpfnHook(dlg, msg, wp, lp);
}

bool IsDirectory(const std::string& dos) {
    unsigned attr = 0;
    return DosGetFileAttr(dos.c_str(), &attr) == 0 && (attr & FA_DIREC);
}

bool FullPath(const std::string& path, std::string& full) {
    char buf[DOS_PATH_MAX];
    if (!DosFullPath(buf, path.c_str(), sizeof buf)) return false;
    full = buf;
    return true;
}

std::string DialogText(HWND dlg, int id) {
    char buf[kEditLimit + 1] = {};
    GetDlgItemText(dlg, id, buf, sizeof buf);
    std::string text = buf;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start);
}

std::string ParentOf(const std::string& full) {
    NameOffsets o = OffsetsOf(full);
    std::string parent = full.substr(0, o.file);
    if (parent.size() > 3 && (parent.back() == '\\' || parent.back() == '/')) parent.pop_back();
    return parent;
}

// ---- filling the lists ------------------------------------------------------

void ListDirectory(const std::string& dir, const std::string& patterns, std::vector<std::string>& subdirs,
                   std::vector<std::string>& files) {
    DosFindData fd{};
    std::string pattern = JoinDos(dir, "*.*");
    for (int rc = DosFindFirst(pattern.c_str(), FA_DIREC, &fd); rc == 0; rc = DosFindNext(&fd)) {
        std::string name = fd.name;
        if (name.empty() || name[0] == '.') continue;  // ".", ".." and the host's hidden files
        if (fd.attr & FA_DIREC)
            subdirs.push_back(name);
        else if (MatchesPatterns(name, patterns))
            files.push_back(name);
    }
    DosFindClose(&fd);
    std::sort(subdirs.begin(), subdirs.end());
}

void FillLists(HWND dlg, OpenDialog& d) {
    std::vector<std::string> subdirs, files;
    ListDirectory(d.dir, d.patterns, subdirs, files);
    d.chain = DirectoryChain(d.dir);

    SendDlgItemMessage(dlg, lst1, WM_SETREDRAW, FALSE, 0);
    SendDlgItemMessage(dlg, lst1, LB_RESETCONTENT, 0, 0);
    for (const std::string& f : files) SendDlgItemMessage(dlg, lst1, LB_ADDSTRING, 0, LPARAM(f.c_str()));
    SendDlgItemMessage(dlg, lst1, WM_SETREDRAW, TRUE, 0);

    SendDlgItemMessage(dlg, lst2, WM_SETREDRAW, FALSE, 0);
    SendDlgItemMessage(dlg, lst2, LB_RESETCONTENT, 0, 0);
    for (const std::string& c : d.chain) SendDlgItemMessage(dlg, lst2, LB_ADDSTRING, 0, LPARAM(c.c_str()));
    for (const std::string& s : subdirs) SendDlgItemMessage(dlg, lst2, LB_ADDSTRING, 0, LPARAM(s.c_str()));
    SendDlgItemMessage(dlg, lst2, WM_SETREDRAW, TRUE, 0);
    if (!d.chain.empty()) SendDlgItemMessage(dlg, lst2, LB_SETCURSEL, d.chain.size() - 1, 0);

    std::string shown = d.chain.empty() ? d.dir : ChainPath(d.chain, d.chain.size() - 1);
    SetDlgItemText(dlg, stc1, shown.c_str());
    InvalidateRect(dlg, nullptr, TRUE);
}

void FillDrives(HWND dlg, const OpenDialog& d) {
    SendDlgItemMessage(dlg, cmb2, CB_RESETCONTENT, 0, 0);
    int current = -1, count = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string root = std::string(1, letter) + ":\\", host;
        if (!DosToHostPath(root.c_str(), host)) continue;
        std::string shown = std::string(1, char(letter | 0x20)) + ":";
        SendDlgItemMessage(dlg, cmb2, CB_ADDSTRING, 0, LPARAM(shown.c_str()));
        SendDlgItemMessage(dlg, cmb2, CB_SETITEMDATA, count, letter);
        if (!d.dir.empty() && (d.dir[0] & ~0x20) == letter) current = count;
        ++count;
    }
    SendDlgItemMessage(dlg, cmb2, CB_SETCURSEL, current, 0);
}

void FillFilters(HWND dlg, OpenDialog& d) {
    SendDlgItemMessage(dlg, cmb1, CB_RESETCONTENT, 0, 0);
    for (const FilterEntry& f : d.filters)
        SendDlgItemMessage(dlg, cmb1, CB_ADDSTRING, 0, LPARAM(f.description.c_str()));
    if (d.filters.empty()) return;
    size_t index =
        d.ofn->nFilterIndex >= 1 && d.ofn->nFilterIndex <= d.filters.size() ? d.ofn->nFilterIndex - 1 : 0;
    SendDlgItemMessage(dlg, cmb1, CB_SETCURSEL, index, 0);
    d.patterns = d.filters[index].patterns;
}

// Where the dialog starts: lpstrInitialDir, else the directory of a name
// already in lpstrFile, else the current directory.
std::string StartDirectory(const OPENFILENAME& ofn) {
    std::string full;
    if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir && FullPath(ofn.lpstrInitialDir, full) &&
        IsDirectory(full))
        return full;
    if (ofn.lpstrFile && *ofn.lpstrFile && FullPath(ofn.lpstrFile, full) && IsDirectory(ParentOf(full)))
        return ParentOf(full);
    char cwd[DOS_PATH_MAX];
    if (DosGetCwd(cwd, sizeof cwd)) return cwd;
    return "C:\\";
}

BOOL OnInitDialog(HWND dlg, OpenDialog& d) {
    OPENFILENAME& ofn = *d.ofn;
    if (ofn.lpstrTitle && *ofn.lpstrTitle) SetWindowText(dlg, ofn.lpstrTitle);
    SendDlgItemMessage(dlg, edt1, EM_LIMITTEXT, kEditLimit, 0);
    d.filters = ParseFilter(ofn.lpstrFilter);
    d.dir = StartDirectory(ofn);
    FillFilters(dlg, d);
    FillDrives(dlg, d);
    FillLists(dlg, d);
    std::string initial = ofn.lpstrFile ? std::string(ofn.lpstrFile) : "";
    if (!initial.empty() && !HasWildcard(initial)) initial = initial.substr(OffsetsOf(initial).file);
    SetDlgItemText(dlg, edt1, initial.empty() ? d.patterns.c_str() : initial.c_str());
    if (ofn.Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dlg, chx1), SW_HIDE);
    if (ofn.Flags & OFN_READONLY) CheckDlgButton(dlg, chx1, 1);
    if (!(ofn.Flags & OFN_SHOWHELP)) ShowWindow(GetDlgItem(dlg, psh15), SW_HIDE);
    UINT hooked = CallHook(d, dlg, WM_INITDIALOG, 0, LPARAM(d.ofn));
    SetFocus(GetDlgItem(dlg, edt1));
    SendDlgItemMessage(dlg, edt1, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    return (d.ofn->Flags & OFN_ENABLEHOOK) && d.ofn->lpfnHook ? BOOL(hooked) : FALSE;
}

// ---- accepting a name ---------------------------------------------------------

void Complain(HWND dlg, const std::string& name, const char* what, const char* hint) {
    char title[128] = {};
    GetWindowText(dlg, title, sizeof title);
    std::string text = name + "\n" + what + "\n" + hint;
    MessageBox(dlg, text.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, edt1));
}

void ChangeDirectory(HWND dlg, OpenDialog& d, const std::string& dir) {
    d.dir = dir;
    FillLists(dlg, d);
    SetDlgItemText(dlg, edt1, d.patterns.c_str());
}

// Writes the result into the OPENFILENAME; false when it does not fit.
bool StoreResult(OPENFILENAME& ofn, const std::string& result, WORD file_offset, WORD extension_offset) {
    if (!ofn.lpstrFile || result.size() + 1 > ofn.nMaxFile) {
        if (ofn.lpstrFile && ofn.nMaxFile >= 2) {
            // As Windows does: the size needed, in the first two bytes.
            auto needed = WORD(std::min<size_t>(result.size() + 1, 0xFFFF));
            std::memcpy(ofn.lpstrFile, &needed, 2);
        }
        SetLastCommDlgError(FNERR_BUFFERTOOSMALL);
        return false;
    }
    std::memcpy(ofn.lpstrFile, result.c_str(), result.size() + 1);
    ofn.nFileOffset = file_offset;
    ofn.nFileExtension = extension_offset;
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
        std::string title = result.substr(file_offset);
        size_t n = std::min<size_t>(title.size(), ofn.nMaxFileTitle - 1);
        std::memcpy(ofn.lpstrFileTitle, title.data(), n);
        ofn.lpstrFileTitle[n] = '\0';
    }
    return true;
}

// Lets the hook see the name, then ends the dialog. False when the hook
// refuses it.
void Finish(HWND dlg, OpenDialog& d, const std::string& result, NameOffsets offsets, const std::string& dir) {
    if (!StoreResult(*d.ofn, result, offsets.file, offsets.extension)) {
        EndDialog(dlg, FALSE);
        return;
    }
    if (CallHook(d, dlg, d.file_ok_message, 0, LPARAM(d.ofn)) != 0) return;
    if (IsDlgButtonChecked(dlg, chx1))
        d.ofn->Flags |= OFN_READONLY;
    else
        d.ofn->Flags &= ~DWORD(OFN_READONLY);
    if (!(d.ofn->Flags & OFN_NOCHANGEDIR)) DosChDir(dir.c_str());
    EndDialog(dlg, TRUE);
}

void AcceptSeveral(HWND dlg, OpenDialog& d, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        std::string full = JoinDos(d.dir, n);
        if ((d.ofn->Flags & OFN_FILEMUSTEXIST) && DosAccess(full.c_str(), 0) != 0) {
            Complain(dlg, n, kFileMissing, kCheckName);
            return;
        }
    }
    std::string result = MultipleResult(d.dir, names);
    Finish(dlg, d, result, NameOffsets{WORD(d.dir.size() + 1), WORD(result.size())}, d.dir);
}

void OnOk(HWND dlg, OpenDialog& d) {
    std::string text = DialogText(dlg, edt1);
    if (text.empty()) {
        MessageBeep(0);
        return;
    }
    if (d.multiple) {
        std::vector<std::string> names = SplitNames(text);
        if (names.size() > 1) {
            AcceptSeveral(dlg, d, names);
            return;
        }
    }
    std::string full;
    bool absolute = text[0] == '\\' || text[0] == '/' || (text.size() >= 2 && text[1] == ':');
    if (!FullPath(absolute ? text : JoinDos(d.dir, text), full)) {
        Complain(dlg, text, kPathMissing, kCheckPath);
        return;
    }
    if (HasWildcard(text)) {  // a new pattern, perhaps in another directory
        std::string parent = ParentOf(full);
        d.patterns = full.substr(OffsetsOf(full).file);
        if (!IsDirectory(parent)) {
            Complain(dlg, text, kPathMissing, kCheckPath);
            return;
        }
        ChangeDirectory(dlg, d, parent);
        return;
    }
    if (IsDirectory(full)) {
        ChangeDirectory(dlg, d, full);
        return;
    }
    full = WithDefaultExtension(full, d.ofn->lpstrDefExt);
    std::string parent = ParentOf(full);
    if ((d.ofn->Flags & OFN_PATHMUSTEXIST) && !IsDirectory(parent)) {
        Complain(dlg, text, kPathMissing, kCheckPath);
        return;
    }
    bool exists = DosAccess(full.c_str(), 0) == 0;
    if (!exists && (d.ofn->Flags & OFN_FILEMUSTEXIST)) {
        Complain(dlg, full, kFileMissing, kCheckName);
        return;
    }
    if (!exists && (d.ofn->Flags & OFN_CREATEPROMPT)) {
        char title[128] = {};
        GetWindowText(dlg, title, sizeof title);
        std::string question = full + "\n" + kCreate;
        if (MessageBox(dlg, question.c_str(), title, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            SetFocus(GetDlgItem(dlg, edt1));
            return;
        }
    }
    NameOffsets offsets = OffsetsOf(full);
    if (d.ofn->lpstrDefExt && *d.ofn->lpstrDefExt &&
        lstrcmpi(std::string(ExtensionOf(full)).c_str(), d.ofn->lpstrDefExt) != 0)
        d.ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    Finish(dlg, d, full, offsets, parent);
}

// ---- the lists ------------------------------------------------------------------

void OnFileList(HWND dlg, OpenDialog& d, int code) {
    if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return;
    std::string names;
    int count = int(SendDlgItemMessage(dlg, lst1, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        bool selected = d.multiple ? SendDlgItemMessage(dlg, lst1, LB_GETSEL, i, 0) > 0
                                   : SendDlgItemMessage(dlg, lst1, LB_GETCURSEL, 0, 0) == i;
        if (!selected) continue;
        char name[DOS_PATH_MAX] = {};
        if (SendDlgItemMessage(dlg, lst1, LB_GETTEXTLEN, i, 0) >= LRESULT(sizeof name)) continue;
        SendDlgItemMessage(dlg, lst1, LB_GETTEXT, i, LPARAM(name));
        if (!names.empty()) names += ' ';
        names += name;
    }
    if (!names.empty()) SetDlgItemText(dlg, edt1, names.c_str());
    if (code == LBN_DBLCLK && !names.empty()) OnOk(dlg, d);
}

void OnDirectoryList(HWND dlg, OpenDialog& d, int code) {
    if (code != LBN_DBLCLK) return;
    int i = int(SendDlgItemMessage(dlg, lst2, LB_GETCURSEL, 0, 0));
    if (i < 0) return;
    std::string target;
    if (size_t(i) < d.chain.size()) {
        target = ChainPath(d.chain, size_t(i));
        target[0] = char(target[0] & ~0x20);
    } else {
        char name[DOS_PATH_MAX] = {};
        if (SendDlgItemMessage(dlg, lst2, LB_GETTEXTLEN, i, 0) >= LRESULT(sizeof name)) return;
        SendDlgItemMessage(dlg, lst2, LB_GETTEXT, i, LPARAM(name));
        target = JoinDos(d.dir, name);
    }
    std::string full;
    if (FullPath(target, full) && IsDirectory(full)) ChangeDirectory(dlg, d, full);
}

void OnFilterCombo(HWND dlg, OpenDialog& d, int code) {
    if (code != CBN_SELCHANGE) return;
    int i = int(SendDlgItemMessage(dlg, cmb1, CB_GETCURSEL, 0, 0));
    if (i < 0 || size_t(i) >= d.filters.size()) return;
    d.patterns = d.filters[i].patterns;
    d.ofn->nFilterIndex = DWORD(i + 1);
    std::string typed = DialogText(dlg, edt1);
    FillLists(dlg, d);
    if (typed.empty() || HasWildcard(typed)) SetDlgItemText(dlg, edt1, d.patterns.c_str());
}

void OnDriveCombo(HWND dlg, OpenDialog& d, int code) {
    if (code != CBN_SELCHANGE) return;
    int i = int(SendDlgItemMessage(dlg, cmb2, CB_GETCURSEL, 0, 0));
    if (i < 0) return;
    char letter = char(SendDlgItemMessage(dlg, cmb2, CB_GETITEMDATA, i, 0));
    std::string full;
    if (FullPath(std::string(1, letter) + ":\\", full) && IsDirectory(full)) ChangeDirectory(dlg, d, full);
}

BOOL CALLBACK OpenDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        auto* d = reinterpret_cast<OpenDialog*>(lp);
        Dialogs()[dlg] = d;
        return OnInitDialog(dlg, *d);
    }
    OpenDialog* d = DialogOf(dlg);
    if (!d) return FALSE;
    if (msg == WM_NCDESTROY) {
        Dialogs().erase(dlg);
        return FALSE;
    }
    if (UINT taken = CallHook(*d, dlg, msg, wp, lp)) return BOOL(taken);
    if (msg == WM_CLOSE) {
        EndDialog(dlg, FALSE);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    int code = int(HIWORD(lp));
    switch (LOWORD(wp)) {
        case IDOK:
            OnOk(dlg, *d);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, FALSE);
            return TRUE;
        case lst1:
            OnFileList(dlg, *d, code);
            return TRUE;
        case lst2:
            OnDirectoryList(dlg, *d, code);
            return TRUE;
        case cmb1:
            OnFilterCombo(dlg, *d, code);
            return TRUE;
        case cmb2:
            OnDriveCombo(dlg, *d, code);
            return TRUE;
        default:
            return FALSE;
    }
}

// The trace line "opendialog TITLE | INITIAL-DIRECTORY": the caption asked
// for (else the template's) and the initial directory as given (else the
// one the dialog starts in).
void TraceOpening(const OPENFILENAME& ofn) {
    std::string title = ofn.lpstrTitle && *ofn.lpstrTitle ? ofn.lpstrTitle : kOpenCaption;
    std::string dir = ofn.lpstrInitialDir && *ofn.lpstrInitialDir ? ofn.lpstrInitialDir : StartDirectory(ofn);
    std::string title8, dir8;
    Cp932ToUtf8(title, title8);
    Cp932ToUtf8(dir, dir8);
    TraceEvent("opendialog " + title8 + " | " + dir8);
}

}  // namespace
}  // namespace win16::commdlg

using namespace win16::commdlg;

BOOL WINAPI GetOpenFileName(OPENFILENAME* ofn) {
    SetLastCommDlgError(0);
    if (!ofn) {
        SetLastCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    OpenDialog d;
    d.ofn = ofn;
    d.multiple = (ofn->Flags & OFN_ALLOWMULTISELECT) != 0;
    d.file_ok_message = RegisterWindowMessage(FILEOKSTRING);
    const char* tmpl = d.multiple ? OPEN_MULTI_TEMPLATE : OPEN_TEMPLATE;
    TraceOpening(*ofn);
    int result = DialogBoxParam(0, tmpl, ofn->hwndOwner, FARPROC(OpenDialogProc), LPARAM(&d));
    if (result == -1) SetLastCommDlgError(CDERR_DIALOGFAILURE);
    return result == TRUE;
}
