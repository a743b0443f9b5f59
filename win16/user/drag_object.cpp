// DragObject: the drag loop of an object dragged out of a window. The mouse
// is captured by `from`, the cursor shows the object while the button is
// held, and the loop ends when the button comes up (a drop when a window is
// under the cursor) or Escape is pressed, another button is pressed or the
// capture is taken away (no drop). Messages other than input are dispatched
// as usual, so windows keep painting.
#include "user/user_internal.h"
#include "trace.h"

#include <string>

namespace win16 {
namespace {

enum class DragEnd { Going, Dropped, Cancelled, Quit };

DragEnd Step(const MSG& m, HWND from, HCURSOR cursor) {
    switch (m.message) {
        case WM_LBUTTONUP:
            return DragEnd::Dropped;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return m.wParam == VK_ESCAPE ? DragEnd::Cancelled : DragEnd::Going;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_CANCELMODE:
            return DragEnd::Cancelled;
        case WM_MOUSEMOVE:
            SetCursor(cursor);
            return DragEnd::Going;
    }
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
        return DragEnd::Going;  // the input belongs to the drag
    DispatchMessage(&m);
    return GetCapture() == from ? DragEnd::Going : DragEnd::Cancelled;
}

}  // namespace
}  // namespace win16

using namespace win16;

DWORD WINAPI DragObject(HWND, HWND from, UINT, DWORD, HCURSOR cursor) {
    if (!IsWindow(from)) return 0;
    HWND old_capture = SetCapture(from);
    HCURSOR old_cursor = SetCursor(cursor);
    TraceEvent("drag " + (cursor ? CursorName(cursor) : std::string("-")));
    DragEnd end = DragEnd::Going;
    while (end == DragEnd::Going) {
        MSG m;
        if (!GetMessage(&m, 0, 0, 0)) {
            PostQuitMessage(int(m.wParam));
            end = DragEnd::Quit;
            break;
        }
        end = Step(m, from, cursor);
    }
    if (GetCapture() == from) ReleaseCapture();
    if (old_capture && IsWindow(old_capture) && old_capture != from) SetCapture(old_capture);
    SetCursor(old_cursor);
    if (end != DragEnd::Dropped) {
        TraceEvent("drag cancelled");
        return 0;
    }
    DWORD at = GetMessagePos();
    POINT point{short(LOWORD(at)), short(HIWORD(at))};
    HWND under = WindowFromPoint(point);
    TraceEvent("drag released " + std::to_string(point.x) + " " + std::to_string(point.y) +
               (under ? "" : " on no window"));
    return under ? 1 : 0;
}
