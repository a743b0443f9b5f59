// Focus, capture and activation.
// Activation sends WM_ACTIVATE(WA_INACTIVE) to the window losing it and then
// WM_ACTIVATE(WA_ACTIVE) to the one gaining it (lParam: the other window);
// DefWindowProc then gives the newly active window the focus. Focus changes
// send WM_KILLFOCUS to the old focus and then WM_SETFOCUS to the new.
#include "user/user_internal.h"
#include "driver/driver.h"

namespace win16 {
namespace {

HWND focus = 0;
HWND active = 0;
HWND capture = 0;

bool InTree(HWND root, HWND wnd) {
    return wnd && (wnd == root || IsChild(root, wnd));
}

void ActivateWindow(HWND wnd) {
    if (wnd == active) return;
    HWND old = active;
    active = wnd;
    if (wnd) BringToTop(wnd);
    if (Window* o = GetWnd(old)) {
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(wnd, o->minimized ? 1 : 0));
        PaintNonClient(old);
    }
    if (active != wnd) return;  // the old window's handler moved activation elsewhere
    if (Window* n = GetWnd(wnd)) {
        SendMessage(wnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, n->minimized ? 1 : 0));
        PaintNonClient(wnd);
    }
    if (focus && !InTree(active, focus)) SetFocus(0);
}

}  // namespace

void ActivateAnotherThan(HWND wnd) {
    Window* w = GetWnd(wnd);
    HWND next = 0;
    if (w && w->owner) {
        Window* o = GetWnd(w->owner);
        if (o && !o->destroying && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) next = w->owner;
    }
    if (!next) {
        for (HWND h : TopLevelWindows()) {
            Window* c = GetWnd(h);
            if (h == wnd || !c || c->destroying || (c->flags & (WF_DESKTOP | WF_POPUPMENU))) continue;
            if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || c->owner == wnd) continue;
            next = h;
            break;
        }
    }
    ActivateWindow(next);
}

void FocusWindowDestroyed(HWND wnd) {
    Window* w = GetWnd(wnd);
    if (!w) return;
    if (!w->parent && active == wnd) ActivateAnotherThan(wnd);
    if (active == wnd) active = 0;
    if (InTree(wnd, focus)) {
        if (w->parent && GetWnd(w->parent) && !GetWnd(w->parent)->destroying)
            SetFocus(w->parent);
        else
            SetFocus(0);
    }
    if (InTree(wnd, focus)) focus = 0;
    if (InTree(wnd, capture)) capture = 0;
}

void ResetFocusState() {
    focus = active = capture = 0;
}

}  // namespace win16

using namespace win16;

HWND WINAPI SetFocus(HWND wnd) {
    if (wnd && !GetWnd(wnd)) return 0;
    HWND old = focus;
    if (wnd == focus) return old;
    if (wnd) {
        HWND top = TopLevelOf(wnd);
        if (top != active) ActivateWindow(top);
        if (focus == wnd) return old;
    }
    HWND prev = focus;
    focus = wnd;
    if (prev && GetWnd(prev)) SendMessage(prev, WM_KILLFOCUS, wnd, 0);
    if (wnd && focus == wnd && GetWnd(wnd)) SendMessage(wnd, WM_SETFOCUS, prev, 0);
    return old;
}

HWND WINAPI GetFocus(void) {
    return GetWnd(focus) ? focus : 0;
}

HWND WINAPI SetCapture(HWND wnd) {
    HWND old = capture;
    capture = GetWnd(wnd) ? wnd : 0;
    if (TopLevelOf(capture) != TopLevelOf(old)) Driver().set_capture(TopLevelOf(capture));
    return old;
}

void WINAPI ReleaseCapture(void) {
    if (capture) Driver().set_capture(0);
    capture = 0;
}

HWND WINAPI GetCapture(void) {
    return GetWnd(capture) ? capture : 0;
}

HWND WINAPI GetActiveWindow(void) {
    return GetWnd(active) ? active : 0;
}

HWND WINAPI SetActiveWindow(HWND wnd) {
    HWND old = active;
    HWND top = TopLevelOf(wnd);
    if (!top) return 0;
    ActivateWindow(top);
    return old;
}
