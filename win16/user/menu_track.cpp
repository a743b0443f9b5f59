// Showing menus: the menu bar in the non-client area, popup menus as
// top-level popup windows, TrackPopupMenu's nested loop, and choosing an item
// as a person would (for the headless script and the mouse).
#include "user/seen_text.h"
#include "user/user_internal.h"

#include <algorithm>
#include <cstring>

namespace win16 {
namespace {

constexpr int ITEM_HEIGHT = 18;
constexpr int SEPARATOR_HEIGHT = 8;
constexpr int CHECK_WIDTH = 16;
constexpr int BAR_PAD = 8;

struct Tracking {
    bool active = false;
    HMENU menu = 0;
    HWND owner = 0;
    HWND popup = 0;
    int selected = -1;
    bool done = false;
    UINT result = 0;
};
Tracking tracking;

bool IsGreyed(const MenuItem& it) {
    return (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
}

int ItemHeight(const MenuItem& it) {
    return (it.flags & MF_SEPARATOR) ? SEPARATOR_HEIGHT : ITEM_HEIGHT;
}

void SplitTab(const std::string& text, std::string& left, std::string& right) {
    size_t tab = text.find('\t');
    left = text.substr(0, tab);
    right = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Size of a popup's client area, and the x of its accelerator column.
void PopupLayout(const Menu* m, int& width, int& height, int& accel_x) {
    int text_w = 0, accel_w = 0;
    height = 0;
    for (const MenuItem& it : m->items) {
        height += ItemHeight(it);
        std::string l, r;
        SplitTab(it.text, l, r);
        text_w = std::max(text_w, MnemonicTextWidth(l.c_str(), int(l.size())));
        accel_w = std::max(accel_w, MnemonicTextWidth(r.c_str(), int(r.size())));
    }
    accel_x = CHECK_WIDTH + text_w + (accel_w ? 3 * SystemCharWidth() : 0);
    width = accel_x + accel_w + CHECK_WIDTH;
}

int PopupItemAt(const Menu* m, int y) {
    int top = 0;
    for (size_t i = 0; i < m->items.size(); ++i) {
        int h = ItemHeight(m->items[i]);
        if (y >= top && y < top + h) return int(i);
        top += h;
    }
    return -1;
}

void PaintPopup(HWND wnd) {
    Window* w = GetWnd(wnd);
    Menu* m = GetMenuObj(tracking.menu);
    if (!w || !m || !w->surface) return;
    Surface* s = w->surface.get();
    POINT o = ClientSurfaceOrigin(w);
    RECT clip = ClientSurfaceClip(w);
    int width, height, accel_x;
    PopupLayout(m, width, height, accel_x);
    FillRgb(s, clip, SysColorRgb(COLOR_MENU), clip);
    int y = o.y;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        int h = ItemHeight(it);
        RECT row{o.x, y, clip.right, y + h};
        if (it.flags & MF_SEPARATOR) {
            FillRgb(s, {row.left, y + h / 2, row.right, y + h / 2 + 1}, 0x000000, clip);
        } else {
            bool sel = int(i) == tracking.selected;
            uint32_t fg = SysColorRgb(IsGreyed(it) ? COLOR_GRAYTEXT
                                      : sel        ? COLOR_HIGHLIGHTTEXT
                                                   : COLOR_MENUTEXT);
            if (sel) FillRgb(s, row, SysColorRgb(COLOR_HIGHLIGHT), clip);
            std::string l, r;
            SplitTab(it.text, l, r);
            int ty = y + (h - SystemCharHeight()) / 2;
            DrawMnemonicText(s, o.x + CHECK_WIDTH, ty, l.c_str(), int(l.size()), fg, clip);
            if (!r.empty()) DrawMnemonicText(s, o.x + accel_x, ty, r.c_str(), int(r.size()), fg, clip);
            if (it.flags & MF_CHECKED) {
                int cx = o.x + 4, cy = y + h / 2;
                for (int k = 0; k < 3; ++k)
                    FillRgb(s, {cx + k, cy + k - 1, cx + k + 1, cy + k + 1}, fg, clip);
                for (int k = 0; k < 5; ++k)
                    FillRgb(s, {cx + 3 + k, cy + 1 - k, cx + 4 + k, cy + 3 - k}, fg, clip);
            }
            if (it.flags & MF_POPUP) {
                int ax = row.right - 10, cy = y + h / 2;
                for (int k = 0; k < 4; ++k)
                    FillRgb(s, {ax + k, cy - 3 + k, ax + k + 1, cy + 4 - k}, fg, clip);
            }
        }
        y += h;
    }
    PresentWindow(wnd, nullptr);
}

void Choose(int index) {
    Menu* m = GetMenuObj(tracking.menu);
    if (!m || index < 0 || size_t(index) >= m->items.size()) return;
    const MenuItem& it = m->items[index];
    if ((it.flags & (MF_SEPARATOR | MF_POPUP)) || IsGreyed(it)) return;
    EndTrackedPopup(it.id);
}

void MoveSelection(int step) {
    Menu* m = GetMenuObj(tracking.menu);
    if (!m || m->items.empty()) return;
    int n = int(m->items.size());
    int i = tracking.selected;
    for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        if (!(m->items[i].flags & MF_SEPARATOR)) break;
    }
    tracking.selected = i;
    PaintPopup(tracking.popup);
}

// Mnemonic letter of an item ("&F" -> 'F'), 0 when none.
int MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            unsigned char c = text[i + 1];
            return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
        }
    return 0;
}

void TrackKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    switch (msg.wParam) {
        case VK_ESCAPE:
            EndTrackedPopup(0);
            return;
        case VK_UP:
            MoveSelection(-1);
            return;
        case VK_DOWN:
            MoveSelection(1);
            return;
        case VK_RETURN:
            Choose(tracking.selected);
            return;
    }
    Menu* m = GetMenuObj(tracking.menu);
    if (!m) return;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (MnemonicOf(m->items[i].text) == int(msg.wParam)) {
            Choose(int(i));
            return;
        }
}

bool InitPath(HWND top, HMENU root, const std::vector<MenuPathStep>& path, bool system) {
    // Each popup on the way to the item opens, and its owner hears of it.
    for (size_t k = 0; k + 1 < path.size(); ++k) {
        Menu* m = GetMenuObj(path[k].menu);
        if (!m) return false;
        HMENU sub = m->items[path[k].index].popup;
        SendMessage(top, WM_INITMENUPOPUP, sub, MAKELPARAM(path[k].index, system ? 1 : 0));
        if (!GetWnd(top)) return false;
    }
    return true;
}

MenuChoice ChooseIn(HWND top, HMENU root, UINT id, bool system) {
    std::vector<MenuPathStep> probe;
    if (!FindMenuCommand(root, id, &probe)) return MenuChoice::NoSuchItem;
    SendMessage(top, WM_INITMENU, root, 0);
    if (!GetWnd(top)) return MenuChoice::NoMenu;
    if (system) SendMessage(top, WM_INITMENUPOPUP, root, MAKELPARAM(0, 1));
    std::vector<MenuPathStep> path;
    if (!FindMenuCommand(root, id, &path)) return MenuChoice::NoSuchItem;
    if (!InitPath(top, root, path, system)) return MenuChoice::NoMenu;
    path.clear();
    if (!FindMenuCommand(root, id, &path)) return MenuChoice::NoSuchItem;
    const MenuItem& it = GetMenuObj(path.back().menu)->items[path.back().index];
    if (IsGreyed(it)) return MenuChoice::Greyed;
    PostMessage(top, system ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
    return MenuChoice::Chosen;
}

// Where each item of a menu bar goes, relative to the bar's top-left.
struct BarSlot {
    int index;
    RECT r;
};
std::vector<BarSlot> LayoutMenuBar(const Menu* m, int width) {
    std::vector<BarSlot> slots;
    const int row_h = GetSystemMetrics(SM_CYMENU);
    int x = 0, y = 0;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (it.flags & MF_SEPARATOR) continue;
        int w = MnemonicTextWidth(it.text.c_str(), int(it.text.size())) + 2 * BAR_PAD;
        if (x > 0 && x + w > width) {
            x = 0;
            y += row_h;
        }
        slots.push_back({int(i), {x, y, x + w, y + row_h}});
        x += w;
    }
    return slots;
}

}  // namespace

int MenuBarHeight(HMENU menu, int width) {
    const int row_h = GetSystemMetrics(SM_CYMENU);
    Menu* m = GetMenuObj(menu);
    if (!m) return row_h;
    std::vector<BarSlot> slots = LayoutMenuBar(m, width);
    return slots.empty() ? row_h : slots.back().r.bottom;
}

void PaintMenuBar(Window* w, const RECT& bar) {
    Surface* s = w->surface.get();
    Menu* m = GetMenuObj(w->menu);
    if (!s) return;
    RECT clip{0, 0, s->width, s->height};
    FillRgb(s, bar, SysColorRgb(COLOR_MENU), clip);
    FillRgb(s, {bar.left, bar.bottom - 1, bar.right, bar.bottom}, 0x000000, clip);
    if (!m) return;
    RECT text_clip = IntersectRects(bar, clip);
    for (const BarSlot& slot : LayoutMenuBar(m, bar.right - bar.left)) {
        const MenuItem& it = m->items[slot.index];
        uint32_t fg = SysColorRgb(IsGreyed(it) ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
        DrawMnemonicText(s, bar.left + slot.r.left + BAR_PAD, bar.top + slot.r.top + 1, it.text.c_str(),
                         int(it.text.size()), fg, text_clip);
    }
}

const char* PopupMenuClassName() {
    return "Win16PopupMenu";
}

LRESULT CALLBACK PopupMenuProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(wnd, &ps);
            EndPaint(wnd, &ps);
            PaintPopup(wnd);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            Menu* m = GetMenuObj(tracking.menu);
            RECT c;
            GetClientRect(wnd, &c);
            int x = int16_t(LOWORD(lp)), y = int16_t(HIWORD(lp));
            bool inside = x >= 0 && y >= 0 && x < c.right && y < c.bottom;
            if (!inside) {
                if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) EndTrackedPopup(0);
                return 0;
            }
            int i = m ? PopupItemAt(m, y) : -1;
            if (i != tracking.selected) {
                tracking.selected = i;
                PaintPopup(wnd);
            }
            if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP) Choose(i);
            return 0;
        }
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

HMENU TrackedPopupMenu() {
    return tracking.active ? tracking.menu : 0;
}

void EndTrackedPopup(UINT id) {
    if (!tracking.active || tracking.done) return;
    tracking.done = true;
    tracking.result = id;
    PostMessage(tracking.popup, WM_NULL, 0, 0);  // wakes the loop
}

MenuChoice ChooseTrackedItem(UINT id) {
    if (!tracking.active) return MenuChoice::NoMenu;
    std::vector<MenuPathStep> path;
    if (!FindMenuCommand(tracking.menu, id, &path)) return MenuChoice::NoSuchItem;
    if (!InitPath(tracking.owner, tracking.menu, path, false)) return MenuChoice::NoMenu;
    path.clear();
    if (!FindMenuCommand(tracking.menu, id, &path)) return MenuChoice::NoSuchItem;
    const MenuItem& it = GetMenuObj(path.back().menu)->items[path.back().index];
    if (IsGreyed(it)) return MenuChoice::Greyed;
    EndTrackedPopup(id);
    return MenuChoice::Chosen;
}

MenuChoice ChooseMenuBarItem(HWND top, UINT id) {
    HMENU bar = GetMenu(top);
    if (!bar) return MenuChoice::NoMenu;
    return ChooseIn(top, bar, id, false);
}

MenuChoice ChooseSystemMenuItem(HWND top, UINT id) {
    Window* w = GetWnd(top);
    if (!w || !(w->style & WS_SYSMENU)) return MenuChoice::NoMenu;
    HMENU sys = GetSystemMenu(top, FALSE);
    UpdateSystemMenuStates(top);
    return ChooseIn(top, sys, id, true);
}

}  // namespace win16

using namespace win16;

namespace win16 {
namespace {

// The nested loop of a popup menu. `init_menu` gets WM_INITMENU first (the
// popup itself for TrackPopupMenu, the menu bar or system menu when opened
// from there); a choice is posted as WM_COMMAND, or WM_SYSCOMMAND for the
// system menu.
BOOL TrackPopup(HMENU menu, HMENU init_menu, int popup_index, bool system, UINT flags, int x, int y,
                HWND owner) {
    Menu* m = GetMenuObj(menu);
    if (!m || !GetWnd(owner) || tracking.active) return FALSE;
    SendMessage(owner, WM_INITMENU, init_menu, 0);
    SendMessage(owner, WM_INITMENUPOPUP, menu, MAKELPARAM(popup_index, system ? 1 : 0));
    if (!(m = GetMenuObj(menu)) || !GetWnd(owner)) return FALSE;

    int width, height, accel_x;
    PopupLayout(m, width, height, accel_x);
    width += 2;
    height += 2;
    if (flags & 0x0008)
        x -= width;  // TPM_RIGHTALIGN
    else if (flags & 0x0004)
        x -= width / 2;  // TPM_CENTERALIGN
    x = std::clamp(x, 0, std::max(0, SCREEN_WIDTH - width));
    y = std::clamp(y, 0, std::max(0, SCREEN_HEIGHT - height));

    tracking = Tracking{};
    tracking.active = true;
    tracking.menu = menu;
    tracking.owner = owner;
    HWND popup = CreateWindowEx(0, PopupMenuClassName(), "", WS_POPUP | WS_BORDER, x, y, width, height, owner,
                                0, 0, nullptr);
    if (!popup) {
        tracking = Tracking{};
        return FALSE;
    }
    if (Window* pw = GetWnd(popup)) pw->flags |= WF_INTERNAL | WF_POPUPMENU;
    tracking.popup = popup;
    ShowWindow(popup, SW_SHOWNA);
    UpdateWindow(popup);
    TracePopupOpened(menu);
    HWND old_capture = SetCapture(popup);

    EnterModal();
    MSG msg;
    while (!tracking.done) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (!GetWnd(tracking.owner)) break;
        if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSDEADCHAR) {
            TrackKey(msg);
            continue;
        }
        DispatchMessage(&msg);
    }
    LeaveModal();

    UINT result = tracking.done ? tracking.result : 0;
    HWND track_owner = tracking.owner;
    tracking = Tracking{};
    if (GetCapture() == popup) SetCapture(old_capture);
    DestroyWindow(popup);
    if (result && GetWnd(track_owner))
        PostMessage(track_owner, system ? WM_SYSCOMMAND : WM_COMMAND, result, 0);
    return TRUE;
}

}  // namespace

void TrackMenuBarAt(HWND top, POINT screen) {
    Window* w = GetWnd(top);
    Menu* bar = w ? GetMenuObj(w->menu) : nullptr;
    if (!bar) return;
    NonClient nc = NonClientOf(w);
    POINT o = WindowScreenOrigin(w);
    const int left = o.x + nc.frame, top_y = o.y + nc.frame + nc.caption;
    const int width = (w->rect.right - w->rect.left) - 2 * nc.frame;
    for (const BarSlot& slot : LayoutMenuBar(bar, width)) {
        POINT p{screen.x - left, screen.y - top_y};
        if (p.x < slot.r.left || p.x >= slot.r.right || p.y < slot.r.top || p.y >= slot.r.bottom) continue;
        const MenuItem& it = bar->items[slot.index];
        if (it.flags & MF_POPUP) {
            TrackPopup(it.popup, w->menu, slot.index, false, 0, left + slot.r.left, top_y + slot.r.bottom,
                       top);
        } else {
            UINT id = it.id;
            SendMessage(top, WM_INITMENU, w->menu, 0);
            if (Menu* m = GetMenuObj(GetMenu(top));
                m && size_t(slot.index) < m->items.size() && !IsGreyed(m->items[slot.index]))
                PostMessage(top, WM_COMMAND, id, 0);
        }
        return;
    }
}

bool TrackMenuBarMnemonic(HWND top, int ch) {
    Window* w = GetWnd(top);
    Menu* bar = w ? GetMenuObj(w->menu) : nullptr;
    if (!bar) return false;
    if (ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
    NonClient nc = NonClientOf(w);
    POINT o = WindowScreenOrigin(w);
    const int width = (w->rect.right - w->rect.left) - 2 * nc.frame;
    for (const BarSlot& slot : LayoutMenuBar(bar, width)) {
        if (MnemonicOf(bar->items[slot.index].text) != ch) continue;
        POINT at{o.x + nc.frame + slot.r.left + 1, o.y + nc.frame + nc.caption + slot.r.top + 1};
        TrackMenuBarAt(top, at);
        return true;
    }
    return false;
}

void TrackSystemMenu(HWND top) {
    Window* w = GetWnd(top);
    if (!w || !(w->style & WS_SYSMENU)) return;
    HMENU sys = GetSystemMenu(top, FALSE);
    UpdateSystemMenuStates(top);
    NonClient nc = NonClientOf(w);
    POINT o = WindowScreenOrigin(w);
    TrackPopup(sys, sys, 0, true, 0, o.x + nc.frame, o.y + nc.frame + nc.caption, top);
}

}  // namespace win16

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return win16::TrackPopup(menu, menu, 0, false, flags, x, y, owner);
}
