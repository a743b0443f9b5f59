// What a person sees of dialogs and menus, as trace lines: the dialogs open
// at a "dump", and each popup menu as it opens.
#include "user/seen_text.h"
#include "user/controls/dialog_internal.h"
#include "user/user_internal.h"
#include "dosfile.h"
#include "trace.h"

#include <strings.h>
#include <cstring>

#include <string>
#include <vector>

namespace win16 {
namespace {

std::string Utf8Of(const std::string& cp932) {
    std::string out;
    Cp932ToUtf8(cp932, out);
    return out;
}

// A label as shown: "&" before a letter underlines it and is not seen; "&&" is one "&".
std::string ShownLabel(const std::string& cp932) {
    std::string out;
    for (size_t i = 0; i < cp932.size(); ++i) {
        if (cp932[i] == '&' && i + 1 < cp932.size())
            ++i;
        else if (cp932[i] == '&')
            continue;
        out += cp932[i];
    }
    return Utf8Of(out);
}

std::string ClassOf(HWND wnd) {
    char name[64] = "";
    GetClassName(wnd, name, sizeof name);
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return upper;
}

std::string TextOf(HWND wnd) {
    int n = GetWindowTextLength(wnd);
    std::string text(size_t(n > 0 ? n : 0) + 1, '\0');
    if (n > 0) GetWindowText(wnd, text.data(), n + 1);
    text.resize(size_t(n > 0 ? n : 0));
    return text;
}

bool IsCheckable(DWORD style) {
    switch (style & 0x0F) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_RADIOBUTTON:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_AUTORADIOBUTTON:
            return true;
    }
    return false;
}

// "items ID SELECTED | ITEM | ITEM ..." of a list box or combo box.
std::string ItemsLine(HWND ctl, int id, bool combo) {
    const UINT count_msg = combo ? CB_GETCOUNT : LB_GETCOUNT;
    const UINT len_msg = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT text_msg = combo ? CB_GETLBTEXT : LB_GETTEXT;
    LRESULT selected = SendMessage(ctl, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    std::string line =
        "items " + std::to_string(id) + " " + std::to_string(selected < 0 ? -1 : long(selected));
    LRESULT count = SendMessage(ctl, count_msg, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT n = SendMessage(ctl, len_msg, WPARAM(i), 0);
        std::string item(size_t(n > 0 ? n : 0) + 1, '\0');
        if (n > 0) SendMessage(ctl, text_msg, WPARAM(i), LPARAM(item.data()));
        item.resize(strlen(item.c_str()));
        line += " | " + Utf8Of(item);
    }
    return line;
}

void DumpDialog(HWND dlg) {
    TraceEvent("dialog " + Utf8Of(TextOf(dlg)));
    for (HWND ctl = GetWindow(dlg, GW_CHILD); ctl; ctl = GetWindow(ctl, GW_HWNDNEXT)) {
        if (!IsWindowVisible(ctl)) continue;
        // Ids are 16 bits; 0xFFFF is the -1 of labels and frames.
        const int id = (GetDlgCtrlID(ctl) & 0xFFFF) == 0xFFFF ? -1 : GetDlgCtrlID(ctl) & 0xFFFF;
        const std::string cls = ClassOf(ctl);
        const DWORD style = DWORD(GetWindowLong(ctl, GWL_STYLE));
        std::string text = TextOf(ctl);
        const bool labelled = cls == "BUTTON" || (cls == "STATIC" && !(style & SS_NOPREFIX));
        std::string line =
            "control " + std::to_string(id) + " " + cls + " " + (labelled ? ShownLabel(text) : Utf8Of(text));
        if (cls == "BUTTON" && IsCheckable(style) && SendMessage(ctl, BM_GETCHECK, 0, 0) != 0)
            line += " [checked]";
        if (!IsWindowEnabled(ctl)) line += " [disabled]";
        TraceEvent(line);
        if (cls == "LISTBOX" || cls == "COMBOBOX") TraceEvent(ItemsLine(ctl, id, cls == "COMBOBOX"));
    }
}

}  // namespace

void DumpOpenDialogs() {
    const std::vector<HWND> tops = TopLevelWindows();  // top first: dump from the bottom up
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (FindDialogState(*it) && IsWindowVisible(*it)) DumpDialog(*it);
}

void TracePopupOpened(HMENU menu) {
    Menu* m = GetMenuObj(menu);
    if (!m) return;
    std::string line = "menu";
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        line += i == 0 ? " " : " | ";
        if (it.flags & MF_SEPARATOR) {
            line += "-";
            continue;
        }
        std::string label = ShownLabel(it.text);
        for (char& c : label)
            if (c == '\t') c = ' ';  // the accelerator's column
        line += label;
        if (it.flags & MF_POPUP) line += " >";
        if (it.flags & (MF_GRAYED | MF_DISABLED)) line += " [grey]";
        if (it.flags & MF_CHECKED) line += " [checked]";
    }
    TraceEvent(line);
}

}  // namespace win16
