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

// One open popup: the menu it shows, its window and its selected item. A
// cascade is a stack of levels; the last one has the keyboard.
struct Level {
    HMENU menu = 0;
    HWND popup = 0;
    int selected = -1;
};

// What ends a loop besides a choice: moving to another item of the menu bar
// (Left/Right, or the mouse over the bar), or to the system menu.
constexpr int NO_SWITCH = -2;
constexpr int SWITCH_TO_SYSTEM = -1;

struct Tracking {
    bool active = false;
    HWND owner = 0;
    bool system = false;  // the system menu: a choice is WM_SYSCOMMAND
    HWND bar_window = 0;  // opened from this window's menu bar (or its system menu)
    int bar_index = -1;   // the bar item whose popup is open, -1 for none
    std::vector<Level> levels;
    bool done = false;
    UINT result = 0;
    int switch_to = NO_SWITCH;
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

int PopupItemTop(const Menu* m, int index) {
    int top = 0;
    for (int i = 0; i < index && size_t(i) < m->items.size(); ++i) top += ItemHeight(m->items[i]);
    return top;
}

Level* LevelOf(HWND popup) {
    for (Level& l : tracking.levels)
        if (l.popup == popup) return &l;
    return nullptr;
}

void PaintPopup(HWND wnd) {
    Window* w = GetWnd(wnd);
    Level* level = LevelOf(wnd);
    Menu* m = level ? GetMenuObj(level->menu) : nullptr;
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
            bool sel = int(i) == level->selected;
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

void EndLoop(UINT id) {
    if (!tracking.active || tracking.done) return;
    tracking.done = true;
    tracking.result = id;
    if (!tracking.levels.empty()) PostMessage(tracking.levels[0].popup, WM_NULL, 0, 0);  // wakes the loop
}

void SwitchTo(int bar_index) {
    tracking.switch_to = bar_index;
    EndLoop(0);
}

// Closes the levels above `keep` (their windows go).
void CloseLevelsAbove(size_t keep) {
    while (tracking.levels.size() > keep) {
        HWND popup = tracking.levels.back().popup;
        tracking.levels.pop_back();
        DestroyWindow(popup);
    }
}

// Opens `menu` as a new level with its top-left at screen (x, y); a cascade
// that does not fit to the right of its parent opens to its left.
bool OpenLevel(HMENU menu, int popup_index, int x, int y, int parent_left, UINT flags) {
    SendMessage(tracking.owner, WM_INITMENUPOPUP, menu, MAKELPARAM(popup_index, tracking.system ? 1 : 0));
    Menu* m = GetMenuObj(menu);
    if (!m || !GetWnd(tracking.owner) || !tracking.active || tracking.done) return false;
    int width, height, accel_x;
    PopupLayout(m, width, height, accel_x);
    width += 2;
    height += 2;
    if (flags & 0x0008)
        x -= width;  // TPM_RIGHTALIGN
    else if (flags & 0x0004)
        x -= width / 2;  // TPM_CENTERALIGN
    if (parent_left >= 0 && x + width > SCREEN_WIDTH) x = parent_left - width;
    x = std::clamp(x, 0, std::max(0, SCREEN_WIDTH - width));
    y = std::clamp(y, 0, std::max(0, SCREEN_HEIGHT - height));
    HWND popup = CreateWindowEx(0, PopupMenuClassName(), "", WS_POPUP | WS_BORDER, x, y, width, height,
                                tracking.owner, 0, 0, nullptr);
    if (!popup) return false;
    if (Window* pw = GetWnd(popup)) pw->flags |= WF_INTERNAL | WF_POPUPMENU;
    tracking.levels.push_back({menu, popup, -1});
    ShowWindow(popup, SW_SHOWNA);
    UpdateWindow(popup);
    TracePopupOpened(menu);
    return true;
}

int FirstSelectable(const Menu* m) {
    for (size_t i = 0; i < m->items.size(); ++i)
        if (!(m->items[i].flags & MF_SEPARATOR)) return int(i);
    return -1;
}

// Opens the cascade of the selected item of the last level, when it has one.
bool OpenSelectedCascade(bool select_first) {
    if (tracking.levels.empty()) return false;
    Level& l = tracking.levels.back();
    Menu* m = GetMenuObj(l.menu);
    if (!m || l.selected < 0 || size_t(l.selected) >= m->items.size()) return false;
    const MenuItem& it = m->items[l.selected];
    if (!(it.flags & MF_POPUP) || IsGreyed(it)) return false;
    RECT r;
    GetWindowRect(l.popup, &r);
    const int parent_left = r.left;
    if (!OpenLevel(it.popup, l.selected, r.right - 1, r.top + 1 + PopupItemTop(m, l.selected), parent_left,
                   0))
        return false;
    if (select_first) {
        Level& sub = tracking.levels.back();
        sub.selected = FirstSelectable(GetMenuObj(sub.menu));
        PaintPopup(sub.popup);
    }
    return true;
}

void Select(size_t level, int index) {
    if (level >= tracking.levels.size()) return;
    CloseLevelsAbove(level + 1);
    Level& l = tracking.levels[level];
    if (l.selected == index) return;
    l.selected = index;
    PaintPopup(l.popup);
}

// Enter, a click or a mnemonic on item `index` of the last level: a command
// ends the loop, a cascade opens.
void Activate(int index, bool select_first) {
    if (tracking.levels.empty()) return;
    Menu* m = GetMenuObj(tracking.levels.back().menu);
    if (!m || index < 0 || size_t(index) >= m->items.size()) return;
    const MenuItem& it = m->items[index];
    if ((it.flags & MF_SEPARATOR) || IsGreyed(it)) return;
    Select(tracking.levels.size() - 1, index);
    if (it.flags & MF_POPUP)
        OpenSelectedCascade(select_first);
    else
        EndLoop(it.id);
}

void MoveSelection(int step) {
    if (tracking.levels.empty()) return;
    Level& l = tracking.levels.back();
    Menu* m = GetMenuObj(l.menu);
    if (!m || m->items.empty()) return;
    int n = int(m->items.size());
    int i = l.selected < 0 && step < 0 ? 0 : l.selected;
    for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        if (!(m->items[i].flags & MF_SEPARATOR)) break;
    }
    l.selected = i;
    PaintPopup(l.popup);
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

// The bar item `step` away from the open one that has a popup; the system
// menu sits before the first item.
int NeighbourBarItem(int step) {
    Window* w = GetWnd(tracking.bar_window);
    Menu* bar = w ? GetMenuObj(w->menu) : nullptr;
    const bool has_sys = w && (w->style & WS_SYSMENU);
    std::vector<int> stops;
    if (has_sys) stops.push_back(SWITCH_TO_SYSTEM);
    if (bar)
        for (size_t i = 0; i < bar->items.size(); ++i)
            if ((bar->items[i].flags & MF_POPUP) && !(bar->items[i].flags & MF_SEPARATOR))
                stops.push_back(int(i));
    if (stops.size() < 2) return NO_SWITCH;
    int here = tracking.system ? SWITCH_TO_SYSTEM : tracking.bar_index;
    auto it = std::find(stops.begin(), stops.end(), here);
    int pos = it == stops.end() ? 0 : int(it - stops.begin());
    int n = int(stops.size());
    return stops[size_t(((pos + step) % n + n) % n)];
}

void TrackKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    if (tracking.levels.empty()) return;
    Level& l = tracking.levels.back();
    switch (msg.wParam) {
        case VK_ESCAPE:
            if (tracking.levels.size() > 1)
                CloseLevelsAbove(tracking.levels.size() - 1);
            else
                EndLoop(0);
            return;
        case VK_MENU:
        case VK_F10:
            EndLoop(0);
            return;
        case VK_UP:
            MoveSelection(-1);
            return;
        case VK_DOWN:
            MoveSelection(1);
            return;
        case VK_RETURN:
            Activate(l.selected, true);
            return;
        case VK_RIGHT:
            if (OpenSelectedCascade(true)) return;
            if (tracking.bar_window) {
                int next = NeighbourBarItem(1);
                if (next != NO_SWITCH) SwitchTo(next);
            }
            return;
        case VK_LEFT:
            if (tracking.levels.size() > 1) {
                CloseLevelsAbove(tracking.levels.size() - 1);
                return;
            }
            if (tracking.bar_window) {
                int prev = NeighbourBarItem(-1);
                if (prev != NO_SWITCH) SwitchTo(prev);
            }
            return;
    }
    Menu* m = GetMenuObj(l.menu);
    if (!m) return;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (MnemonicOf(m->items[i].text) == int(msg.wParam)) {
            Activate(int(i), true);
            return;
        }
}

bool InRect(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The bar item under a screen point of the window whose bar is tracked, -1
// for none; `on_bar` says whether the point is on the bar at all.
int BarItemAt(POINT screen, bool* on_bar);

// The mouse while a menu is open: hovering selects (and opens cascades),
// releasing on a command chooses it, pressing outside every menu cancels.
void TrackMouse(const MSG& msg) {
    const UINT m = msg.message;
    const bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
                      m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN || m == WM_NCMBUTTONDOWN;
    const bool up = m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_NCLBUTTONUP || m == WM_NCRBUTTONUP;
    POINT p = msg.pt;
    for (size_t k = tracking.levels.size(); k-- > 0;) {
        Level& l = tracking.levels[k];
        RECT r;
        GetWindowRect(l.popup, &r);
        if (!InRect(r, p)) continue;
        Window* w = GetWnd(l.popup);
        Menu* menu = GetMenuObj(l.menu);
        if (!w || !menu) return;
        POINT o = ClientScreenOrigin(w);
        int i = PopupItemAt(menu, p.y - o.y);
        // Another item closes the cascades beyond this level; the same item
        // keeps the cascade it opened.
        if (i != l.selected) Select(k, i);
        if (i < 0) return;
        const MenuItem& it = menu->items[size_t(i)];
        if ((it.flags & MF_POPUP) && !IsGreyed(it)) {
            if (tracking.levels.size() == k + 1) OpenSelectedCascade(false);
        } else if (up) {
            Activate(i, false);
        }
        return;
    }
    if (tracking.bar_window) {
        bool on_bar = false;
        int i = BarItemAt(p, &on_bar);
        if (on_bar) {
            if (i >= 0 && i != tracking.bar_index)
                SwitchTo(i);
            else if (down && i == tracking.bar_index)
                EndLoop(0);
            return;
        }
    }
    if (down) EndLoop(0);
}

bool IsMouseMessage(UINT m) {
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

// The nested loop while menus are open; returns the chosen command, 0 for
// none (cancelled or switching).
UINT RunMenuLoop() {
    HWND first = tracking.levels.empty() ? 0 : tracking.levels[0].popup;
    HWND old_capture = SetCapture(first);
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
        if (IsMouseMessage(msg.message)) {
            TrackMouse(msg);
            continue;
        }
        DispatchMessage(&msg);
    }
    LeaveModal();
    UINT result = tracking.done ? tracking.result : 0;
    if (GetCapture() == first) SetCapture(GetWnd(old_capture) ? old_capture : 0);
    CloseLevelsAbove(0);
    return result;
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

// Where the menu bar of a window starts on the screen, and its width.
POINT BarScreenOrigin(const Window* w, int* width) {
    NonClient nc = NonClientOf(w);
    POINT o = WindowScreenOrigin(w);
    *width = (w->rect.right - w->rect.left) - 2 * nc.frame;
    return {o.x + nc.frame, o.y + nc.frame + nc.caption};
}

int BarItemAt(POINT screen, bool* on_bar) {
    *on_bar = false;
    Window* w = GetWnd(tracking.bar_window);
    Menu* bar = w ? GetMenuObj(w->menu) : nullptr;
    if (!bar) return -1;
    int width;
    POINT o = BarScreenOrigin(w, &width);
    POINT p{screen.x - o.x, screen.y - o.y};
    const int height = MenuBarHeight(w->menu, width);
    if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= height) return -1;
    *on_bar = true;
    for (const BarSlot& slot : LayoutMenuBar(bar, width))
        if (InRect(slot.r, p)) return (bar->items[slot.index].flags & MF_POPUP) ? slot.index : -1;
    return -1;
}

void SetBarHighlight(int index) {
    if (tracking.bar_index == index) return;
    tracking.bar_index = index;
    if (tracking.bar_window) PaintNonClient(tracking.bar_window);
}

// Opens the first level and runs the loop. `init_menu` gets WM_INITMENU when
// the loop is the first of its session.
UINT TrackFrom(HMENU menu, int popup_index, int x, int y, UINT flags, bool select_first) {
    if (!OpenLevel(menu, popup_index, x, y, -1, flags)) return 0;
    if (select_first) {
        Level& l = tracking.levels.back();
        l.selected = FirstSelectable(GetMenuObj(l.menu));
        PaintPopup(l.popup);
    }
    return RunMenuLoop();
}

void PostChoice(HWND owner, bool system, UINT id) {
    if (id && GetWnd(owner)) PostMessage(owner, system ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
}

// Menu mode of a top-level window: the system menu (`index` -1) or a popup
// of its menu bar, moving between them as Left/Right or the mouse ask.
void TrackBarSession(HWND top, int index, bool keyboard) {
    Window* w = GetWnd(top);
    if (!w || tracking.active) return;
    tracking = Tracking{};
    tracking.active = true;
    tracking.owner = top;
    tracking.bar_window = top;
    HMENU init = index == SWITCH_TO_SYSTEM ? GetSystemMenu(top, FALSE) : w->menu;
    SendMessage(top, WM_INITMENU, init, 0);
    UINT result = 0;
    bool system = false;
    while (GetWnd(top)) {
        w = GetWnd(top);
        Menu* bar = GetMenuObj(w->menu);
        tracking.done = false;
        tracking.result = 0;
        tracking.switch_to = NO_SWITCH;
        int width;
        POINT o = BarScreenOrigin(w, &width);
        if (index == SWITCH_TO_SYSTEM) {
            if (!(w->style & WS_SYSMENU)) break;
            UpdateSystemMenuStates(top);
            tracking.system = true;
            SetBarHighlight(-1);
            result = TrackFrom(GetSystemMenu(top, FALSE), 0, o.x, o.y, 0, keyboard);
        } else {
            tracking.system = false;
            const BarSlot* found = nullptr;
            std::vector<BarSlot> slots = bar ? LayoutMenuBar(bar, width) : std::vector<BarSlot>{};
            for (const BarSlot& slot : slots)
                if (slot.index == index) found = &slot;
            if (!found || !(bar->items[size_t(index)].flags & MF_POPUP)) break;
            SetBarHighlight(index);
            result = TrackFrom(bar->items[size_t(index)].popup, index, o.x + found->r.left,
                               o.y + found->r.bottom, 0, keyboard);
        }
        system = tracking.system;
        if (tracking.switch_to == NO_SWITCH) break;
        index = tracking.switch_to;
    }
    SetBarHighlight(-1);
    tracking = Tracking{};
    PostChoice(top, system, result);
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
    const int open = tracking.active && tracking.bar_window == w->hwnd ? tracking.bar_index : -1;
    for (const BarSlot& slot : LayoutMenuBar(m, bar.right - bar.left)) {
        const MenuItem& it = m->items[slot.index];
        const bool lit = slot.index == open;
        uint32_t fg = SysColorRgb(IsGreyed(it) ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        if (lit) {
            RECT r{bar.left + slot.r.left, bar.top + slot.r.top, bar.left + slot.r.right,
                   std::min(bar.top + slot.r.bottom, bar.bottom - 1)};
            FillRgb(s, r, SysColorRgb(COLOR_HIGHLIGHT), text_clip);
        }
        DrawMnemonicText(s, bar.left + slot.r.left + BAR_PAD, bar.top + slot.r.top + 1, it.text.c_str(),
                         int(it.text.size()), fg, text_clip);
    }
}

const char* PopupMenuClassName() {
    return "Win16PopupMenu";
}

// The popup windows only paint: the menu loop takes their input.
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
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

HMENU TrackedPopupMenu() {
    return tracking.active && !tracking.levels.empty() ? tracking.levels[0].menu : 0;
}

int OpenMenuBarItem(HWND top) {
    return tracking.active && tracking.bar_window == top ? tracking.bar_index : -1;
}

std::vector<HMENU> OpenMenus() {
    std::vector<HMENU> open;
    for (const Level& l : tracking.levels) open.push_back(l.menu);
    return open;
}

void EndTrackedPopup(UINT id) {
    EndLoop(id);
}

MenuChoice ChooseTrackedItem(UINT id) {
    if (!tracking.active || tracking.levels.empty()) return MenuChoice::NoMenu;
    HMENU root = tracking.levels[0].menu;
    std::vector<MenuPathStep> path;
    if (!FindMenuCommand(root, id, &path)) return MenuChoice::NoSuchItem;
    if (!InitPath(tracking.owner, root, path, tracking.system)) return MenuChoice::NoMenu;
    path.clear();
    if (!FindMenuCommand(root, id, &path)) return MenuChoice::NoSuchItem;
    const MenuItem& it = GetMenuObj(path.back().menu)->items[path.back().index];
    if (IsGreyed(it)) return MenuChoice::Greyed;
    EndLoop(id);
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

void TrackMenuBarAt(HWND top, POINT screen) {
    Window* w = GetWnd(top);
    Menu* bar = w ? GetMenuObj(w->menu) : nullptr;
    if (!bar || tracking.active) return;
    int width;
    POINT o = BarScreenOrigin(w, &width);
    for (const BarSlot& slot : LayoutMenuBar(bar, width)) {
        if (!InRect(slot.r, {screen.x - o.x, screen.y - o.y})) continue;
        const MenuItem& it = bar->items[slot.index];
        if (it.flags & MF_POPUP) {
            TrackBarSession(top, slot.index, false);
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
    int width;
    BarScreenOrigin(w, &width);
    for (const BarSlot& slot : LayoutMenuBar(bar, width)) {
        const MenuItem& it = bar->items[slot.index];
        if (MnemonicOf(it.text) != ch) continue;
        if (it.flags & MF_POPUP) {
            TrackBarSession(top, slot.index, true);
        } else {
            SendMessage(top, WM_INITMENU, w->menu, 0);
            if (!IsGreyed(it)) PostMessage(top, WM_COMMAND, it.id, 0);
        }
        return true;
    }
    return false;
}

bool TrackFirstMenuBarItem(HWND top) {
    Window* w = GetWnd(top);
    Menu* bar = w ? GetMenuObj(w->menu) : nullptr;
    if (!bar) {
        if (!w || !(w->style & WS_SYSMENU)) return false;
        TrackBarSession(top, SWITCH_TO_SYSTEM, true);
        return true;
    }
    for (size_t i = 0; i < bar->items.size(); ++i)
        if (bar->items[i].flags & MF_POPUP) {
            TrackBarSession(top, int(i), true);
            return true;
        }
    return false;
}

void TrackSystemMenu(HWND top, bool keyboard) {
    Window* w = GetWnd(top);
    if (!w || !(w->style & WS_SYSMENU)) return;
    TrackBarSession(top, SWITCH_TO_SYSTEM, keyboard);
}

}  // namespace win16

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    using namespace win16;
    if (!GetMenuObj(menu) || !GetWnd(owner) || tracking.active) return FALSE;
    tracking = Tracking{};
    tracking.active = true;
    tracking.owner = owner;
    SendMessage(owner, WM_INITMENU, menu, 0);
    UINT result = GetWnd(owner) && tracking.active ? TrackFrom(menu, 0, x, y, flags, false) : 0;
    const bool opened = GetWnd(owner) != nullptr;
    tracking = Tracking{};
    PostChoice(owner, false, result);
    return opened ? TRUE : FALSE;
}
