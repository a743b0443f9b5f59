// DragObject: the drag loop of an object dragged out of a window. The mouse
// is captured by `from`, the cursor shows the object while the button is
// held, and the loop ends when the button comes up (a drop when a window is
// under the cursor) or Escape is pressed, another button is pressed or the
// capture is taken away (no drop). Messages other than input are dispatched
// as usual, so windows keep painting. Over a window of another program the
// driver takes part (XDND on x11): the drop there is the WM_DROPFILES the
// program posts to the desktop window, which hands the files on.
#include "user/user_internal.h"
#include "driver/driver.h"
#include "dosfile.h"
#include "trace.h"

#include <unistd.h>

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
            Driver().drag_motion();
            SetCursor(cursor);
            return DragEnd::Going;
    }
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
        return DragEnd::Going;  // the input belongs to the drag
    DispatchMessage(&m);
    return GetCapture() == from ? DragEnd::Going : DragEnd::Cancelled;
}

// The send depth at which the last drag ended over another program's window.
int drag_out_depth = 0;

}  // namespace

bool DragEndedOnOtherProgram = false;

void SettleDragOut() {
    if (!DragEndedOnOtherProgram || SendDepth() >= drag_out_depth) return;
    // The code that called DragObject has returned and nothing it posted is
    // left: no files are coming (the extraction failed), so the other
    // program is told the drag left instead of waiting for a drop.
    DragEndedOnOtherProgram = false;
    TraceEvent("drop out abandoned: no files were dropped");
    Driver().drag_cancel();
}

LRESULT CALLBACK DesktopWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_DROPFILES) return DefWindowProc(wnd, msg, wp, lp);
    HDROP drop = HDROP(wp);
    std::vector<std::string> hosts;
    UINT n = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < n; i++) {
        char dos[260];
        std::string host;
        DragQueryFile(drop, i, dos, sizeof dos);
        // Only files that are there: an entry whose extraction failed is not offered.
        if (DosToHostPath(dos, host) && access(host.c_str(), F_OK) == 0) hosts.push_back(host);
    }
    DragFinish(drop);
    if (!DragEndedOnOtherProgram) {
        TraceEvent("drop on the desktop: no program takes it");
        return 0;
    }
    DragEndedOnOtherProgram = false;
    bool taken = !hosts.empty() && Driver().drop_out(hosts);
    if (hosts.empty()) Driver().drag_cancel();
    TraceEvent("drop out " + std::to_string(hosts.size()) + (taken ? " taken" : " refused"));
    return 0;
}

}  // namespace win16

using namespace win16;

DWORD WINAPI DragObject(HWND, HWND from, UINT, DWORD, HCURSOR cursor) {
    if (!IsWindow(from)) return 0;
    if (DragEndedOnOtherProgram) Driver().drag_cancel();
    DragEndedOnOtherProgram = false;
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
    const bool other_program = end == DragEnd::Dropped && Driver().drag_motion();
    if (!other_program) Driver().drag_cancel();
    if (end != DragEnd::Dropped) {
        TraceEvent("drag cancelled");
        return 0;
    }
    DWORD at = GetMessagePos();
    POINT point{short(LOWORD(at)), short(HIWORD(at))};
    HWND under = WindowFromPoint(point);
    if (!under && other_program) {
        DragEndedOnOtherProgram = true;
        drag_out_depth = SendDepth();
        under = DesktopHandle();
    }
    TraceEvent("drag released " + std::to_string(point.x) + " " + std::to_string(point.y) +
               (under == DesktopHandle() ? " on another program"
                : under                  ? ""
                                         : " on no window"));
    return under ? 1 : 0;
}
