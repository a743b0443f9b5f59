// Window geometry: the non-client edges, rectangles and coordinates,
// ShowWindow, MoveWindow and SetWindowPos, hit testing, enabling.
//
// Non-client layout of a window, outside in: the frame (SM_CXFRAME with
// WS_THICKFRAME, SM_CXDLGFRAME for a dialog frame, 1 for WS_BORDER), the
// caption (SM_CYCAPTION, its bottom line included), the menu bar of a
// top-level window (SM_CYMENU, its bottom line included), and the scroll
// bars of WS_VSCROLL / WS_HSCROLL along the right and bottom edges.
#include "user/user_internal.h"
#include "driver/driver.h"

#include <algorithm>

namespace win16 {
namespace {

constexpr int ICON_SIZE = 36;

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

POINT ClientSizeOf(const Window* w) {
    RECT c = ClientInWindow(w);
    return {c.right - c.left, c.bottom - c.top};
}

void ShowState(Window* w, bool visible) {
    HWND h = w->hwnd;
    if (visible) {
        w->style |= WS_VISIBLE;
        if (!w->parent) Driver().show_window(h, true);
        PaintNonClient(h);
        InvalidateWindowArea(h, nullptr, true, true);
    } else {
        w->style &= ~DWORD(WS_VISIBLE);
        if (w->parent) {
            RECT r = w->rect;
            InvalidateWindowArea(w->parent, &r, true, true);
        } else {
            Driver().show_window(h, false);
        }
    }
}

// Applies a minimise / maximise / restore and sends WM_SIZE with its kind.
void ChangeSizeState(Window* w, int kind) {
    HWND h = w->hwnd;
    if (!w->minimized && !w->maximized) w->normal_rect = w->rect;
    RECT r = w->normal_rect;
    w->minimized = kind == SIZE_MINIMIZED;
    w->maximized = kind == SIZE_MAXIMIZED;
    w->style &= ~DWORD(WS_MINIMIZE | WS_MAXIMIZE);
    if (kind == SIZE_MINIMIZED) {
        w->style |= WS_MINIMIZE;
        r = {8, SCREEN_HEIGHT - ICON_SIZE - 8, 8 + ICON_SIZE, SCREEN_HEIGHT - 8};
    } else if (kind == SIZE_MAXIMIZED) {
        w->style |= WS_MAXIMIZE;
        NonClient nc = NonClientOf(w);
        r = {-nc.frame, -nc.frame, SCREEN_WIDTH + nc.frame, SCREEN_HEIGHT + nc.frame};
    }
    RECT old = w->rect;
    w->rect = r;
    if (!w->parent && w->surface) {
        FitSurface(w);
        Driver().move_window(h, r);
    }
    if (w->style & WS_VISIBLE) {
        PaintNonClient(h);
        InvalidateWindowArea(h, nullptr, true, true);
    }
    UpdateSystemMenuStates(h);
    POINT size = ClientSizeOf(w);
    if (kind == SIZE_MINIMIZED) size = {0, 0};
    SendMessage(h, WM_SIZE, WPARAM(kind), MAKELPARAM(size.x, size.y));
    if ((w = GetWnd(h)) && (old.left != r.left || old.top != r.top)) {
        POINT o = ClientScreenOrigin(w);
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    }
}

HWND DeepestChildAt(HWND parent, POINT screen, bool skip_disabled) {
    Window* p = GetWnd(parent);
    if (!p) return 0;
    POINT origin = ClientScreenOrigin(p);
    POINT local{screen.x - origin.x, screen.y - origin.y};
    RECT client = ClientInWindow(p);
    if (local.x < 0 || local.y < 0 || local.x >= client.right - client.left ||
        local.y >= client.bottom - client.top)
        return parent;
    for (HWND k : p->children) {
        Window* c = GetWnd(k);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        if (skip_disabled && (c->style & WS_DISABLED)) continue;
        if (Contains(c->rect, local)) return DeepestChildAt(k, screen, skip_disabled);
    }
    return parent;
}

}  // namespace

NonClient NonClientOf(const Window* w) {
    NonClient nc;
    if (!w || (w->flags & WF_DESKTOP)) return nc;
    if (w->minimized) return nc;
    const DWORD s = w->style;
    if (s & WS_THICKFRAME)
        nc.frame = GetSystemMetrics(SM_CXFRAME);
    else if ((s & WS_CAPTION) == WS_DLGFRAME || (w->exstyle & WS_EX_DLGMODALFRAME))
        nc.frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (s & WS_BORDER)
        nc.frame = GetSystemMetrics(SM_CXBORDER);
    if ((s & WS_CAPTION) == WS_CAPTION) nc.caption = GetSystemMetrics(SM_CYCAPTION);
    if (!w->parent && w->menu)
        nc.menu_bar = MenuBarHeight(w->menu, (w->rect.right - w->rect.left) - 2 * nc.frame);
    if (StandardScrollBarShown(w, SB_VERT)) nc.vscroll = GetSystemMetrics(SM_CXVSCROLL);
    if (StandardScrollBarShown(w, SB_HORZ)) nc.hscroll = GetSystemMetrics(SM_CYHSCROLL);
    nc.left = nc.frame;
    nc.top = nc.frame + nc.caption + nc.menu_bar;
    nc.right = nc.frame + nc.vscroll;
    nc.bottom = nc.frame + nc.hscroll;
    return nc;
}

RECT ClientInWindow(const Window* w) {
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    NonClient nc = NonClientOf(w);
    RECT r{nc.left, nc.top, width - nc.right, height - nc.bottom};
    if (w->minimized) r = {0, 0, 0, 0};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

POINT WindowScreenOrigin(const Window* w) {
    if (!w->parent) return {w->rect.left, w->rect.top};
    POINT p = ClientScreenOrigin(GetWnd(w->parent));
    return {p.x + w->rect.left, p.y + w->rect.top};
}

POINT ClientScreenOrigin(const Window* w) {
    if (!w) return {0, 0};
    POINT o = WindowScreenOrigin(w);
    RECT c = ClientInWindow(w);
    return {o.x + c.left, o.y + c.top};
}

POINT ClientSurfaceOrigin(const Window* w) {
    RECT c = ClientInWindow(w);
    if (!w->parent) return {c.left, c.top};
    POINT p = ClientSurfaceOrigin(GetWnd(w->parent));
    return {p.x + w->rect.left + c.left, p.y + w->rect.top + c.top};
}

RECT ClientSurfaceClip(const Window* w) {
    POINT o = ClientSurfaceOrigin(w);
    RECT c = ClientInWindow(w);
    RECT r{o.x, o.y, o.x + (c.right - c.left), o.y + (c.bottom - c.top)};
    if (w->parent) r = Intersect(r, ClientSurfaceClip(GetWnd(w->parent)));
    return r;
}

void FitSurface(Window* w) {
    if (!w->surface) return;
    w->surface->Resize(std::clamp(w->rect.right - w->rect.left, 1, MAX_SURFACE),
                       std::clamp(w->rect.bottom - w->rect.top, 1, MAX_SURFACE));
}

HWND ChildAtScreenPoint(HWND top, POINT screen) {
    return DeepestChildAt(top, screen, false);
}

int NonClientHitTest(const Window* w, POINT screen) {
    POINT o = WindowScreenOrigin(w);
    POINT p{screen.x - o.x, screen.y - o.y};
    const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HTNOWHERE;
    RECT client = ClientInWindow(w);
    if (Contains(client, p)) return HTCLIENT;
    NonClient nc = NonClientOf(w);
    const int cap_top = nc.frame, cap_bottom = nc.frame + nc.caption;
    if (nc.caption && p.y >= cap_top && p.y < cap_bottom && p.x >= nc.frame && p.x < width - nc.frame) {
        const int box = nc.caption - 1;
        if ((w->style & WS_SYSMENU) && p.x < nc.frame + box) return HTSYSMENU;
        int right = width - nc.frame;
        if (w->style & WS_MAXIMIZEBOX) {
            if (p.x >= right - box) return HTMAXBUTTON;
            right -= box;
        }
        if ((w->style & WS_MINIMIZEBOX) && p.x >= right - box) return HTMINBUTTON;
        return HTCAPTION;
    }
    if (nc.menu_bar && p.y >= cap_bottom && p.y < cap_bottom + nc.menu_bar) return HTMENU;
    if (nc.vscroll && p.x >= client.right && p.x < client.right + nc.vscroll) return HTVSCROLL;
    if (nc.hscroll && p.y >= client.bottom && p.y < client.bottom + nc.hscroll) return HTHSCROLL;
    return HTBORDER;
}

void SetWindowRectInternal(HWND wnd, const RECT& r, bool send_messages, bool repaint) {
    Window* w = GetWnd(wnd);
    if (!w) return;
    RECT old = w->rect;
    POINT old_client = ClientSizeOf(w);
    POINT old_origin = w->parent ? POINT{0, 0} : ClientScreenOrigin(w);
    RECT old_inwin = ClientInWindow(w);
    w->rect = r;
    if (!w->minimized && !w->maximized) w->normal_rect = r;
    bool sized = (old.right - old.left) != (r.right - r.left) || (old.bottom - old.top) != (r.bottom - r.top);
    bool moved = old.left != r.left || old.top != r.top;
    if (!sized && !moved) return;
    if (!w->parent && w->surface) {
        if (sized) FitSurface(w);
        Driver().move_window(wnd, r);
    }
    if (w->style & WS_VISIBLE) {
        if (w->parent) {
            if (repaint) InvalidateWindowArea(w->parent, &old, true, true);
            if (repaint || sized) {
                PaintNonClient(wnd);
                InvalidateWindowArea(wnd, nullptr, true, true);
            }
        } else if (sized || repaint) {
            PaintNonClient(wnd);
            InvalidateWindowArea(wnd, nullptr, true, true);
        }
    }
    if (!send_messages) return;
    POINT client = ClientSizeOf(w);
    if (client.x != old_client.x || client.y != old_client.y)
        SendMessage(wnd, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(client.x, client.y));
    if (!(w = GetWnd(wnd))) return;
    POINT origin;
    RECT inwin = ClientInWindow(w);
    if (w->parent)
        origin = {w->rect.left + inwin.left, w->rect.top + inwin.top};
    else
        origin = ClientScreenOrigin(w);
    if (moved || inwin.left != old_inwin.left || inwin.top != old_inwin.top ||
        (!w->parent && (origin.x != old_origin.x || origin.y != old_origin.y)))
        SendMessage(wnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

}  // namespace win16

using namespace win16;

BOOL WINAPI ShowWindow(HWND wnd, int cmd) {
    Window* w = GetWnd(wnd);
    if (!w || (w->flags & WF_DESKTOP)) return FALSE;
    const bool was_visible = (w->style & WS_VISIBLE) != 0;
    const bool top = !w->parent;
    if (cmd == SW_HIDE) {
        if (!was_visible) return FALSE;
        SendMessage(wnd, WM_SHOWWINDOW, FALSE, 0);
        if (!(w = GetWnd(wnd))) return TRUE;
        HWND focus = GetFocus();
        ShowState(w, false);
        if (focus == wnd || IsChild(wnd, focus)) SetFocus(w->parent ? w->parent : 0);
        if (top && GetActiveWindow() == wnd) ActivateAnotherThan(wnd);
        return TRUE;
    }
    if (!was_visible) {
        SendMessage(wnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = GetWnd(wnd))) return FALSE;
    }
    // A top-level window is told its size and place again the first time it is
    // shown, after its creator has made its children: programs lay out their
    // child windows on that WM_SIZE.
    const bool first_show = top && !(w->flags & WF_SHOWN_ONCE);
    w->flags |= WF_SHOWN_ONCE;
    bool size_sent = false;  // ChangeSizeState sends its own WM_SIZE
    bool activate = top && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                    cmd != SW_MINIMIZE;
    if (!was_visible) ShowState(w, true);
    switch (cmd) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            if (!w->minimized) {
                ChangeSizeState(w, SIZE_MINIMIZED);
                size_sent = true;
            }
            break;
        case SW_SHOWMAXIMIZED:
            if (!w->maximized) {
                ChangeSizeState(w, SIZE_MAXIMIZED);
                size_sent = true;
            }
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            if (w->minimized || w->maximized) {
                ChangeSizeState(w, SIZE_RESTORED);
                size_sent = true;
            }
            break;
        default:
            break;
    }
    if (!(w = GetWnd(wnd))) return was_visible;
    if (first_show && !size_sent) {
        POINT client = ClientSizeOf(w);
        SendMessage(wnd, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(client.x, client.y));
        if (!(w = GetWnd(wnd))) return was_visible;
        POINT origin = ClientScreenOrigin(w);
        SendMessage(wnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
        if (!(w = GetWnd(wnd))) return was_visible;
    }
    if (activate && AcceptsInput(wnd)) SetActiveWindow(wnd);
    if (cmd == SW_MINIMIZE && GetActiveWindow() == wnd) ActivateAnotherThan(wnd);
    return was_visible;
}

BOOL WINAPI IsWindowVisible(HWND wnd) {
    Window* w = GetWnd(wnd);
    return w && IsReallyVisible(w);
}

BOOL WINAPI IsIconic(HWND wnd) {
    Window* w = GetWnd(wnd);
    return w && w->minimized;
}

BOOL WINAPI IsZoomed(HWND wnd) {
    Window* w = GetWnd(wnd);
    return w && w->maximized;
}

BOOL WINAPI EnableWindow(HWND wnd, BOOL enable) {
    Window* w = GetWnd(wnd);
    if (!w) return FALSE;
    const BOOL was_disabled = (w->style & WS_DISABLED) != 0;
    if (bool(enable) == !was_disabled) return was_disabled;
    if (enable) {
        w->style &= ~DWORD(WS_DISABLED);
    } else {
        w->style |= WS_DISABLED;
        HWND focus = GetFocus();
        if (focus == wnd || IsChild(wnd, focus)) SetFocus(0);
        if (GetCapture() == wnd) ReleaseCapture();
    }
    SendMessage(wnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

BOOL WINAPI IsWindowEnabled(HWND wnd) {
    Window* w = GetWnd(wnd);
    return w && !(w->style & WS_DISABLED);
}

void WINAPI MoveWindow(HWND wnd, int x, int y, int cx, int cy, BOOL repaint) {
    if (!GetWnd(wnd)) return;
    SetWindowRectInternal(wnd, {x, y, x + std::max(cx, 0), y + std::max(cy, 0)}, true, repaint);
}

BOOL WINAPI SetWindowPos(HWND wnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = GetWnd(wnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (flags & SWP_NOMOVE) {
        x = r.left;
        y = r.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = r.right - r.left;
        cy = r.bottom - r.top;
    }
    SetWindowRectInternal(wnd, {x, y, x + std::max(cx, 0), y + std::max(cy, 0)}, true,
                          !(flags & SWP_NOREDRAW));
    if (!GetWnd(wnd)) return TRUE;
    if (!(flags & SWP_NOZORDER) && !w->parent && after == 0) BringToTop(wnd);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(wnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(wnd, SW_HIDE);
    return TRUE;
}

void WINAPI GetWindowRect(HWND wnd, RECT* r) {
    if (!r) return;
    Window* w = GetWnd(wnd ? wnd : DesktopHandle());
    if (!w) {
        *r = {0, 0, 0, 0};
        return;
    }
    POINT o = WindowScreenOrigin(w);
    *r = {o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

void WINAPI GetClientRect(HWND wnd, RECT* r) {
    if (!r) return;
    Window* w = GetWnd(wnd ? wnd : DesktopHandle());
    if (!w) {
        *r = {0, 0, 0, 0};
        return;
    }
    POINT s = ClientSizeOf(w);
    *r = {0, 0, s.x, s.y};
}

void WINAPI ClientToScreen(HWND wnd, POINT* p) {
    Window* w = GetWnd(wnd);
    if (!w || !p) return;
    POINT o = ClientScreenOrigin(w);
    p->x += o.x;
    p->y += o.y;
}

void WINAPI ScreenToClient(HWND wnd, POINT* p) {
    Window* w = GetWnd(wnd);
    if (!w || !p) return;
    POINT o = ClientScreenOrigin(w);
    p->x -= o.x;
    p->y -= o.y;
}

HWND WINAPI WindowFromPoint(POINT p) {
    for (HWND h : TopLevelWindows()) {
        Window* w = GetWnd(h);
        if (!w || !(w->style & WS_VISIBLE) || (w->flags & WF_DESKTOP)) continue;
        if (!Contains(w->rect, p)) continue;
        return DeepestChildAt(h, p, true);
    }
    return DragEndedOnOtherProgram ? DesktopHandle() : 0;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT p) {
    Window* w = GetWnd(parent);
    if (!w) return 0;
    RECT c = ClientInWindow(w);
    if (p.x < 0 || p.y < 0 || p.x >= c.right - c.left || p.y >= c.bottom - c.top) return 0;
    for (HWND k : w->children) {
        Window* kw = GetWnd(k);
        if (kw && Contains(kw->rect, p)) return k;
    }
    return parent;
}
