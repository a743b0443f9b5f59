// Windows: the handle table, the window tree, CreateWindow and DestroyWindow.
//
// Creation sends, in order: WM_NCCREATE, WM_CREATE, then WM_SIZE and WM_MOVE
// with the first rectangle, WM_PARENTNOTIFY(WM_CREATE) to a child's parent,
// and the messages of ShowWindow when WS_VISIBLE was given.
// Destruction: WM_PARENTNOTIFY(WM_DESTROY) to the parent, owned windows are
// destroyed, the window is hidden and loses activation and focus, then
// WM_DESTROY goes to the window and then to its children (parent first), and
// WM_NCDESTROY to the children and then the window (children first).
#include "user/user_internal.h"
#include "user/handle_table.h"
#include "driver/driver.h"

#include <algorithm>

namespace win16 {
namespace {

HandleTable<Window>& Windows() {
    static HandleTable<Window> table(HWND_FIRST, HWND_LAST);
    return table;
}

std::vector<HWND> toplevels;       // z-order, top first
std::vector<HWND> creation_order;  // top-level windows, oldest first
HWND desktop = 0;
int cascade_index = 0;

void Unlink(Window* w) {
    if (w->parent) {
        if (Window* p = GetWnd(w->parent)) {
            auto& c = p->children;
            c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
        }
    } else {
        toplevels.erase(std::remove(toplevels.begin(), toplevels.end(), w->hwnd), toplevels.end());
        creation_order.erase(std::remove(creation_order.begin(), creation_order.end(), w->hwnd),
                             creation_order.end());
    }
}

// Position for a top-level window given CW_USEDEFAULT: cascade from (24,24).
void DefaultPlacement(int& x, int& y, int& w, int& h) {
    constexpr int step = 24;
    if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) {
        int k = cascade_index++ % 12;
        x = step + step * k;
        y = step + step * k;
    }
    if (w == CW_USEDEFAULT || h == CW_USEDEFAULT) {
        w = std::max(SCREEN_WIDTH * 3 / 4 - x / 2, 100);
        h = std::max(SCREEN_HEIGHT * 3 / 4 - y / 2, 60);
    }
}

void SendDestroyTree(HWND wnd) {
    if (!GetWnd(wnd)) return;
    SendMessage(wnd, WM_DESTROY, 0, 0);
    Window* w = GetWnd(wnd);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) {
        Window* kw = GetWnd(k);
        if (kw) {
            kw->destroying = true;
            SendDestroyTree(k);
        }
    }
}

void FreeTree(HWND wnd) {
    Window* w = GetWnd(wnd);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) FreeTree(k);
    w = GetWnd(wnd);
    if (!w) return;
    SendMessage(wnd, WM_NCDESTROY, 0, 0);
    w = GetWnd(wnd);
    if (!w) return;
    ForgetWindowMessages(wnd);
    FocusWindowDestroyed(wnd);
    DestroyWindowMenus(w);
    if (!w->parent && !(w->flags & WF_DESKTOP)) Driver().destroy_window(wnd);
    Unlink(w);
    Windows().Remove(wnd);
}

}  // namespace

Window* GetWnd(HWND wnd) {
    return Windows().Get(wnd);
}

bool IsTopLevel(const Window* w) {
    return w && !w->parent;
}

HWND TopLevelOf(HWND wnd) {
    Window* w = GetWnd(wnd);
    while (w && w->parent) w = GetWnd(w->parent);
    return w ? w->hwnd : 0;
}

const std::vector<HWND>& TopLevelWindows() {
    return toplevels;
}

// Owned windows stay above their owner, so they come along.
void BringToTop(HWND top) {
    auto it = std::find(toplevels.begin(), toplevels.end(), top);
    if (it == toplevels.end()) return;
    toplevels.erase(it);
    toplevels.insert(toplevels.begin(), top);
    std::vector<HWND> owned;
    for (HWND h : toplevels)
        if (Window* w = GetWnd(h); w && w->owner == top) owned.push_back(h);
    for (auto o = owned.rbegin(); o != owned.rend(); ++o) BringToTop(*o);
}

HWND DesktopHandle() {
    if (desktop && GetWnd(desktop)) return desktop;
    auto w = std::make_unique<Window>();
    w->flags = WF_INTERNAL | WF_DESKTOP;
    w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    w->proc = DesktopWindowProc;
    w->surface = std::make_unique<Surface>();
    w->surface->Resize(SCREEN_WIDTH, SCREEN_HEIGHT);
    Window* raw = w.get();
    desktop = Windows().Add(std::move(w));
    raw->hwnd = desktop;
    return desktop;
}

HWND MainWindow() {
    for (HWND h : creation_order) {
        Window* w = GetWnd(h);
        if (w && !w->owner && !(w->flags & WF_INTERNAL) && !w->destroying) return h;
    }
    return 0;
}

bool IsReallyVisible(const Window* w) {
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!w->parent) return true;
        w = GetWnd(w->parent);
    }
    return false;
}

bool AcceptsInput(HWND wnd) {
    for (Window* w = GetWnd(wnd); w; w = GetWnd(w->parent)) {
        if (w->style & WS_DISABLED) return false;
        if (!w->parent) break;
    }
    return GetWnd(wnd) != nullptr;
}

void DestroyAllWindows() {
    std::vector<HWND> all = toplevels;
    for (HWND h : all)
        if (GetWnd(h)) DestroyWindow(h);
    Windows().Clear();
    toplevels.clear();
    creation_order.clear();
    desktop = 0;
    cascade_index = 0;
}

}  // namespace win16

using namespace win16;

HWND WINAPI CreateWindow(LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int w, int h, HWND parent,
                         HMENU menu_or_id, HINSTANCE inst, void* param) {
    return CreateWindowEx(0, cls, title, style, x, y, w, h, parent, menu_or_id, inst, param);
}

HWND WINAPI CreateWindowEx(DWORD exstyle, LPCSTR cls_name, LPCSTR title, DWORD style, int x, int y, int cx,
                           int cy, HWND parent, HMENU menu_or_id, HINSTANCE inst, void* param) {
    EnsureUserStarted();
    WindowClass* cls = FindWindowClass(cls_name);
    if (!cls) return 0;
    const bool child = (style & WS_CHILD) != 0;
    if (parent == HWND_DESKTOP && child) return 0;
    if (parent && !GetWnd(parent)) return 0;

    auto win = std::make_unique<Window>();
    Window* w = win.get();
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->instance = inst;
    w->exstyle = exstyle;
    w->text = title ? title : "";
    w->extra.assign(size_t(cls->wc.cbWndExtra) + sizeof(LONG), 0);
    if (child) {
        w->parent = parent;
        w->id = WORD(uintptr_t(menu_or_id));
        w->style = style;
    } else {
        // A top-level window's "parent" is its owner (the owner's own top-level window).
        w->owner = parent ? TopLevelOf(parent) : 0;
        w->style = style;
        if (!(style & WS_POPUP)) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;  // overlapped windows
        if (x == CW_USEDEFAULT || y == CW_USEDEFAULT || cx == CW_USEDEFAULT || cy == CW_USEDEFAULT) {
            if (style & WS_POPUP) {
                if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) x = y = 0;
                if (cx == CW_USEDEFAULT || cy == CW_USEDEFAULT) cx = cy = 0;
            } else {
                DefaultPlacement(x, y, cx, cy);
            }
        }
    }
    w->style &= ~DWORD(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->rect = {x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    w->normal_rect = w->rect;

    HWND hwnd = Windows().Add(std::move(win));
    if (!hwnd) return 0;
    w->hwnd = hwnd;

    if (child) {
        GetWnd(parent)->children.push_back(hwnd);
    } else {
        toplevels.insert(toplevels.begin(), hwnd);
        creation_order.push_back(hwnd);
        if (menu_or_id) {
            w->menu = menu_or_id;
        } else if (!cls->menu_name.empty()) {
            w->menu = LoadMenu(cls->wc.hInstance, cls->menu_name.c_str());
        } else if (cls->wc.lpszMenuName) {
            w->menu = LoadMenu(cls->wc.hInstance, cls->wc.lpszMenuName);
        }
        if (Menu* m = GetMenuObj(w->menu)) m->owner_window = hwnd;
        w->surface = std::make_unique<Surface>();
        FitSurface(w);
        Driver().create_window(hwnd, w->surface.get(), w->rect, w->text.c_str());
    }

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = inst;
    cs.hMenu = menu_or_id;
    cs.hwndParent = parent;
    cs.cx = cx;
    cs.cy = cy;
    cs.x = x;
    cs.y = y;
    cs.style = LONG(style);
    cs.lpszName = title;
    cs.lpszClass = cls_name;
    cs.dwExStyle = exstyle;

    // WM_NCCREATE's answer is not used: procedures that know nothing of it
    // may return 0 for it, and creation goes on as they expect.
    SendMessage(hwnd, WM_NCCREATE, 0, LPARAM(&cs));
    if (!GetWnd(hwnd)) return 0;
    if (SendMessage(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        if (GetWnd(hwnd)) DestroyWindow(hwnd);
        return 0;
    }
    if (!(w = GetWnd(hwnd))) return 0;

    RECT client;
    GetClientRect(hwnd, &client);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (!(w = GetWnd(hwnd))) return 0;
    POINT origin{0, 0};
    if (child) {
        RECT inwin = ClientInWindow(w);
        origin = {w->rect.left + inwin.left, w->rect.top + inwin.top};
    } else {
        origin = ClientScreenOrigin(w);
    }
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (!(w = GetWnd(hwnd))) return 0;

    if (child && !(exstyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(hwnd, w->id));
    if (!GetWnd(hwnd)) return 0;

    if (style & WS_VISIBLE) {
        // Shown as it is made: the WM_SIZE just sent is its first-showing one.
        w->flags |= WF_SHOWN_ONCE;
        int cmd = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                  : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                          : SW_SHOW;
        ShowWindow(hwnd, cmd);
    } else if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        // Hidden but minimised/maximised: the state applies when shown.
        if (style & WS_MAXIMIZE) w->maximized = true;
    }
    return GetWnd(hwnd) ? hwnd : 0;
}

BOOL WINAPI DestroyWindow(HWND wnd) {
    Window* w = GetWnd(wnd);
    if (!w || w->destroying || (w->flags & WF_DESKTOP)) return FALSE;
    w->destroying = true;

    if (w->parent && !(w->exstyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(w->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(wnd, w->id));

    std::vector<HWND> owned;
    for (HWND h : creation_order)
        if (GetWnd(h) && GetWnd(h)->owner == wnd) owned.push_back(h);
    for (HWND h : owned) DestroyWindow(h);

    if (!(w = GetWnd(wnd))) return TRUE;
    if (w->style & WS_VISIBLE) {
        w->style &= ~DWORD(WS_VISIBLE);
        if (w->parent) {
            RECT r = w->rect;
            InvalidateWindowArea(w->parent, &r, true, false);
        } else {
            Driver().show_window(wnd, false);
        }
    }
    FocusWindowDestroyed(wnd);
    if (!GetWnd(wnd)) return TRUE;

    SendDestroyTree(wnd);
    FreeTree(wnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND wnd) {
    Window* w = GetWnd(wnd);
    return w && !(w->flags & WF_DESKTOP);
}

BOOL WINAPI IsChild(HWND parent, HWND wnd) {
    Window* w = GetWnd(wnd);
    while (w && w->parent) {
        if (w->parent == parent) return TRUE;
        w = GetWnd(w->parent);
    }
    return FALSE;
}

HWND WINAPI GetParent(HWND wnd) {
    Window* w = GetWnd(wnd);
    if (!w) return 0;
    return w->parent ? w->parent : w->owner;
}

HWND WINAPI SetParent(HWND wnd, HWND parent) {
    Window* w = GetWnd(wnd);
    if (!w || !w->parent || !GetWnd(parent) || parent == wnd || IsChild(wnd, parent)) return 0;
    HWND old = w->parent;
    Unlink(w);
    w->parent = parent;
    GetWnd(parent)->children.push_back(wnd);
    InvalidateWindowArea(old, nullptr, true, true);
    InvalidateWindowArea(parent, nullptr, true, true);
    return old;
}

HWND WINAPI GetWindow(HWND wnd, UINT rel) {
    Window* w = GetWnd(wnd);
    if (!w) return 0;
    if (rel == GW_OWNER) return w->owner;
    if (rel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    const std::vector<HWND>* siblings = &toplevels;
    if (w->parent) siblings = &GetWnd(w->parent)->children;
    if (siblings->empty()) return 0;
    auto it = std::find(siblings->begin(), siblings->end(), wnd);
    switch (rel) {
        case GW_HWNDFIRST:
            return siblings->front();
        case GW_HWNDLAST:
            return siblings->back();
        case GW_HWNDNEXT:
            return (it == siblings->end() || it + 1 == siblings->end()) ? 0 : *(it + 1);
        case GW_HWNDPREV:
            return (it == siblings->end() || it == siblings->begin()) ? 0 : *(it - 1);
    }
    return 0;
}

HWND WINAPI GetDesktopWindow(void) {
    EnsureUserStarted();
    return DesktopHandle();
}

HWND WINAPI FindWindow(LPCSTR cls, LPCSTR title) {
    WindowClass* c = cls ? FindWindowClass(cls) : nullptr;
    if (cls && !c) return 0;
    for (HWND h : toplevels) {
        Window* w = GetWnd(h);
        if (!w || (w->flags & WF_INTERNAL)) continue;
        if (c && w->cls != c) continue;
        if (title && w->text != title) continue;
        return h;
    }
    return 0;
}
