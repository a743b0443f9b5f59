// Where an extraction goes: the configured directory, a choice among the
// configured directories in the dialog "EXSEL", or any directory picked in
// the open-file dialog turned into a directory picker.
#include <cstring>

#include "app/messages.h"
#include "app/text.h"
#include "dosfile.h"
#include "ops/ops.h"

constexpr int COMBO_DIRS = 100;
constexpr int BROWSE_BUTTON = 150;
constexpr int COMBO_TEXT_BYTES = LINE_BYTES;
constexpr DWORD OPENFILENAME_BYTES = 72;

bool ResolveDestination(HWND owner, char* dest, int size, const char* archive) {
    if (Settings.ExtDirReq != 0) {
        if (!PickDirectory(owner, dest, size, archive)) return false;
        CopyText(LastDestination, PATH_BYTES, dest);
    } else if (ExtractDirCount != 0) {
        if (!ChooseDestination(owner, dest, size, archive)) return false;
        CopyText(LastDestination, PATH_BYTES, dest);
    } else {
        // One directory. After a list that failed at start-up the count can
        // be 0 beside several accepted directories: the first one is used.
        CopyTextN(dest, size, ExtractDirList, static_cast<int>(strcspn(ExtractDirList, " ")));
    }
    return true;
}

// "%s 解凍先" with the archive's file name, or "解凍先".
static void DestinationCaption(char* caption, int size, const char* archive) {
    if (archive != nullptr) {
        FormatText(caption, size, MSG_DEST_TITLE_FOR, archive + LastBackslash(archive) + 1);
    } else {
        CopyText(caption, size, MSG_DEST_TITLE);
    }
}

bool ChooseDestination(HWND owner, char* dest, int size, const char* archive) {
    FARPROC instance = MakeProcInstance(reinterpret_cast<FARPROC>(EXSELPROC), AppInstance);
    if (instance == nullptr) return false;
    DestinationCaption(DestinationTitle, DEST_TITLE_BYTES, archive);
    DestinationOutcome = DEST_CANCELLED;
    int shown = DialogBox(AppInstance, "EXSEL", owner, instance);
    FreeProcInstance(instance);
    if (shown == -1) {
        char text[LINE_BYTES];
        FormatText(text, sizeof text, MSG_NO_DIALOG, "EXSEL");
        ShowMessage(owner, text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    switch (DestinationOutcome) {
        case DEST_ACCEPTED:
            return CopyText(dest, size, ChosenDestination);
        case DEST_BROWSE:
            return PickDirectory(owner, dest, size, archive);
    }
    return false;
}

// ---- the dialog "EXSEL" ----------------------------------------------------------

static void FillDestinations(HWND dlg) {
    SetWindowText(dlg, DestinationTitle);
    DestinationOutcome = DEST_CANCELLED;
    char copy[DIR_LIST_BYTES];
    CopyText(copy, sizeof copy, ExtractDirList);
    bool selected = false;
    int index = 0;
    for (char* word = strtok(copy, " "); word != nullptr; word = strtok(nullptr, " "), index++) {
        SendDlgItemMessage(dlg, COMBO_DIRS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word));
        if (!selected && strcmp(word, LastDestination) == 0) {
            SendDlgItemMessage(dlg, COMBO_DIRS, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            selected = true;
        }
    }
    if (!selected) SetDlgItemText(dlg, COMBO_DIRS, LastDestination);
}

// OK, Enter or a double click: a directory that exists and was typed in its
// normal form is accepted; one that was not is shown normalised for a second
// OK; one that does not exist has been reported.
static void AcceptTypedDestination(HWND dlg) {
    char text[COMBO_TEXT_BYTES] = "";
    GetDlgItemText(dlg, COMBO_DIRS, text, sizeof text);
    int r = NormaliseDir(text, dlg);
    if (r == 0) {
        CopyText(ChosenDestination, PATH_BYTES, text);
        DestinationOutcome = DEST_ACCEPTED;
        EndDialog(dlg, 0);
        return;
    }
    if (r == 1) SetDlgItemText(dlg, COMBO_DIRS, text);
    SetFocus(GetDlgItem(dlg, COMBO_DIRS));
}

static void OnDestinationCommand(HWND dlg, UINT id, UINT code) {
    switch (id) {
        case BROWSE_BUTTON:
            DestinationOutcome = DEST_BROWSE;
            EndDialog(dlg, 0);
            break;
        case IDCANCEL:
            EndDialog(dlg, 0);
            break;
        case IDOK:
            AcceptTypedDestination(dlg);
            break;
        case COMBO_DIRS:
            if (code == CBN_DBLCLK) AcceptTypedDestination(dlg);
            break;
    }
}

BOOL CALLBACK EXSELPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG:
            FillDestinations(dlg);
            return TRUE;
        case WM_COMMAND:
            OnDestinationCommand(dlg, LOWORD(wp), HIWORD(lp));
            return TRUE;
    }
    return FALSE;
}

// ---- the directory picker -----------------------------------------------------------

bool PickDirectory(HWND owner, char* dest, int size, const char* archive) {
    FARPROC hook = MakeProcInstance(reinterpret_cast<FARPROC>(OPENSUB), AppInstance);
    if (hook == nullptr) return false;
    // C:\OUT\ starts in C:\OUT; a drive root keeps its backslash.
    char initial[PATH_BYTES];
    CopyText(initial, sizeof initial, LastDestination);
    int length = static_cast<int>(strlen(initial));
    if (length > 3 && LastBackslash(initial) == length - 1) initial[length - 1] = '\0';
    char caption[PATH_BYTES];
    DestinationCaption(caption, sizeof caption, archive);

    OPENFILENAME ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = OPENFILENAME_BYTES;
    ofn.hwndOwner = owner;
    dest[0] = '\0';
    ofn.lpstrFile = dest;
    ofn.nMaxFile = static_cast<DWORD>(size);
    ofn.lpstrInitialDir = initial;
    ofn.lpstrTitle = caption;
    ofn.Flags = OFN_ENABLEHOOK | OFN_NOCHANGEDIR;
    ofn.lpfnHook = reinterpret_cast<COMMDLGHOOKPROC>(hook);
    BOOL picked = GetOpenFileName(&ofn);
    FreeProcInstance(hook);
    if (!picked) return false;
    EnsureTrailingBackslash(dest, size);
    return true;
}

// The request of the picker that is open (one at a time: it is modal).
static OPENFILENAME* PickerRequest;

static void MoveLeft(HWND dlg, HWND control, int by) {
    if (control == 0) return;
    RECT r;
    GetWindowRect(control, &r);
    POINT p = {r.left, r.top};
    ScreenToClient(dlg, &p);
    MoveWindow(control, p.x - by, p.y, r.right - r.left, r.bottom - r.top, FALSE);
}

// The first control with id -1: the directory list's label.
static HWND DirectoryLabel(HWND dlg) {
    for (HWND c = GetWindow(dlg, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetWindowWord(c, GWW_ID) == static_cast<WORD>(-1)) return c;
    }
    return 0;
}

// Hides what belongs to files and closes up the gap they leave.
static void FitPicker(HWND dlg) {
    RECT list;
    GetWindowRect(GetDlgItem(dlg, lst1), &list);
    POINT right = {list.right, list.top};
    ScreenToClient(dlg, &right);
    int a = right.x;

    static const int FILE_CONTROLS[] = {stc3, edt1, lst1, stc2, cmb1, psh15, chx1};
    for (int id : FILE_CONTROLS) {
        HWND control = GetDlgItem(dlg, id);
        if (control != 0) SetWindowLong(control, GWL_STYLE, GetWindowLong(control, GWL_STYLE) & ~WS_VISIBLE);
    }
    RECT frame;
    GetWindowRect(dlg, &frame);
    MoveWindow(dlg, frame.left, frame.top, frame.right - frame.left - a, frame.bottom - frame.top, FALSE);

    static const int MOVED[] = {stc1, lst2, cmb2, stc4, IDOK, IDCANCEL};
    for (int id : MOVED) MoveLeft(dlg, GetDlgItem(dlg, id), a);
    MoveLeft(dlg, DirectoryLabel(dlg), a);
}

// The dialog accepts only a file name: it is given one that names nothing
// in the current directory, so it neither opens a directory of that name
// nor asks about it. The hook then replaces the name with the directory.
static void OfferPlaceholderName(HWND dlg) {
    char current[PATH_BYTES] = "";
    GetDlgItemText(dlg, stc1, current, sizeof current);
    static const char* const NAMES[] = {"X", "X~1", "X~2", "X~3"};
    for (const char* name : NAMES) {
        char path[PATH_BYTES + 8];
        FormatText(path, sizeof path, "%s%s%s", current,
                   LastBackslash(current) == static_cast<int>(strlen(current)) - 1 ? "" : "\\", name);
        if (DosAccess(path, 0) != 0) {
            SetDlgItemText(dlg, edt1, name);
            return;
        }
    }
    SetDlgItemText(dlg, edt1, NAMES[0]);
}

// How many entries of the directory list are the chain from the root down
// to the current directory: the components of the current directory's text.
static int ChainLength(const char* current) {
    if (current[0] == '\0') return 0;
    int n = 1;  // the drive's root
    bool in_name = false;
    for (int i = 3; current[i] != '\0'; i++) {
        if (IsLeadByte(static_cast<unsigned char>(current[i])) && current[i + 1] != '\0') {
            in_name = true;
            i++;
        } else if (current[i] == '\\') {
            in_name = false;
        } else if (!in_name) {
            in_name = true;
            n++;
        }
    }
    return n;
}

static bool AppendListEntry(HWND dlg, int index, char* path, int size) {
    char entry[PATH_BYTES];
    LRESULT length = SendDlgItemMessage(dlg, lst2, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR || length >= PATH_BYTES) return false;
    SendDlgItemMessage(dlg, lst2, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(entry));
    return AppendText(path, size, entry) && EnsureTrailingBackslash(path, size) >= 0 &&
           LastBackslash(path) == static_cast<int>(strlen(path)) - 1;
}

// The directory at the caret of the directory list: the chain down to it
// when the caret is on the chain, else the current directory and the one
// subdirectory at the caret (the subdirectories are side by side, so the
// ones before it are not part of its path). Nonzero keeps the dialog open.
static UINT TakePickedDirectory(HWND dlg) {
    int k = static_cast<int>(SendDlgItemMessage(dlg, lst2, LB_GETCARETINDEX, 0, 0));
    char current[PATH_BYTES] = "";
    GetDlgItemText(dlg, stc1, current, sizeof current);
    int chain = ChainLength(current);
    char path[PATH_BYTES] = "";
    bool fits = k >= 0 && chain > 0;
    int last_of_chain = k < chain ? k : chain - 1;
    for (int i = 0; fits && i <= last_of_chain; i++) fits = AppendListEntry(dlg, i, path, sizeof path);
    if (fits && k >= chain) fits = AppendListEntry(dlg, k, path, sizeof path);
    if (!fits || PickerRequest == nullptr ||
        !CopyText(PickerRequest->lpstrFile, static_cast<int>(PickerRequest->nMaxFile), path)) {
        char text[LINE_BYTES];
        FormatText(text, sizeof text, MSG_PATH_TOO_LONG, path);
        ShowMessage(dlg, text, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    return 0;
}

UINT CALLBACK OPENSUB(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        PickerRequest = reinterpret_cast<OPENFILENAME*>(lp);
        FitPicker(dlg);
        return 0;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
        OfferPlaceholderName(dlg);
        return 0;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == lst2 && HIWORD(lp) == LBN_DBLCLK) {
        SendMessage(dlg, WM_COMMAND, IDOK, 0);
        return 1;
    }
    if (msg != 0 && msg == FileNameOkMessage) return TakePickedDirectory(dlg);
    return 0;
}
