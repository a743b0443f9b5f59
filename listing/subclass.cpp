// The subclass procedure in front of ArchiveList: a right click opens the
// Command menu through the main window, Enter views the entry at the caret
// (Ctrl+Enter does nothing); everything else is the list's own.
#include "app/shell.h"
#include "listing/listing.h"

constexpr UINT VIEW_NOTIFICATION_ID = ARCHIVE_LIST_ID;  // WM_COMMAND 60 with LBN_DBLCLK views

static LRESULT OnReturn(HWND wnd) {
    if (GetKeyState(VK_CONTROL) < 0) return 0;
    SendMessage(MainWindow, WM_COMMAND, VIEW_NOTIFICATION_ID, MAKELPARAM(wnd, LBN_DBLCLK));
    return 0;
}

LRESULT CALLBACK LISTBOX(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_RBUTTONDOWN:
            return SendMessage(MainWindow, WM_RBUTTONDOWN, wp, lp);
        case WM_KEYDOWN:
            if (wp == VK_RETURN) return OnReturn(wnd);
            break;
    }
    return CallWindowProc(reinterpret_cast<FARPROC>(ArchiveListProc), wnd, msg, wp, lp);
}
