// The system menu's Move and Size: a nested loop in which the arrow keys
// move the window (Move) or its edges (Size: Left/Right the right edge,
// Up/Down the bottom one) by 8 pixels, the mouse moves it as well, Enter or
// a click keeps the new place and Escape puts the window back.
#include "user/user_internal.h"

#include <algorithm>

namespace win16 {
namespace {

constexpr int STEP = 8;

RECT Moved(const RECT& r, int dx, int dy, bool size) {
    if (!size) return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    const int min_w = GetSystemMetrics(SM_CXMIN), min_h = GetSystemMetrics(SM_CYMIN);
    return {r.left, r.top, std::max(r.left + min_w, r.right + dx), std::max(r.top + min_h, r.bottom + dy)};
}

void Place(HWND wnd, const RECT& r) {
    SetWindowPos(wnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(wnd);
}

}  // namespace

void MoveOrSizeByKeyboard(HWND wnd, bool size) {
    Window* w = GetWnd(wnd);
    if (!w || w->parent || w->minimized || w->maximized) return;
    if (size && !(w->style & WS_THICKFRAME)) return;
    const RECT original = w->rect;
    RECT r = original;
    POINT last;
    GetCursorPos(&last);
    HWND old_capture = SetCapture(wnd);
    EnterModal();
    bool done = false, keep = true;
    MSG msg;
    while (!done && GetWnd(wnd)) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            keep = false;
            break;
        }
        int dx = 0, dy = 0;
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                switch (msg.wParam) {
                    case VK_LEFT:
                        dx = -STEP;
                        break;
                    case VK_RIGHT:
                        dx = STEP;
                        break;
                    case VK_UP:
                        dy = -STEP;
                        break;
                    case VK_DOWN:
                        dy = STEP;
                        break;
                    case VK_RETURN:
                        done = true;
                        break;
                    case VK_ESCAPE:
                        done = true, keep = false;
                        break;
                }
                break;
            case WM_MOUSEMOVE:
                dx = msg.pt.x - last.x;
                dy = msg.pt.y - last.y;
                last = msg.pt;
                break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
                done = true;
                break;
            default:
                if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) DispatchMessage(&msg);
                break;
        }
        if (dx || dy) {
            r = Moved(r, dx, dy, size);
            Place(wnd, r);
        }
    }
    LeaveModal();
    if (GetCapture() == wnd) SetCapture(GetWnd(old_capture) ? old_capture : 0);
    if (!keep && GetWnd(wnd)) Place(wnd, original);
}

}  // namespace win16
