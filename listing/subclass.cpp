// The subclass procedure in front of ArchiveList. Files dropped on the list
// (it has WS_EX_ACCEPTFILES) are handed to the main window, whose WNDPROC is
// the one place that handles WM_DROPFILES; every other message goes to the
// list's own procedure (keys and drags come with dragging out).
#include "app/shell.h"
#include "listing/listing.h"

LRESULT CALLBACK LISTBOX(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DROPFILES) return SendMessage(GetParent(wnd), WM_DROPFILES, wp, lp);
    return CallWindowProc(reinterpret_cast<FARPROC>(ArchiveListProc), wnd, msg, wp, lp);
}
