// The SCROLLBAR control class: a bar (SBS_HORZ or SBS_VERT) with its range
// and position (SetScrollRange/SetScrollPos with SB_CTL), drawn and tracked
// like the standard bars; it tells its parent WM_HSCROLL/WM_VSCROLL with its
// own handle in the high word of lParam.
#include "user/controls/control_class.h"
#include "user/user_internal.h"

namespace win16 {
namespace {

bool Vertical(HWND wnd) {
    return (GetWindowLong(wnd, GWL_STYLE) & SBS_VERT) != 0;
}

void scrollbar_paint(HWND wnd) {
    PAINTSTRUCT ps;
    BeginPaint(wnd, &ps);
    EndPaint(wnd, &ps);
    Window* w = GetWnd(wnd);
    Window* top = w ? GetWnd(TopLevelOf(wnd)) : nullptr;
    if (!top || !top->surface) return;
    POINT o = ClientSurfaceOrigin(w);
    RECT clip = ClientSurfaceClip(w);
    RECT rc;
    GetClientRect(wnd, &rc);
    RECT r{o.x, o.y, o.x + rc.right, o.y + rc.bottom};
    PaintScrollBarInto(top->surface.get(), r, Vertical(wnd), w->scroll[SB_CTL], IsWindowEnabled(wnd), clip);
    PresentWindow(top->hwnd, &r);
}

void scrollbar_press(HWND wnd, LPARAM lp) {
    Window* w = GetWnd(wnd);
    if (!w) return;
    POINT o = ClientScreenOrigin(w);
    RECT rc;
    GetClientRect(wnd, &rc);
    RECT screen{o.x, o.y, o.x + rc.right, o.y + rc.bottom};
    POINT press{o.x + int16_t(LOWORD(lp)), o.y + int16_t(HIWORD(lp))};
    TrackScrollBar(wnd, SB_CTL, screen, Vertical(wnd), press, GetParent(wnd), wnd);
}

LRESULT CALLBACK ScrollBarProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT:
            scrollbar_paint(wnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            scrollbar_press(wnd, lp);
            return 0;
        case WM_ENABLE:
            InvalidateRect(wnd, nullptr, FALSE);
            return 0;
        default:
            return DefWindowProc(wnd, msg, wp, lp);
    }
}

}  // namespace

const ControlClassDescriptor kScrollBarClass = {
    "SCROLLBAR", CS_DBLCLKS, ScrollBarProc, int(sizeof(LONG)), IDC_ARROW, -1,
};

}  // namespace win16
