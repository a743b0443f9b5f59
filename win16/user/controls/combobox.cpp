// The COMBOBOX control class: an edit field (CBS_SIMPLE, CBS_DROPDOWN) or a
// selection field (CBS_DROPDOWNLIST) over a list. CBS_SIMPLE shows its list
// always; the drop-down styles show it below the field while dropped: the
// combo box then grows to the height its creator gave it, and shrinks back
// to the field when the list closes. The list and the edit are child
// windows (LISTBOX id 1000, EDIT id 1001) whose notifications become CBN_
// codes for the parent.
#include "user/controls/control_class.h"
#include "user/controls/control_paint.h"
#include "user/user_internal.h"

#include <algorithm>
#include <string>

namespace win16 {
namespace {

constexpr int kListId = 1000;
constexpr int kEditId = 1001;
constexpr UINT kCloseUp = WM_USER + 0x100;  // posted to close the list after a click on it

struct ComboState {
    HWND self = 0;
    HWND list = 0;
    HWND edit = 0;  // 0 for CBS_DROPDOWNLIST
    DWORD kind = CBS_SIMPLE;
    int field_height = 20;
    int full_height = 100;  // the height given at creation
    bool dropped = false;
    bool has_focus = false;
    HFONT font = 0;
};

ComboState* State(HWND wnd) { return ControlState<ComboState>(wnd); }

void combo_notify(ComboState* s, WORD code) { SendCommandToParent(s->self, code); }

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL) > 0 ? GetSystemMetrics(SM_CXVSCROLL) : 16; }

std::string SelectedText(ComboState* s) {
    int sel = int(SendMessage(s->list, LB_GETCURSEL, 0, 0));
    if (sel < 0) return "";
    std::string text(size_t(std::max<LRESULT>(0, SendMessage(s->list, LB_GETTEXTLEN, sel, 0))) + 1, '\0');
    SendMessage(s->list, LB_GETTEXT, sel, LPARAM(text.data()));
    text.resize(text.find('\0'));
    return text;
}

// The field shows the selected row: in the edit, or painted by the combo box.
void combo_show_selection(ComboState* s) {
    if (s->edit) SetWindowText(s->edit, SelectedText(s).c_str());
    InvalidateRect(s->self, nullptr, TRUE);
}

void combo_layout(ComboState* s) {
    RECT rc;
    GetClientRect(s->self, &rc);
    int w = rc.right - rc.left;
    int field_w = s->kind == CBS_SIMPLE ? w : w - ButtonWidth();
    if (s->edit) MoveWindow(s->edit, 0, 0, std::max(field_w, 1), s->field_height, TRUE);
    int list_h = std::max(1, s->full_height - s->field_height);
    MoveWindow(s->list, 0, s->field_height, std::max(w, 1), list_h, TRUE);
}

void combo_drop(ComboState* s, bool drop) {
    if (s->kind == CBS_SIMPLE || s->dropped == drop) return;
    RECT r;
    GetWindowRect(s->self, &r);
    POINT tl{r.left, r.top};
    if (HWND p = GetParent(s->self)) ScreenToClient(p, &tl);
    if (drop) combo_notify(s, CBN_DROPDOWN);
    s->dropped = drop;
    int h = drop ? s->full_height : s->field_height;
    // Dropped, it comes to the top of its siblings so the list is seen over them.
    SetWindowPos(s->self, 0, tl.x, tl.y, r.right - r.left, h, drop ? 0 : SWP_NOZORDER);
    ShowWindow(s->list, drop ? SW_SHOWNA : SW_HIDE);
    InvalidateRect(s->self, nullptr, TRUE);
    if (!drop) combo_notify(s, CBN_CLOSEUP);
}

void combo_paint(ComboState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(s->self, &ps);
    if (!dc) return;
    if (s->kind == CBS_SIMPLE) {
        EndPaint(s->self, &ps);
        return;
    }
    HGDIOBJ old = SelectControlFont(dc, s->font);
    RECT rc;
    GetClientRect(s->self, &rc);
    RECT field{0, 0, rc.right, s->field_height};
    RECT button{rc.right - ButtonWidth(), 0, rc.right, s->field_height};
    if (!s->edit) {
        RECT text_rect{0, 0, button.left, s->field_height};
        bool focus = s->has_focus && !s->dropped;
        FillSysColor(dc, text_rect, focus ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        FrameSysColor(dc, field, COLOR_WINDOWFRAME);
        std::string text = SelectedText(s);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(!IsWindowEnabled(s->self) ? COLOR_GRAYTEXT
                                     : focus                   ? COLOR_HIGHLIGHTTEXT
                                                               : COLOR_WINDOWTEXT));
        int y = std::max(0, (s->field_height - TextHeight(dc)) / 2);
        RECT clip{2, 1, button.left - 1, s->field_height - 1};
        ExtTextOut(dc, 3, y, ETO_CLIPPED, &clip, text.data(), UINT(text.size()), nullptr);
    }
    // The arrow button: a face with a small triangle pointing down.
    FillSysColor(dc, button, COLOR_BTNFACE);
    FrameSysColor(dc, button, COLOR_WINDOWFRAME);
    int cx = (button.left + button.right) / 2, cy = s->field_height / 2 - 1;
    for (int i = 0; i < 4; ++i) FillSysColor(dc, {cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, COLOR_BTNTEXT);
    if (old) SelectObject(dc, old);
    EndPaint(s->self, &ps);
}

// ---- the children's notifications --------------------------------------------------------

LRESULT combo_child_command(ComboState* s, WPARAM id, LPARAM lp) {
    WORD code = HIWORD(lp);
    if (int(id) == kListId) {
        if (code == LBN_SELCHANGE) {
            combo_show_selection(s);
            // A click on the list closes it once the parent has heard of the change.
            if (s->dropped && GetKeyState(VK_LBUTTON) < 0) PostMessage(s->self, kCloseUp, 0, 0);
            combo_notify(s, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK) {
            combo_notify(s, CBN_DBLCLK);
        }
    } else if (int(id) == kEditId) {
        if (code == EN_CHANGE) combo_notify(s, CBN_EDITCHANGE);
        else if (code == EN_UPDATE) combo_notify(s, CBN_EDITUPDATE);
    }
    return 0;
}

// ---- creation ---------------------------------------------------------------------------------

LRESULT combo_create(HWND wnd, const CREATESTRUCT* cs) {
    // WS_VSCROLL is for the list inside: the combo box itself shows no bar.
    if (Window* w = GetWnd(wnd)) w->scroll[SB_HORZ].hidden = w->scroll[SB_VERT].hidden = true;
    auto* s = new ComboState;
    s->self = wnd;
    SetControlState(wnd, s);
    DWORD style = DWORD(GetWindowLong(wnd, GWL_STYLE));
    s->kind = style & 0x03;
    if (s->kind == 0) s->kind = CBS_SIMPLE;
    RECT rc;
    GetClientRect(wnd, &rc);
    s->full_height = std::max(int(rc.bottom - rc.top), 1);
    s->field_height = std::min(s->full_height, 16 + 6);
    HINSTANCE inst = cs ? cs->hInstance : 0;
    DWORD list_style = WS_CHILD | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | (style & WS_VSCROLL);
    if (style & CBS_SORT) list_style |= LBS_SORT;
    if (style & CBS_HASSTRINGS) list_style |= LBS_HASSTRINGS;
    if (s->kind == CBS_SIMPLE) list_style |= WS_VISIBLE;
    s->list = CreateWindow("LISTBOX", "", list_style, 0, s->field_height, rc.right, s->full_height - s->field_height,
                           wnd, HMENU(kListId), inst, nullptr);
    if (s->kind != CBS_DROPDOWNLIST) {
        DWORD edit_style = WS_CHILD | WS_VISIBLE | WS_BORDER | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        s->edit = CreateWindow("EDIT", cs && cs->lpszName ? cs->lpszName : "", edit_style, 0, 0, rc.right,
                               s->field_height, wnd, HMENU(kEditId), inst, nullptr);
    }
    if (s->kind != CBS_SIMPLE) {
        // Closed, the combo box is only as high as its field.
        RECT wr;
        GetWindowRect(wnd, &wr);
        POINT tl{wr.left, wr.top};
        if (HWND p = GetParent(wnd)) ScreenToClient(p, &tl);
        MoveWindow(wnd, tl.x, tl.y, wr.right - wr.left, s->field_height, FALSE);
    }
    combo_layout(s);
    return 0;
}

// ---- messages -----------------------------------------------------------------------------------

LRESULT combo_set_cur_sel(ComboState* s, WPARAM wp) {
    LRESULT r = SendMessage(s->list, LB_SETCURSEL, wp, 0);
    combo_show_selection(s);
    return r;
}

LRESULT combo_set_text(ComboState* s, LPARAM lp) {
    const char* text = reinterpret_cast<const char*>(lp);
    if (s->edit) {
        SetWindowText(s->edit, text ? text : "");
        return TRUE;
    }
    // A selection field takes the row whose text this is.
    LRESULT i = text ? SendMessage(s->list, LB_FINDSTRING, WPARAM(-1), lp) : LB_ERR;
    if (i == LB_ERR) return CB_ERR;
    combo_set_cur_sel(s, WPARAM(i));
    return TRUE;
}

LRESULT combo_get_text(ComboState* s, WPARAM size, LPARAM lp) {
    if (s->edit) return SendMessage(s->edit, WM_GETTEXT, size, lp);
    char* buf = reinterpret_cast<char*>(lp);
    if (!buf || size == 0) return 0;
    std::string text = SelectedText(s);
    size_t n = std::min(text.size(), size_t(size) - 1);
    text.copy(buf, n);
    buf[n] = 0;
    return LRESULT(n);
}

LRESULT combo_get_text_length(ComboState* s) {
    if (s->edit) return SendMessage(s->edit, WM_GETTEXTLENGTH, 0, 0);
    return LRESULT(SelectedText(s).size());
}

LRESULT combo_button_down(ComboState* s, LPARAM lp) {
    if (s->kind == CBS_SIMPLE) return 0;
    HWND focus_to = s->edit ? s->edit : s->self;
    if (GetFocus() != focus_to) SetFocus(focus_to);
    int y = short(HIWORD(lp));
    if (y < s->field_height) combo_drop(s, !s->dropped);
    return 0;
}

LRESULT combo_key_down(ComboState* s, WPARAM vk) {
    bool alt = GetKeyState(VK_MENU) < 0;
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        combo_drop(s, !s->dropped);
        return 0;
    }
    if (vk == VK_RETURN || vk == VK_ESCAPE) {
        combo_drop(s, false);
        return 0;
    }
    // Up, Down, Home, End and the page keys move the selection; the list
    // reports the change (LBN_SELCHANGE), which becomes CBN_SELCHANGE.
    SendMessage(s->list, WM_KEYDOWN, vk, 0);
    return 0;
}

void combo_focus(ComboState* s, bool gained) {
    s->has_focus = gained;
    if (gained && s->edit) SetFocus(s->edit);
    if (!gained) {
        HWND now = GetFocus();
        if (now != s->edit && now != s->list) combo_drop(s, false);
    }
    InvalidateRect(s->self, nullptr, TRUE);
    combo_notify(s, gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

LRESULT combo_forward(ComboState* s, UINT lb_msg, WPARAM wp, LPARAM lp) {
    LRESULT r = SendMessage(s->list, lb_msg, wp, lp);
    if (r == LB_ERRSPACE) return CB_ERRSPACE;
    return r == LB_ERR ? CB_ERR : r;
}

LRESULT CALLBACK ComboBoxProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) return combo_create(wnd, reinterpret_cast<const CREATESTRUCT*>(lp));
    ComboState* s = State(wnd);
    if (!s) return DefWindowProc(wnd, msg, wp, lp);
    switch (msg) {
        case WM_NCDESTROY:
            delete s;
            SetControlState<ComboState>(wnd, nullptr);
            return DefWindowProc(wnd, msg, wp, lp);
        case WM_PAINT: combo_paint(s); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_COMMAND: return combo_child_command(s, wp, lp);
        case WM_LBUTTONDOWN: return combo_button_down(s, lp);
        case WM_KEYDOWN: return combo_key_down(s, wp);
        case WM_SETFOCUS: combo_focus(s, true); return 0;
        case WM_KILLFOCUS: combo_focus(s, false); return 0;
        case WM_SETTEXT: return combo_set_text(s, lp);
        case WM_GETTEXT: return combo_get_text(s, wp, lp);
        case WM_GETTEXTLENGTH: return combo_get_text_length(s);
        case WM_SETFONT:
            s->font = HFONT(wp);
            SendMessage(s->list, WM_SETFONT, wp, lp);
            if (s->edit) SendMessage(s->edit, WM_SETFONT, wp, lp);
            return 0;
        case WM_GETFONT: return s->font;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_ENABLE:
            EnableWindow(s->list, BOOL(wp));
            if (s->edit) EnableWindow(s->edit, BOOL(wp));
            InvalidateRect(wnd, nullptr, TRUE);
            return 0;
        case kCloseUp: combo_drop(s, false); return 0;
        case CB_ADDSTRING: return combo_forward(s, LB_ADDSTRING, 0, lp);
        case CB_INSERTSTRING: return combo_forward(s, LB_INSERTSTRING, wp, lp);
        case CB_DELETESTRING: return combo_forward(s, LB_DELETESTRING, wp, 0);
        case CB_RESETCONTENT:
            SendMessage(s->list, LB_RESETCONTENT, 0, 0);
            if (s->edit) SetWindowText(s->edit, "");
            InvalidateRect(wnd, nullptr, TRUE);
            return 0;
        case CB_GETCOUNT: return SendMessage(s->list, LB_GETCOUNT, 0, 0);
        case CB_GETCURSEL: return combo_forward(s, LB_GETCURSEL, 0, 0);
        case CB_SETCURSEL: return combo_set_cur_sel(s, wp) == LB_ERR ? CB_ERR : LRESULT(wp);
        case CB_GETLBTEXT: return combo_forward(s, LB_GETTEXT, wp, lp);
        case CB_GETLBTEXTLEN: return combo_forward(s, LB_GETTEXTLEN, wp, 0);
        case CB_FINDSTRING: return combo_forward(s, LB_FINDSTRING, wp, lp);
        case CB_SELECTSTRING: {
            LRESULT r = combo_forward(s, LB_SELECTSTRING, wp, lp);
            if (r != CB_ERR) combo_show_selection(s);
            return r;
        }
        case CB_GETITEMDATA: return combo_forward(s, LB_GETITEMDATA, wp, 0);
        case CB_SETITEMDATA: return combo_forward(s, LB_SETITEMDATA, wp, lp);
        case CB_LIMITTEXT: return s->edit ? (SendMessage(s->edit, EM_LIMITTEXT, wp, 0), TRUE) : CB_ERR;
        case CB_GETEDITSEL: return s->edit ? SendMessage(s->edit, EM_GETSEL, 0, 0) : CB_ERR;
        case CB_SETEDITSEL: return s->edit ? (SendMessage(s->edit, EM_SETSEL, 0, lp), TRUE) : CB_ERR;
        case CB_SHOWDROPDOWN: combo_drop(s, wp != 0); return TRUE;
        case CB_GETDROPPEDSTATE: return s->dropped || s->kind == CBS_SIMPLE;
        default: return DefWindowProc(wnd, msg, wp, lp);
    }
}

}  // namespace

const ControlClassDescriptor kComboBoxClass = {
    "COMBOBOX", CS_DBLCLKS, ComboBoxProc, int(sizeof(LONG)), IDC_ARROW, -1,
};

}  // namespace win16
