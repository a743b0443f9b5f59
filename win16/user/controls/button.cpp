// The BUTTON control class: push and default push buttons, check boxes,
// radio buttons (plain and automatic) and group boxes. A click is a press
// and release inside the button, or Space pressed and released while it
// has the focus; it sends BN_CLICKED to the parent, after an automatic box
// has changed its own check mark.
#include "user/controls/control_class.h"
#include "user/controls/control_paint.h"
#include "user/controls/dialog_internal.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <string>

namespace win16 {
namespace {

constexpr int kBoxSize = 12;  // check box and radio button square, pixels

struct ButtonState {
    HWND self = 0;
    UINT check = BST_UNCHECKED;
    bool pushed = false;    // drawn pressed in
    bool tracking = false;  // the mouse button went down on it
    bool has_focus = false;
    HFONT font = 0;
};

ButtonState* State(HWND wnd) { return ControlState<ButtonState>(wnd); }

DWORD Kind(HWND wnd) { return DWORD(GetWindowLong(wnd, GWL_STYLE)) & 0x0F; }

bool IsPush(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON; }
bool IsCheck(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

void button_notify(ButtonState* s, WORD code) { SendCommandToParent(s->self, code); }

std::string Text(HWND wnd) {
    char buf[256];
    GetWindowText(wnd, buf, sizeof buf);
    return buf;
}

// ---- painting ----------------------------------------------------------------------

void button_paint_push(ButtonState* s, HDC dc, const RECT& rc, bool is_default) {
    FillSysColor(dc, rc, COLOR_BTNFACE);
    FrameSysColor(dc, rc, COLOR_WINDOWFRAME);
    if (is_default) FrameSysColor(dc, {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, COLOR_WINDOWFRAME);
    int inset = is_default ? 2 : 1;
    RECT face{rc.left + inset, rc.top + inset, rc.right - inset, rc.bottom - inset};
    if (s->pushed) {
        FillSysColor(dc, {face.left, face.top, face.right, face.top + 1}, COLOR_BTNSHADOW);
        FillSysColor(dc, {face.left, face.top, face.left + 1, face.bottom}, COLOR_BTNSHADOW);
    } else {
        FillSysColor(dc, {face.left, face.top, face.right - 1, face.top + 1}, COLOR_BTNHIGHLIGHT);
        FillSysColor(dc, {face.left, face.top, face.left + 1, face.bottom - 1}, COLOR_BTNHIGHLIGHT);
        FillSysColor(dc, {face.left, face.bottom - 2, face.right, face.bottom}, COLOR_BTNSHADOW);
        FillSysColor(dc, {face.right - 2, face.top, face.right, face.bottom}, COLOR_BTNSHADOW);
    }
    const std::string raw = Text(s->self);
    std::string text = StripMnemonic(raw);
    SetBkMode(dc, TRANSPARENT);
    const COLORREF ink = GetSysColor(IsWindowEnabled(s->self) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    SetTextColor(dc, ink);
    int w = TextWidth(dc, text), h = TextHeight(dc);
    int shift = s->pushed ? 1 : 0;
    int x = (rc.left + rc.right - w) / 2 + shift, y = (rc.top + rc.bottom - h) / 2 + shift;
    ExtTextOut(dc, x, y, ETO_CLIPPED, &face, text.data(), UINT(text.size()), nullptr);
    UnderlineMnemonic(dc, x, y, text, MnemonicIndex(raw), ink);
    if (s->has_focus && !text.empty()) {
        RECT f{x - 2, y, x + w + 2, y + h};
        DrawFocusRect(dc, &f);
    }
}

void button_paint_box(ButtonState* s, HDC dc, const RECT& rc, DWORD kind) {
    FillSysColor(dc, rc, COLOR_WINDOW);
    int h = TextHeight(dc);
    int top = (rc.top + rc.bottom - kBoxSize) / 2;
    RECT box{rc.left, top, rc.left + kBoxSize, top + kBoxSize};
    if (IsRadio(kind)) {
        // A round box: the square with its corners cut.
        FillSysColor(dc, {box.left + 3, box.top, box.right - 3, box.bottom}, COLOR_WINDOWFRAME);
        FillSysColor(dc, {box.left, box.top + 3, box.right, box.bottom - 3}, COLOR_WINDOWFRAME);
        FillSysColor(dc, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, COLOR_WINDOWFRAME);
        FillSysColor(dc, {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, COLOR_WINDOW);
        FillSysColor(dc, {box.left + 3, box.top + 1, box.right - 3, box.bottom - 1}, COLOR_WINDOW);
        FillSysColor(dc, {box.left + 1, box.top + 3, box.right - 1, box.bottom - 3}, COLOR_WINDOW);
        if (s->check) FillSysColor(dc, {box.left + 4, box.top + 4, box.right - 4, box.bottom - 4}, COLOR_WINDOWTEXT);
    } else {
        FillSysColor(dc, box, COLOR_WINDOW);
        FrameSysColor(dc, box, COLOR_WINDOWFRAME);
        if (s->pushed) FrameSysColor(dc, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, COLOR_WINDOWFRAME);
        if (s->check == BST_CHECKED) {
            for (int i = 2; i < kBoxSize - 2; ++i) {  // an X from corner to corner
                FillSysColor(dc, {box.left + i, box.top + i, box.left + i + 1, box.top + i + 1}, COLOR_WINDOWTEXT);
                FillSysColor(dc, {box.right - 1 - i, box.top + i, box.right - i, box.top + i + 1}, COLOR_WINDOWTEXT);
            }
        } else if (s->check == BST_INDETERMINATE) {
            FillSysColor(dc, {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, COLOR_GRAYTEXT);
        }
    }
    const std::string raw = Text(s->self);
    std::string text = StripMnemonic(raw);
    SetBkMode(dc, TRANSPARENT);
    const COLORREF ink = GetSysColor(IsWindowEnabled(s->self) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    SetTextColor(dc, ink);
    int x = box.right + 4, y = (rc.top + rc.bottom - h) / 2;
    ExtTextOut(dc, x, y, ETO_CLIPPED, &rc, text.data(), UINT(text.size()), nullptr);
    UnderlineMnemonic(dc, x, y, text, MnemonicIndex(raw), ink);
    if (s->has_focus && !text.empty()) {
        RECT f{x - 1, y, std::min(int(rc.right), x + TextWidth(dc, text) + 1), y + h};
        DrawFocusRect(dc, &f);
    }
}

void button_paint_group(ButtonState* s, HDC dc, const RECT& rc) {
    int h = TextHeight(dc);
    const std::string raw = Text(s->self);
    std::string text = StripMnemonic(raw);
    FrameSysColor(dc, {rc.left, rc.top + h / 2, rc.right, rc.bottom}, COLOR_WINDOWFRAME);
    if (text.empty()) return;
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    const COLORREF ink = GetSysColor(IsWindowEnabled(s->self) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    SetTextColor(dc, ink);
    ExtTextOut(dc, rc.left + 8, rc.top, ETO_CLIPPED, &rc, text.data(), UINT(text.size()), nullptr);
    UnderlineMnemonic(dc, rc.left + 8, rc.top, text, MnemonicIndex(raw), ink);
}

void button_paint(ButtonState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(s->self, &ps);
    if (!dc) return;
    HGDIOBJ old = SelectControlFont(dc, s->font);
    RECT rc;
    GetClientRect(s->self, &rc);
    DWORD kind = Kind(s->self);
    if (IsPush(kind)) button_paint_push(s, dc, rc, kind == BS_DEFPUSHBUTTON);
    else if (kind == BS_GROUPBOX) button_paint_group(s, dc, rc);
    else if (kind != BS_OWNERDRAW) button_paint_box(s, dc, rc, kind);
    if (old) SelectObject(dc, old);
    EndPaint(s->self, &ps);
}

void button_redraw(ButtonState* s) { InvalidateRect(s->self, nullptr, TRUE); }

// ---- checking and clicking ----------------------------------------------------------

void button_set_check(ButtonState* s, UINT check) {
    DWORD kind = Kind(s->self);
    if (!IsCheck(kind) && !IsRadio(kind)) return;
    if (kind != BS_3STATE && kind != BS_AUTO3STATE && check > BST_CHECKED) check = BST_CHECKED;
    if (s->check == check) return;
    s->check = check;
    button_redraw(s);
}

// An automatic radio button checks itself and clears the others of its group.
void button_check_radio_in_group(ButtonState* s) {
    HWND parent = GetParent(s->self);
    if (parent) {
        HWND first = s->self;
        for (HWND w = s->self; w; w = GetWindow(w, GW_HWNDPREV)) {
            first = w;
            if (GetWindowLong(w, GWL_STYLE) & WS_GROUP) break;
        }
        for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w != first && (GetWindowLong(w, GWL_STYLE) & WS_GROUP)) break;
            if (w != s->self && Kind(w) == BS_AUTORADIOBUTTON) SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    button_set_check(s, BST_CHECKED);
}

void button_click(ButtonState* s) {
    DWORD kind = Kind(s->self);
    if (kind == BS_AUTOCHECKBOX) button_set_check(s, s->check ? BST_UNCHECKED : BST_CHECKED);
    else if (kind == BS_AUTO3STATE) button_set_check(s, (s->check + 1) % 3);
    else if (kind == BS_AUTORADIOBUTTON) button_check_radio_in_group(s);
    button_notify(s, BN_CLICKED);
}

void button_set_pushed(ButtonState* s, bool pushed) {
    if (s->pushed == pushed) return;
    s->pushed = pushed;
    button_redraw(s);
}

// ---- input --------------------------------------------------------------------------

bool Inside(HWND wnd, LPARAM lp) {
    RECT rc;
    GetClientRect(wnd, &rc);
    int x = short(LOWORD(lp)), y = short(HIWORD(lp));
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

LRESULT button_button_down(ButtonState* s) {
    if (Kind(s->self) == BS_GROUPBOX) return 0;
    if (GetFocus() != s->self) SetFocus(s->self);
    s->tracking = true;
    SetCapture(s->self);
    button_set_pushed(s, true);
    return 0;
}

LRESULT button_mouse_move(ButtonState* s, LPARAM lp) {
    if (s->tracking) button_set_pushed(s, Inside(s->self, lp));
    return 0;
}

LRESULT button_button_up(ButtonState* s, LPARAM lp) {
    if (!s->tracking) return 0;
    s->tracking = false;
    if (GetCapture() == s->self) ReleaseCapture();
    bool inside = Inside(s->self, lp);
    button_set_pushed(s, false);
    if (inside) button_click(s);
    return 0;
}

LRESULT button_key(ButtonState* s, UINT msg, WPARAM vk) {
    if (vk != VK_SPACE || Kind(s->self) == BS_GROUPBOX) return 0;
    if (msg == WM_KEYDOWN) button_set_pushed(s, true);
    else if (s->pushed) {
        button_set_pushed(s, false);
        button_click(s);
    }
    return 0;
}

LRESULT button_dialog_code(HWND wnd) {
    DWORD kind = Kind(wnd);
    if (kind == BS_GROUPBOX) return DLGC_STATIC;
    if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (IsPush(kind)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

LRESULT button_get_state(ButtonState* s) {
    return LRESULT(s->check | (s->pushed ? 0x0004 : 0) | (s->has_focus ? 0x0008 : 0));
}

// ---- the default push button follows the focus ------------------------------------------
//
// In a dialog the push button with the focus is drawn as the default one
// (Enter presses it); when the focus goes to a control that is not a push
// button, the dialog's default button (DM_GETDEFID) is the default again.

void button_set_default_look(HWND button, bool is_default) {
    DWORD kind = Kind(button);
    if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON) return;
    if ((kind == BS_DEFPUSHBUTTON) == is_default) return;
    DWORD low = DWORD(GetWindowLong(button, GWL_STYLE)) & 0xFFF0;
    SendMessage(button, BM_SETSTYLE, WPARAM(low | (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)), TRUE);
}

bool IsPushButton(HWND wnd) {
    char cls[16] = {};
    GetClassName(wnd, cls, sizeof cls);
    return strcasecmp(cls, "BUTTON") == 0 && IsPush(Kind(wnd)) && Kind(wnd) != BS_USERBUTTON;
}

HWND DialogDefaultButton(HWND dlg) {
    LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID ? GetDlgItem(dlg, int(LOWORD(def))) : 0;
}

void button_focus_moves_default(ButtonState* s, bool gained, HWND other) {
    HWND dlg = GetParent(s->self);
    if (!dlg || !FindDialogState(dlg) || !IsPushButton(s->self)) return;
    if (gained) {
        for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (c != s->self && IsPushButton(c)) button_set_default_look(c, false);
        button_set_default_look(s->self, true);
    } else if (!(other && GetParent(other) == dlg && IsPushButton(other))) {
        HWND def = DialogDefaultButton(dlg);
        if (def != s->self) button_set_default_look(s->self, false);
        if (def && IsPushButton(def)) button_set_default_look(def, true);
    }
}

LRESULT button_create(HWND wnd) {
    auto* s = new ButtonState;
    s->self = wnd;
    SetControlState(wnd, s);
    return 0;
}

LRESULT CALLBACK ButtonProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) return button_create(wnd);
    ButtonState* s = State(wnd);
    if (!s) return DefWindowProc(wnd, msg, wp, lp);
    switch (msg) {
        case WM_NCDESTROY:
            delete s;
            SetControlState<ButtonState>(wnd, nullptr);
            return DefWindowProc(wnd, msg, wp, lp);
        case WM_PAINT: button_paint(s); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: return button_button_down(s);
        case WM_MOUSEMOVE: return button_mouse_move(s, lp);
        case WM_LBUTTONUP: return button_button_up(s, lp);
        case WM_KEYDOWN:
        case WM_KEYUP: return button_key(s, msg, wp);
        case WM_SETFOCUS:
            s->has_focus = true;
            button_redraw(s);
            button_focus_moves_default(s, true, HWND(wp));
            return 0;
        case WM_KILLFOCUS:
            s->has_focus = false;
            button_focus_moves_default(s, false, HWND(wp));
            if (s->tracking && GetCapture() == wnd) ReleaseCapture();
            s->tracking = false;
            s->pushed = false;
            button_redraw(s);
            return 0;
        case WM_CANCELMODE:
            s->tracking = false;
            button_set_pushed(s, false);
            return 0;
        case WM_ENABLE: button_redraw(s); return 0;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProc(wnd, msg, wp, lp);
            button_redraw(s);
            return r;
        }
        case WM_SETFONT:
            s->font = HFONT(wp);
            if (LOWORD(lp)) button_redraw(s);
            return 0;
        case WM_GETFONT: return s->font;
        case WM_GETDLGCODE: return button_dialog_code(wnd);
        case BM_GETCHECK: return s->check;
        case BM_SETCHECK: button_set_check(s, UINT(wp)); return 0;
        case BM_GETSTATE: return button_get_state(s);
        case BM_SETSTATE: button_set_pushed(s, wp != 0); return 0;
        case BM_SETSTYLE:  // the button style: the low word of the window style
            SetWindowLong(wnd, GWL_STYLE, (GetWindowLong(wnd, GWL_STYLE) & ~LONG(0xFFFF)) | LONG(wp & 0xFFFF));
            if (LOWORD(lp)) button_redraw(s);
            return 0;
        default: return DefWindowProc(wnd, msg, wp, lp);
    }
}

}  // namespace

void ClickDialogButton(HWND button) {
    char cls[16] = {};
    GetClassName(button, cls, sizeof cls);
    if (strcasecmp(cls, "BUTTON") != 0 || !IsWindowEnabled(button)) return;
    if (ButtonState* s = State(button)) button_click(s);
}

const ControlClassDescriptor kButtonClass = {
    "BUTTON", CS_DBLCLKS, ButtonProc, int(sizeof(LONG)), IDC_ARROW, -1,
};

}  // namespace win16
