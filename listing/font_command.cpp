// Command 330: the font dialog. A chosen font becomes the list font: the row
// height is measured again, the archive listed again and the window laid
// out below a header band as high as the new font.
#include <cstring>

#include "app/shell.h"
#include "listing/listing.h"

constexpr DWORD CHOOSEFONT_RECORD_BYTES = 46;  // the record's size as the dialog knows it

static void LayOutAgain(HWND wnd) {
    RECT client;
    GetClientRect(wnd, &client);
    SendMessage(wnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    InvalidateRect(wnd, nullptr, TRUE);
}

LRESULT ChooseListFont(HWND wnd) {
    CHOOSEFONT cf;
    memset(&cf, 0, sizeof cf);
    cf.lStructSize = CHOOSEFONT_RECORD_BYTES;
    cf.hwndOwner = wnd;
    cf.lpLogFont = &ListFont;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    const LOGFONT before = ListFont;
    if (!ChooseFont(&cf)) {
        ListFont = before;  // cancelled: nothing changes
        return 0;
    }
    HFONT old = ListFontHandle;
    ListFontHandle = CreateFontIndirect(&ListFont);
    MeasureRowHeight();
    ListArchive(CurrentArchive);
    LayOutAgain(wnd);
    DeleteObject(old);
    return 0;
}
