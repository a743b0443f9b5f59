// Dragging rows out of the list. The list reports a press on a row with
// WM_LBTRACKPOINT to the main window; until dragging out is built the press
// goes on to DefWindowProc, so the list selects as it always does.
#include "listing/listing.h"

LRESULT OnListTrackPoint(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProc(wnd, msg, wp, lp);
}
