// The subclass procedure in front of ArchiveList: a right click opens the
// Command menu through the main window, Enter views the entry at the caret
// (Ctrl+Enter does nothing, and its character is dropped), files dropped on
// the list (it has WS_EX_ACCEPTFILES) are handed to the main window, whose
// WNDPROC is the one place that handles WM_DROPFILES, and a press on the
// selection can become a drag of the selected rows out of the list.
#include "app/shell.h"
#include "listing/listing.h"

constexpr UINT VIEW_NOTIFICATION_ID = ARCHIVE_LIST_ID;  // WM_COMMAND 60 with LBN_DBLCLK views

static LRESULT PassOn(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    return CallWindowProc(reinterpret_cast<FARPROC>(ArchiveListProc), wnd, msg, wp, lp);
}

static LRESULT OnReturn(HWND wnd) {
    if (GetKeyState(VK_CONTROL) < 0) {
        SwallowNextChar = 1;
        return 0;
    }
    SendMessage(MainWindow, WM_COMMAND, VIEW_NOTIFICATION_ID, MAKELPARAM(wnd, LBN_DBLCLK));
    return 0;
}

// The end of a press that stayed a click: the faked Ctrl is released and a
// press on the selection leaves only the pressed row selected.
static void EndPress() {
    if (CtrlFaked) {
        CtrlFaked = 0;
        SetFakedControl(false);
    }
    DragArmed = 0;
    ReleaseCapture();
    if (CollapsePending) {
        CollapsePending = 0;
        CollapseToCaret();
    }
}

static POINT PointOf(LPARAM lp) {
    return POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
}

static LRESULT OnMouseMove(HWND wnd, WPARAM wp, LPARAM lp) {
    if (!(wp & MK_LBUTTON)) return PassOn(wnd, WM_MOUSEMOVE, wp, lp);
    POINT point = PointOf(lp);
    if (HasMoved(point)) CollapsePending = 0;
    if (DragArmed && PassedDragThreshold(point)) {
        DragArmed = 0;
        ReleaseCapture();
        DragEntriesOut();
        // The list's own tracking of the press ends with a release at the press point.
        PostMessage(wnd, WM_LBUTTONUP, 0, MAKELPARAM(PressPoint.x, PressPoint.y));
        return 0;
    }
    return PassOn(wnd, WM_MOUSEMOVE, wp, lp);
}

// Posted while the list handles a press on one of several selected rows:
// when the cursor is still at the press point the press is a click.
static LRESULT OnPressCheck(HWND wnd, WPARAM wp, LPARAM lp) {
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(wnd, &cursor);
    if (HasMoved(cursor)) return 0;
    EndPress();
    return PassOn(wnd, PRESS_CHECK_MESSAGE, wp, lp);
}

LRESULT CALLBACK LISTBOX(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_DROPFILES:
            return SendMessage(MainWindow, WM_DROPFILES, wp, lp);
        case WM_RBUTTONDOWN:
            return SendMessage(MainWindow, WM_RBUTTONDOWN, wp, lp);
        case WM_KEYDOWN:
            if (wp == VK_RETURN) return OnReturn(wnd);
            break;
        case WM_CHAR:
            if (SwallowNextChar) {
                SwallowNextChar = 0;
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            DragArmed = 0;
            break;
        case WM_MOUSEMOVE:
            return OnMouseMove(wnd, wp, lp);
        case WM_LBUTTONUP:
            EndPress();
            break;
        case PRESS_CHECK_MESSAGE:
            return OnPressCheck(wnd, wp, lp);
    }
    return PassOn(wnd, msg, wp, lp);
}
