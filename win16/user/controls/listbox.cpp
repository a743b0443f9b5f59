// The LISTBOX control class.
//
// Rows, selection, caret and anchor live in ListBoxModel; this file is the
// window: the LB_ messages, mouse and keyboard, painting (by GDI, or by the
// parent through WM_DRAWITEM for owner-drawn lists) and the notifications.
//
// Drawing follows the state exactly: a full paint draws every visible row
// (ODA_DRAWENTIRE, with ODS_FOCUS on the caret row while the list has the
// focus); a change of selection redraws the rows concerned (ODA_SELECT) and
// a caret move moves the focus rectangle (ODA_FOCUS, drawn by inversion, so
// it is taken off the old row before anything there is repainted and put on
// the new row afterwards).
#include "user/controls/control_class.h"
#include "user/controls/listbox_model.h"
#include "user/user_internal.h"
#include "trace.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace win16 {
namespace {

constexpr int kTextIndent = 2;  // pixels left of the text of a row drawn by the list itself

struct ListBoxState {
    explicit ListBoxState(SelectionMode mode) : model(mode) {}
    ListBoxModel model;
    HWND self = 0;
    DWORD style = 0;
    DWORD exstyle = 0;
    int item_height = 16;
    HFONT font = 0;
    bool redraw = true;
    bool has_focus = false;
    bool tracking = false;   // a left press is being followed
    bool paint_pending = false;
    bool focus_drawn = false;  // the focus rectangle is on the screen, on focus_row
    int focus_row = -1;
    int horizontal_extent = 0;  // LB_SETHORIZONTALEXTENT, pixels
    int horizontal_offset = 0;  // pixels scrolled to the left
    bool skip_trail_byte = false;
};

ListBoxState* State(HWND wnd) { return ControlState<ListBoxState>(wnd); }

bool OwnerDrawn(const ListBoxState* s) { return (s->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool HasStrings(const ListBoxState* s) { return !OwnerDrawn(s) || (s->style & LBS_HASSTRINGS); }

SelectionMode ModeOf(DWORD style) {
    if (style & LBS_EXTENDEDSEL) return SelectionMode::Extended;
    if (style & LBS_MULTIPLESEL) return SelectionMode::Multiple;
    return SelectionMode::Single;
}

// ---- notifications -----------------------------------------------------------------

void listbox_notify(ListBoxState* s, WORD code) {
    if (s->style & LBS_NOTIFY) SendCommandToParent(s->self, code);
}

// ---- geometry ------------------------------------------------------------------------

// A row is as wide as the horizontal extent when that is wider than the
// window, and moves left as the list scrolls horizontally.
RECT listbox_row_rect(const ListBoxState* s, int index) {
    RECT client;
    GetClientRect(s->self, &client);
    int width = std::max(int(client.right - client.left), s->horizontal_extent);
    RECT r{client.left - s->horizontal_offset, (index - s->model.Top()) * s->item_height,
           client.left - s->horizontal_offset + width, 0};
    r.bottom = r.top + s->item_height;
    return r;
}

void listbox_update_visible_rows(ListBoxState* s) {
    RECT client;
    GetClientRect(s->self, &client);
    s->model.SetVisibleRows((client.bottom - client.top) / std::max(s->item_height, 1));
}

bool listbox_row_shown(const ListBoxState* s, int index) {
    if (!s->model.ValidIndex(index) || index < s->model.Top()) return false;
    RECT client;
    GetClientRect(s->self, &client);
    return (index - s->model.Top()) * s->item_height < client.bottom;
}

int listbox_row_at(const ListBoxState* s, int y) {
    int count = s->model.Count();
    if (count == 0) return -1;
    int row = s->model.Top() + (y >= 0 ? y / std::max(s->item_height, 1) : -1);
    return std::clamp(row, 0, count - 1);
}

// ---- drawing ---------------------------------------------------------------------------

// `shown_selected` (0 or 1) gives the selection the row shows on the screen
// when that is not yet the model's; -1 takes the model's.
UINT listbox_item_state(const ListBoxState* s, int index, bool focus, int shown_selected) {
    UINT state = 0;
    if (shown_selected < 0 ? s->model.IsSelected(index) : shown_selected == 1) state |= ODS_SELECTED;
    if (focus) state |= ODS_FOCUS;
    if (!IsWindowEnabled(s->self)) state |= ODS_DISABLED;
    return state;
}

void listbox_paint_own_row(ListBoxState* s, HDC dc, int index, const RECT& r) {
    bool selected = s->model.IsSelected(index);
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(!IsWindowEnabled(s->self) ? COLOR_GRAYTEXT
                                 : selected                ? COLOR_HIGHLIGHTTEXT
                                                           : COLOR_WINDOWTEXT));
    const std::string& text = s->model.Item(index).text;
    ExtTextOut(dc, r.left + kTextIndent, r.top, ETO_OPAQUE | ETO_CLIPPED, &r, text.data(), UINT(text.size()),
               nullptr);
}

// One row: sent to the parent when owner-drawn, else painted here.
void listbox_draw_row(ListBoxState* s, HDC dc, int index, UINT action, bool focus, int shown_selected = -1) {
    RECT r = listbox_row_rect(s, index);
    if (OwnerDrawn(s)) {
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_LISTBOX;
        di.CtlID = UINT(GetDlgCtrlID(s->self));
        di.itemID = UINT(index);
        di.itemAction = action;
        di.itemState = listbox_item_state(s, index, focus, shown_selected);
        di.hwndItem = s->self;
        di.hDC = dc;
        di.rcItem = r;
        di.itemData = s->model.Item(index).data;
        HWND parent = GetParent(s->self);
        if (parent) SendMessage(parent, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
        return;
    }
    if (action == ODA_FOCUS) DrawFocusRect(dc, &r);
    else {
        listbox_paint_own_row(s, dc, index, r);
        if (focus) DrawFocusRect(dc, &r);
    }
}

bool listbox_focus_wanted(const ListBoxState* s) {
    return s->has_focus && listbox_row_shown(s, s->model.Caret());
}

HDC listbox_begin_draw(ListBoxState* s) {
    HDC dc = GetDC(s->self);
    if (dc && s->font) SelectObject(dc, s->font);
    return dc;
}

// Full paint on WM_PAINT.
void listbox_paint(ListBoxState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(s->self, &ps);
    s->paint_pending = false;
    if (!dc) return;
    if (!s->redraw) {
        EndPaint(s->self, &ps);
        return;
    }
    HGDIOBJ old_font = s->font ? SelectObject(dc, s->font) : 0;
    RECT client;
    GetClientRect(s->self, &client);
    int y = 0;
    int index = s->model.Top();
    bool focus = listbox_focus_wanted(s);
    for (; index < s->model.Count() && y < client.bottom; ++index, y += s->item_height)
        listbox_draw_row(s, dc, index, ODA_DRAWENTIRE, focus && index == s->model.Caret());
    s->focus_drawn = focus;
    s->focus_row = s->model.Caret();
    if (y < client.bottom) {
        RECT rest{client.left, y, client.right, client.bottom};
        HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        FillRect(dc, &rest, brush);
        DeleteObject(brush);
    }
    if (old_font) SelectObject(dc, old_font);
    EndPaint(s->self, &ps);
}

void listbox_invalidate(ListBoxState* s) {
    s->focus_drawn = false;
    // A hidden list is painted whole when it is shown.
    if (!s->redraw || !IsWindowVisible(s->self)) return;
    s->paint_pending = true;
    InvalidateRect(s->self, nullptr, TRUE);
}

bool listbox_can_draw_now(const ListBoxState* s) { return s->redraw && !s->paint_pending && IsWindowVisible(s->self); }

int listbox_max_horizontal_offset(const ListBoxState* s) {
    RECT client;
    GetClientRect(s->self, &client);
    return std::max(0, s->horizontal_extent - int(client.right - client.left));
}

// The standard bars follow the list: the horizontal one is there only while
// the rows are wider than the window, the vertical one while some rows do
// not fit. Showing a bar resizes the client area (WM_SIZE comes back here).
void listbox_update_scroll_bars(ListBoxState* s) {
    if (s->style & WS_HSCROLL) {
        SetScrollRange(s->self, SB_HORZ, 0, listbox_max_horizontal_offset(s), TRUE);
        SetScrollPos(s->self, SB_HORZ, s->horizontal_offset, TRUE);
    }
    if (s->style & WS_VSCROLL) {
        SetScrollRange(s->self, SB_VERT, 0, std::max(0, s->model.Count() - s->model.VisibleRows()), TRUE);
        SetScrollPos(s->self, SB_VERT, s->model.Top(), TRUE);
    }
}

// Brings the screen up to the model's state after any change; true when
// the selection changed.
bool listbox_show_changes(ListBoxState* s) {
    if (s->redraw) listbox_update_scroll_bars(s);
    ListBoxModel::Changes c = s->model.TakeChanges();
    if (!s->redraw) return c.selection;
    if (c.many || c.scrolled) {
        listbox_invalidate(s);
        return c.selection;
    }
    if (!listbox_can_draw_now(s)) return c.selection;
    bool focus_row_repainted = std::find(c.rows.begin(), c.rows.end(), s->focus_row) != c.rows.end();
    bool caret_moved = c.caret_moved && c.old_caret != s->model.Caret();
    bool focus_changes = caret_moved || focus_row_repainted || s->focus_drawn != listbox_focus_wanted(s);
    if (c.rows.empty() && !focus_changes) return c.selection;
    HDC dc = listbox_begin_draw(s);
    if (!dc) return c.selection;
    if (s->focus_drawn && focus_changes && listbox_row_shown(s, s->focus_row)) {
        // Taken off before the rows change on the screen: the row still shows its old selection.
        int shown = s->model.IsSelected(s->focus_row) != focus_row_repainted ? 1 : 0;
        listbox_draw_row(s, dc, s->focus_row, ODA_FOCUS, false, shown);
        s->focus_drawn = false;
    }
    for (int row : c.rows)
        if (listbox_row_shown(s, row)) listbox_draw_row(s, dc, row, ODA_SELECT, false);
    if (!s->focus_drawn && listbox_focus_wanted(s)) {
        listbox_draw_row(s, dc, s->model.Caret(), ODA_FOCUS, true);
        s->focus_drawn = true;
        s->focus_row = s->model.Caret();
    }
    ReleaseDC(s->self, dc);
    return c.selection;
}

// ---- creation -----------------------------------------------------------------------------

int listbox_font_height(HFONT font) {
    HDC dc = GetDC(0);
    HGDIOBJ old = font ? SelectObject(dc, font) : 0;
    TEXTMETRIC tm{};
    int h = GetTextMetrics(dc, &tm) ? tm.tmHeight : 16;
    if (old) SelectObject(dc, old);
    ReleaseDC(0, dc);
    return h > 0 ? h : 16;
}

LRESULT listbox_create(HWND wnd, const CREATESTRUCT* cs) {
    DWORD style = DWORD(GetWindowLong(wnd, GWL_STYLE));
    auto* s = new ListBoxState(ModeOf(style));
    s->self = wnd;
    s->style = style;
    s->exstyle = DWORD(GetWindowLong(wnd, GWL_EXSTYLE));
    s->redraw = (style & LBS_NOREDRAW) == 0;
    s->item_height = listbox_font_height(0);
    SetControlState(wnd, s);
    if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
        // The parent may change the row height from the font's.
        MEASUREITEMSTRUCT mi{};
        mi.CtlType = ODT_LISTBOX;
        mi.CtlID = UINT(GetDlgCtrlID(wnd));
        mi.itemID = 0;
        mi.itemHeight = UINT(s->item_height);
        RECT client;
        GetClientRect(wnd, &client);
        mi.itemWidth = UINT(std::max(0, client.right - client.left));
        HWND parent = cs && cs->hwndParent ? cs->hwndParent : GetParent(wnd);
        if (parent) SendMessage(parent, WM_MEASUREITEM, WPARAM(mi.CtlID), reinterpret_cast<LPARAM>(&mi));
        if (mi.itemHeight > 0) s->item_height = int(mi.itemHeight);
    }
    listbox_update_visible_rows(s);
    s->model.TakeChanges();
    listbox_update_scroll_bars(s);
    return 0;
}

void listbox_destroy(HWND wnd) {
    delete State(wnd);
    SetControlState<ListBoxState>(wnd, nullptr);
}

// ---- the LB_ messages ------------------------------------------------------------------------

ListBoxItem listbox_new_item(const ListBoxState* s, LPARAM lp) {
    ListBoxItem item;
    if (HasStrings(s)) {
        const char* text = reinterpret_cast<const char*>(lp);
        item.text = text ? text : "";
    } else {
        item.data = DWORD(lp);  // owner-drawn rows without strings keep lParam as their data
    }
    return item;
}

// Out of memory for a row: LB_ERRSPACE to the caller, LBN_ERRSPACE to the parent.
LRESULT listbox_no_space(ListBoxState* s) {
    listbox_notify(s, WORD(LBN_ERRSPACE));
    return LB_ERRSPACE;
}

// Row indexes arrive in a pointer-sized wParam, so a list holds more rows than
// a 16-bit index could name. Both -1 and its 16-bit form 0xFFFF mean "none" or
// "all", as callers written for 16-bit indexes pass it.
int listbox_index(WPARAM wp) {
    if (wp == WPARAM(0xFFFF) || wp == WPARAM(0xFFFFFFFFu) || LPARAM(wp) == -1) return -1;
    return wp > WPARAM(0x7FFFFFFF) ? -2 : int(wp);
}

LRESULT listbox_add_string(ListBoxState* s, LPARAM lp) {
    // Sorting needs the texts; an owner-drawn list without strings keeps the order of adding.
    bool sorted = (s->style & LBS_SORT) && HasStrings(s);
    int index;
    try {
        index = s->model.Add(listbox_new_item(s, lp), sorted);
    } catch (const std::bad_alloc&) {
        return listbox_no_space(s);
    }
    listbox_show_changes(s);
    return index;
}

LRESULT listbox_insert_string(ListBoxState* s, WPARAM wp, LPARAM lp) {
    int index;
    try {
        index = s->model.Insert(listbox_index(wp), listbox_new_item(s, lp));
    } catch (const std::bad_alloc&) {
        return listbox_no_space(s);
    }
    listbox_show_changes(s);
    return index;
}

LRESULT listbox_delete_string(ListBoxState* s, WPARAM wp) {
    int left = s->model.Delete(listbox_index(wp));
    listbox_show_changes(s);
    return left;
}

LRESULT listbox_reset_content(ListBoxState* s) {
    s->model.Reset();
    listbox_show_changes(s);
    return 0;
}

LRESULT listbox_get_text(ListBoxState* s, WPARAM wp, LPARAM lp) {
    int index = listbox_index(wp);
    if (!s->model.ValidIndex(index) || !lp) return LB_ERR;
    const ListBoxItem& item = s->model.Item(index);
    if (!HasStrings(s)) {
        std::memcpy(reinterpret_cast<void*>(lp), &item.data, sizeof item.data);
        return sizeof item.data;
    }
    std::memcpy(reinterpret_cast<char*>(lp), item.text.c_str(), item.text.size() + 1);
    return LRESULT(item.text.size());
}

LRESULT listbox_get_text_len(ListBoxState* s, WPARAM wp) {
    int index = listbox_index(wp);
    if (!s->model.ValidIndex(index)) return LB_ERR;
    return HasStrings(s) ? LRESULT(s->model.Item(index).text.size()) : LRESULT(sizeof(DWORD));
}

LRESULT listbox_set_sel(ListBoxState* s, WPARAM wp, LPARAM lp) {
    bool ok = s->model.SetSel(wp != 0, listbox_index(WPARAM(lp)));
    listbox_show_changes(s);
    return ok ? 0 : LB_ERR;
}

LRESULT listbox_get_sel(ListBoxState* s, WPARAM wp) {
    int index = listbox_index(wp);
    if (!s->model.ValidIndex(index)) return LB_ERR;
    return s->model.IsSelected(index) ? 1 : 0;
}

LRESULT listbox_set_cur_sel(ListBoxState* s, WPARAM wp) {
    int index = listbox_index(wp);
    bool ok = s->model.SetCurSel(index);
    listbox_show_changes(s);
    // -1 clears the selection and answers LB_ERR, as Windows does.
    return ok && index != -1 ? index : LB_ERR;
}

LRESULT listbox_get_cur_sel(ListBoxState* s) {
    if (s->model.mode() == SelectionMode::Single) return s->model.CurSel();
    return s->model.Count() ? s->model.Caret() : LB_ERR;
}

LRESULT listbox_get_sel_count(ListBoxState* s) {
    if (s->model.mode() == SelectionMode::Single) return LB_ERR;
    return s->model.SelCount();
}

LRESULT listbox_get_sel_items(ListBoxState* s, WPARAM wp, LPARAM lp) {
    if (s->model.mode() == SelectionMode::Single || !lp) return LB_ERR;
    std::vector<int> rows = s->model.SelectedRows(int(wp));
    int* out = reinterpret_cast<int*>(lp);
    std::copy(rows.begin(), rows.end(), out);
    return LRESULT(rows.size());
}

LRESULT listbox_sel_item_range(ListBoxState* s, WPARAM wp, LPARAM lp) {
    // The first and last rows are the two unsigned words of lParam.
    bool ok = s->model.SelectRange(wp != 0, int(LOWORD(lp)), int(HIWORD(lp)));
    listbox_show_changes(s);
    return ok ? 0 : LB_ERR;
}

LRESULT listbox_set_caret_index(ListBoxState* s, WPARAM wp) {
    bool ok = s->model.SetCaret(listbox_index(wp));
    listbox_show_changes(s);
    return ok ? 0 : LB_ERR;
}

LRESULT listbox_set_top_index(ListBoxState* s, WPARAM wp) {
    int index = listbox_index(wp);
    if (s->model.Count() == 0 && index == 0) return 0;
    bool ok = s->model.SetTop(index);
    listbox_show_changes(s);
    return ok ? 0 : LB_ERR;
}

LRESULT listbox_get_item_rect(ListBoxState* s, WPARAM wp, LPARAM lp) {
    int index = listbox_index(wp);
    if (!lp || !(s->model.ValidIndex(index) || (index == 0 && s->model.Count() == 0))) return LB_ERR;
    *reinterpret_cast<RECT*>(lp) = listbox_row_rect(s, index);
    return 1;
}

LRESULT listbox_get_item_data(ListBoxState* s, WPARAM wp) {
    int index = listbox_index(wp);
    if (!s->model.ValidIndex(index)) return LB_ERR;
    return LRESULT(s->model.Item(index).data);
}

LRESULT listbox_set_item_data(ListBoxState* s, WPARAM wp, LPARAM lp) {
    int index = listbox_index(wp);
    if (!s->model.ValidIndex(index)) return LB_ERR;
    s->model.SetItemData(index, DWORD(lp));
    return 0;
}

LRESULT listbox_set_item_height(ListBoxState* s, LPARAM lp) {
    int h = int(LOWORD(lp));
    if (h <= 0 || h > 255) return LB_ERR;
    s->item_height = h;
    listbox_update_visible_rows(s);
    s->model.TakeChanges();
    listbox_invalidate(s);
    return 0;
}

// Rows whose text begins with `prefix` (ignoring case), searched after
// `start` and round to it again; -1 starts at the top.
int listbox_find(const ListBoxState* s, int start, const char* prefix) {
    int count = s->model.Count();
    if (count == 0 || !prefix) return LB_ERR;
    if (start < -1 || start >= count) start = -1;
    size_t len = std::strlen(prefix);
    for (int n = 1; n <= count; ++n) {
        int i = (start + n) % count;
        const ListBoxItem& item = s->model.Item(i);
        if (!HasStrings(s)) {
            if (item.data == DWORD(reinterpret_cast<uintptr_t>(prefix))) return i;
            continue;
        }
        if (item.text.size() >= len && CompareListBoxText(std::string_view(item.text).substr(0, len), prefix) == 0)
            return i;
    }
    return LB_ERR;
}

LRESULT listbox_select_string(ListBoxState* s, WPARAM wp, LPARAM lp) {
    int i = listbox_find(s, listbox_index(wp), reinterpret_cast<const char*>(lp));
    if (i == LB_ERR) return LB_ERR;
    if (s->model.mode() == SelectionMode::Single) s->model.SetCurSel(i);
    else s->model.SetCaret(i);
    listbox_show_changes(s);
    return i;
}

// ---- mouse ------------------------------------------------------------------------------------

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// While the press of a list with the drag-detect bit is still undecided:
// waits until the button is released or the mouse moves from the press
// point, and reports the second case to the parent with WM_BEGINDRAG
// (wParam the pressed row, lParam the point). The message that decides is
// left in the queue for the list (and any subclass of it) to handle next.
void listbox_detect_drag(ListBoxState* s, int row, POINT press) {
    HWND self = s->self;
    for (;;) {
        MSG m;
        bool waiting_in_queue = PeekMessage(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) != 0;
        if (!waiting_in_queue) {
            if (!GetMessage(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST)) {
                PostQuitMessage(int(m.wParam));
                return;
            }
        }
        if (!IsWindow(self) || GetCapture() != self) {
            if (!waiting_in_queue) PostMessage(m.hwnd, m.message, m.wParam, m.lParam);  // not ours to take
            return;
        }
        if (m.message == WM_MOUSEMOVE && m.hwnd == self && (m.wParam & MK_LBUTTON)) {
            POINT at{short(LOWORD(m.lParam)), short(HIWORD(m.lParam))};
            if (at.x == press.x && at.y == press.y) {
                if (waiting_in_queue) PeekMessage(&m, 0, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
                continue;  // no movement yet
            }
            if (!waiting_in_queue) PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
            HWND parent = GetParent(self);
            if (parent) SendMessage(parent, WM_BEGINDRAG, WPARAM(row), MAKELPARAM(at.x, at.y));
            return;
        }
        // Release, another button, or a move without the button: the press is a click.
        if (!waiting_in_queue) PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
        return;
    }
}

LRESULT listbox_button_down(ListBoxState* s, WPARAM wp, LPARAM lp, bool double_click) {
    HWND self = s->self;
    if (GetFocus() != self) SetFocus(self);
    if (!IsWindow(self)) return 0;
    POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
    int row = listbox_row_at(s, pt.y);
    bool reports = (s->exstyle & kExStyleDragDetect) && !double_click;
    if (reports) {
        HWND parent = GetParent(self);
        // A nonzero answer means the parent took the press: the list does nothing with it.
        if (parent && SendMessage(parent, WM_LBTRACKPOINT, WPARAM(row < 0 ? 0 : row), lp) != 0) return 0;
        if (!IsWindow(self)) return 0;
    }
    if (row < 0) return 0;
    // The modifiers as the key state says now: the parent may have changed it while it saw the press.
    bool shift = (wp & MK_SHIFT) || KeyDown(VK_SHIFT);
    bool ctrl = (wp & MK_CONTROL) || KeyDown(VK_CONTROL);
    s->model.Click(row, shift, ctrl);
    s->tracking = true;
    SetCapture(self);
    if (listbox_show_changes(s)) listbox_notify(s, LBN_SELCHANGE);
    if (!IsWindow(self)) return 0;
    if (double_click) listbox_notify(s, LBN_DBLCLK);
    else if (reports) listbox_detect_drag(s, row, pt);
    return 0;
}

LRESULT listbox_mouse_move(ListBoxState* s, WPARAM wp, LPARAM lp) {
    if (!s->tracking || !(wp & MK_LBUTTON)) return 0;
    int row = listbox_row_at(s, short(HIWORD(lp)));
    if (row < 0) return 0;
    s->model.DragTo(row);
    if (listbox_show_changes(s)) listbox_notify(s, LBN_SELCHANGE);
    return 0;
}

void listbox_end_tracking(ListBoxState* s) {
    if (!s->tracking) return;
    s->tracking = false;
    if (GetCapture() == s->self) ReleaseCapture();
}

// ---- keyboard -------------------------------------------------------------------------------

LRESULT listbox_key_down(ListBoxState* s, WPARAM wp) {
    HWND self = s->self;
    if (s->style & LBS_WANTKEYBOARDINPUT) {
        HWND parent = GetParent(self);
        LRESULT r = parent ? SendMessage(parent, WM_VKEYTOITEM, wp, MAKELPARAM(self, s->model.Caret())) : -1;
        if (!IsWindow(self) || r == -2) return 0;
        if (r >= 0) {
            s->model.SetCaret(int(r));
            listbox_show_changes(s);
            return 0;
        }
    }
    int page = std::max(s->model.VisibleRows() - 1, 1);
    if (!s->model.Key(int(wp), KeyDown(VK_SHIFT), KeyDown(VK_CONTROL), page)) return 0;
    if (listbox_show_changes(s)) listbox_notify(s, LBN_SELCHANGE);
    return 0;
}

LRESULT listbox_scroll(ListBoxState* s, WPARAM code, LPARAM lp) {
    int top = s->model.Top();
    int page = std::max(s->model.VisibleRows() - 1, 1);
    switch (code) {
        case SB_LINEUP: top -= 1; break;
        case SB_LINEDOWN: top += 1; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = listbox_index(WPARAM(lp)); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = s->model.Count() - 1; break;
        default: return 0;
    }
    if (s->model.Count() == 0) return 0;
    s->model.SetTop(std::clamp(top, 0, s->model.Count() - 1));
    listbox_show_changes(s);
    return 0;
}

LRESULT listbox_hscroll(ListBoxState* s, WPARAM code, LPARAM lp) {
    RECT client;
    GetClientRect(s->self, &client);
    int x = s->horizontal_offset;
    switch (code) {
        case SB_LINEUP: x -= 8; break;  // SB_LINELEFT: one system-font character
        case SB_LINEDOWN: x += 8; break;
        case SB_PAGEUP: x -= client.right; break;
        case SB_PAGEDOWN: x += client.right; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: x = listbox_index(WPARAM(lp)); break;
        case SB_TOP: x = 0; break;
        case SB_BOTTOM: x = listbox_max_horizontal_offset(s); break;
        default: return 0;
    }
    x = std::clamp(x, 0, listbox_max_horizontal_offset(s));
    if (x != s->horizontal_offset) {
        s->horizontal_offset = x;
        listbox_invalidate(s);
    }
    listbox_update_scroll_bars(s);
    return 0;
}

// The wheel scrolls three rows a notch.
LRESULT listbox_wheel(ListBoxState* s, WPARAM wp) {
    const int delta = int16_t(HIWORD(wp));
    const int notches = delta / WHEEL_DELTA != 0 ? delta / WHEEL_DELTA : (delta > 0 ? 1 : delta < 0 ? -1 : 0);
    if (!notches || s->model.Count() == 0) return 0;
    const int last_top = std::max(0, s->model.Count() - s->model.VisibleRows());
    s->model.SetTop(std::clamp(s->model.Top() - 3 * notches, 0, last_top));
    listbox_show_changes(s);
    return 0;
}

LRESULT listbox_set_horizontal_extent(ListBoxState* s, WPARAM wp) {
    s->horizontal_extent = int(wp);
    s->horizontal_offset = std::min(s->horizontal_offset, listbox_max_horizontal_offset(s));
    listbox_invalidate(s);
    listbox_update_scroll_bars(s);
    return 0;
}

// A typed character moves to the next row (after the caret, round to it
// again) whose text begins with it, ignoring letter case.
LRESULT listbox_char(ListBoxState* s, WPARAM ch) {
    if (s->skip_trail_byte) {  // the second byte of a double-byte character
        s->skip_trail_byte = false;
        return 0;
    }
    if (IsDBCSLeadByte(BYTE(ch))) {
        s->skip_trail_byte = true;
        return 0;
    }
    if (ch < 0x20 || !HasStrings(s) || s->model.Count() == 0) return 0;
    char prefix[2] = {char(ch), 0};
    int row = listbox_find(s, s->model.Caret(), prefix);
    if (row == LB_ERR) return 0;
    s->model.KeyTo(row, false, false);
    if (listbox_show_changes(s)) listbox_notify(s, LBN_SELCHANGE);
    return 0;
}

// ---- focus, redraw, size, font ------------------------------------------------------------------

void listbox_focus(ListBoxState* s, bool gained) {
    s->has_focus = gained;
    listbox_show_changes(s);
    listbox_notify(s, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

void listbox_set_redraw(ListBoxState* s, bool on) {
    bool was = s->redraw;
    s->redraw = on;
    s->model.TakeChanges();
    if (on && !was) {
        listbox_update_scroll_bars(s);
        listbox_invalidate(s);
    }
    if (!on) s->focus_drawn = false;
}

void listbox_size(ListBoxState* s) {
    listbox_update_visible_rows(s);
    s->model.TakeChanges();
    s->horizontal_offset = std::min(s->horizontal_offset, listbox_max_horizontal_offset(s));
    listbox_invalidate(s);
    listbox_update_scroll_bars(s);
}

void listbox_set_font(ListBoxState* s, WPARAM font, LPARAM redraw) {
    s->font = HFONT(font);
    if (!OwnerDrawn(s)) {
        s->item_height = listbox_font_height(s->font);
        listbox_update_visible_rows(s);
        s->model.TakeChanges();
    }
    if (LOWORD(redraw)) listbox_invalidate(s);
}

LRESULT CALLBACK ListBoxProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (DebugOn("listbox"))
        DebugPrint("listbox", "%04x %s %lx %lx\n", unsigned(wnd), MessageName(msg), (unsigned long)wp, (long)lp);
    if (msg == WM_CREATE) return listbox_create(wnd, reinterpret_cast<const CREATESTRUCT*>(lp));
    ListBoxState* s = State(wnd);
    if (!s) return DefWindowProc(wnd, msg, wp, lp);
    switch (msg) {
        case WM_NCDESTROY: listbox_destroy(wnd); return DefWindowProc(wnd, msg, wp, lp);
        case WM_PAINT: listbox_paint(s); return 0;
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers the whole client area
        case WM_SIZE: listbox_size(s); return 0;
        case WM_SETREDRAW: listbox_set_redraw(s, wp != 0); return 0;
        case WM_SETFONT: listbox_set_font(s, wp, lp); return 0;
        case WM_GETFONT: return s->font;
        case WM_SETFOCUS: listbox_focus(s, true); return 0;
        case WM_KILLFOCUS: listbox_focus(s, false); return 0;
        case WM_ENABLE: listbox_invalidate(s); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_LBUTTONDOWN: return listbox_button_down(s, wp, lp, false);
        case WM_LBUTTONDBLCLK: return listbox_button_down(s, wp, lp, true);
        case WM_MOUSEMOVE: return listbox_mouse_move(s, wp, lp);
        case WM_LBUTTONUP: listbox_end_tracking(s); return 0;
        case WM_CANCELMODE: listbox_end_tracking(s); return 0;
        case WM_KEYDOWN: return listbox_key_down(s, wp);
        case WM_CHAR: return listbox_char(s, wp);
        case WM_VSCROLL: return listbox_scroll(s, wp, lp);
        case WM_HSCROLL: return listbox_hscroll(s, wp, lp);
        case WM_MOUSEWHEEL: return listbox_wheel(s, wp);
        case LB_ADDSTRING: return listbox_add_string(s, lp);
        case LB_INSERTSTRING: return listbox_insert_string(s, wp, lp);
        case LB_DELETESTRING: return listbox_delete_string(s, wp);
        case LB_RESETCONTENT: return listbox_reset_content(s);
        case LB_GETTEXT: return listbox_get_text(s, wp, lp);
        case LB_GETTEXTLEN: return listbox_get_text_len(s, wp);
        case LB_GETCOUNT: return s->model.Count();
        case LB_SETSEL: return listbox_set_sel(s, wp, lp);
        case LB_GETSEL: return listbox_get_sel(s, wp);
        case LB_SETCURSEL: return listbox_set_cur_sel(s, wp);
        case LB_GETCURSEL: return listbox_get_cur_sel(s);
        case LB_GETSELCOUNT: return listbox_get_sel_count(s);
        case LB_GETSELITEMS: return listbox_get_sel_items(s, wp, lp);
        case LB_SELITEMRANGE: return listbox_sel_item_range(s, wp, lp);
        case LB_SETCARETINDEX: return listbox_set_caret_index(s, wp);
        case LB_GETCARETINDEX: return s->model.Caret();
        case LB_GETTOPINDEX: return s->model.Top();
        case LB_SETTOPINDEX: return listbox_set_top_index(s, wp);
        case LB_GETITEMRECT: return listbox_get_item_rect(s, wp, lp);
        case LB_GETITEMDATA: return listbox_get_item_data(s, wp);
        case LB_SETITEMDATA: return listbox_set_item_data(s, wp, lp);
        case LB_SETITEMHEIGHT: return listbox_set_item_height(s, lp);
        case LB_GETITEMHEIGHT: return s->item_height;
        case LB_FINDSTRING: return listbox_find(s, listbox_index(wp), reinterpret_cast<const char*>(lp));
        case LB_SELECTSTRING: return listbox_select_string(s, wp, lp);
        case LB_SETHORIZONTALEXTENT: return listbox_set_horizontal_extent(s, wp);
        case LB_GETHORIZONTALEXTENT: return s->horizontal_extent;
        case LB_SETTABSTOPS: return TRUE;
        case LB_DIR: return LB_ERR;
        default: return DefWindowProc(wnd, msg, wp, lp);
    }
}

}  // namespace

const ControlClassDescriptor kListBoxClass = {
    "LISTBOX", CS_DBLCLKS, ListBoxProc, int(sizeof(LONG)), IDC_ARROW, -1,
};

}  // namespace win16
