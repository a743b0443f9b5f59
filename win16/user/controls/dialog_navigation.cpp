// Keyboard in dialogs: IsDialogMessage (Tab, arrows within a group, Enter
// for the default button, Escape for Cancel, mnemonics) and the tab and
// group orders it walks.
#include "user/controls/control_class.h"
#include "user/controls/dialog_internal.h"

#include <cctype>
#include <vector>

namespace win16 {
namespace {

bool Style(HWND w, DWORD bits) {
    return (DWORD(GetWindowLong(w, GWL_STYLE)) & bits) != 0;
}

// A control that can take the focus: by its styles, so that this holds while the dialog is still hidden.
bool Takes(HWND w) {
    DWORD style = DWORD(GetWindowLong(w, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

std::vector<HWND> Controls(HWND dlg) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

int IndexOf(const std::vector<HWND>& v, HWND w) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == w) return int(i);
    return -1;
}

// The control with the focus, as the dialog's direct child.
HWND DirectChild(HWND dlg, HWND w) {
    while (w && GetParent(w) != dlg) w = GetParent(w);
    return w;
}

LRESULT DialogCode(HWND ctl, MSG* msg) {
    return ctl ? SendMessage(ctl, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)) : 0;
}

void PressDefault(HWND dlg, HWND focus) {
    LRESULT code = DialogCode(focus, nullptr);
    int id;
    if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        id = GetDlgCtrlID(focus);
    else {
        LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? int(LOWORD(def)) : IDOK;
    }
    HWND button = GetDlgItem(dlg, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, WPARAM(id), MAKELPARAM(button, BN_CLICKED));
}

void PressCancel(HWND dlg) {
    HWND button = GetDlgItem(dlg, IDCANCEL);
    if (button && !IsWindowEnabled(button)) return;
    SendMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(button, BN_CLICKED));
}

// The letter after a single '&' in a control's text, upper-cased; 0 for none.
int Mnemonic(HWND ctl) {
    char text[128];
    GetWindowText(ctl, text, sizeof text);
    for (const char* p = text; *p; ++p) {
        if (IsDBCSLeadByte(BYTE(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '&') {
            if (p[1] == '&') {
                ++p;
                continue;
            }
            return std::toupper(static_cast<unsigned char>(p[1]));
        }
    }
    return 0;
}

bool IsStaticText(HWND ctl) {
    return DialogCode(ctl, nullptr) & DLGC_STATIC;
}

// A mnemonic chooses its control: a button is pressed, a label gives the
// focus to the next control that takes it.
bool HandleMnemonic(HWND dlg, int ch) {
    ch = std::toupper(ch);
    std::vector<HWND> all = Controls(dlg);
    for (size_t i = 0; i < all.size(); ++i) {
        HWND c = all[i];
        if (!(GetWindowLong(c, GWL_STYLE) & WS_VISIBLE) || Mnemonic(c) != ch) continue;
        if (IsStaticText(c)) {
            for (size_t j = i + 1; j < all.size(); ++j)
                if (Takes(all[j]) && !IsStaticText(all[j])) {
                    FocusControl(all[j]);
                    return true;
                }
            return true;
        }
        if (!IsWindowEnabled(c)) return true;
        LRESULT code = DialogCode(c, nullptr);
        if (code & DLGC_BUTTON) {
            SetFocus(c);
            ClickDialogButton(c);
        } else {
            FocusControl(c);
        }
        return true;
    }
    return false;
}

}  // namespace

void FocusControl(HWND ctl) {
    if (!ctl) return;
    SetFocus(ctl);
    if (DialogCode(ctl, nullptr) & DLGC_HASSETSEL) SendMessage(ctl, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

}  // namespace win16

using namespace win16;

HWND WINAPI GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    std::vector<HWND> all = Controls(dlg);
    int n = int(all.size());
    if (n == 0) return 0;
    int at = IndexOf(all, DirectChild(dlg, ctl));
    if (at < 0) at = previous ? 0 : n - 1;  // from nothing: the first (or last) tab stop
    for (int k = 1; k <= n; ++k) {
        int i = ((at + (previous ? -k : k)) % n + n) % n;
        if (Takes(all[size_t(i)]) && Style(all[size_t(i)], WS_TABSTOP)) return all[size_t(i)];
    }
    return 0;
}

HWND WINAPI GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    std::vector<HWND> all = Controls(dlg);
    int at = IndexOf(all, DirectChild(dlg, ctl));
    if (at < 0) return 0;
    // The group: from the control with WS_GROUP at or before `ctl` up to the next WS_GROUP.
    int first = at;
    while (first > 0 && !Style(all[size_t(first)], WS_GROUP)) --first;
    int last = at;
    while (last + 1 < int(all.size()) && !Style(all[size_t(last + 1)], WS_GROUP)) ++last;
    int n = last - first + 1;
    for (int k = 1; k <= n; ++k) {
        int i = first + (((at - first) + (previous ? -k : k)) % n + n) % n;
        if (Takes(all[size_t(i)])) return all[size_t(i)];
    }
    return ctl;
}

BOOL WINAPI IsDialogMessage(HWND dlg, MSG* msg) {
    if (!dlg || !msg || (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd))) return FALSE;
    HWND focus = GetFocus();
    if (focus && focus != dlg && !IsChild(dlg, focus)) focus = 0;
    LRESULT code = DialogCode(msg->hwnd, msg);
    if (msg->message == WM_KEYDOWN && !(code & DLGC_WANTALLKEYS)) {
        switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) break;
                FocusControl(GetNextDlgTabItem(dlg, focus, GetKeyState(VK_SHIFT) < 0));
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (code & DLGC_WANTARROWS) break;
                if (focus) {
                    HWND next =
                        GetNextDlgGroupItem(dlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
                    if (next && next != focus) {
                        FocusControl(next);
                        if (DialogCode(next, nullptr) & DLGC_RADIOBUTTON) ClickDialogButton(next);
                    }
                }
                return TRUE;
            case VK_RETURN:
                PressDefault(dlg, focus);
                return TRUE;
            case VK_ESCAPE:
                PressCancel(dlg);
                return TRUE;
            default:
                break;
        }
    }
    if (msg->message == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && msg->wParam > ' ') {
        if (HandleMnemonic(dlg, int(msg->wParam))) return TRUE;
    }
    if (msg->message == WM_SYSCHAR && HandleMnemonic(dlg, int(msg->wParam))) return TRUE;
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
