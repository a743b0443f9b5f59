// Drawing the owner-drawn rows of ArchiveList in the list font, and the row
// height that font needs.
#include "app/shell.h"
#include "listing/listing.h"

constexpr int SMALL_FONT_HEIGHT = 12;  // below this the rows get one pixel of room on top

static void PaintRow(const DRAWITEMSTRUCT* item) {
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    SetBkColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    char row[ROW_BYTES] = "";
    LRESULT n = SendMessage(ArchiveList, LB_GETTEXTLEN, item->itemID, 0);
    if (n >= 0 && n < ROW_BYTES)
        SendMessage(ArchiveList, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(row));
    UINT length = n >= 0 && n < ROW_BYTES ? static_cast<UINT>(n) : 0;
    ExtTextOut(item->hDC, item->rcItem.left + 1, item->rcItem.top + RowPadTop, ETO_OPAQUE, &item->rcItem, row,
               length, nullptr);
}

static void RememberFocusRow(const RECT& r) {
    FocusRowRect[0] = static_cast<short>(r.left);
    FocusRowRect[1] = static_cast<short>(r.top);
    FocusRowRect[2] = static_cast<short>(r.right);
    FocusRowRect[3] = static_cast<short>(r.bottom);
}

LRESULT DrawRow(const DRAWITEMSTRUCT* item) {
    if (item->CtlType != ODT_LISTBOX) return 0;
    // The list's device context gets its font and colours back afterwards.
    int saved = SaveDC(item->hDC);
    SelectObject(item->hDC, ListFontHandle);
    bool focused = (item->itemState & ODS_FOCUS) != 0;
    if (item->itemAction & ODA_DRAWENTIRE) {
        PaintRow(item);
        if (focused) {
            DrawFocusRect(item->hDC, &item->rcItem);
            RememberFocusRow(item->rcItem);
        }
    } else {
        if (item->itemAction & ODA_SELECT) PaintRow(item);
        if (item->itemAction & ODA_FOCUS) {
            DrawFocusRect(item->hDC, &item->rcItem);
            if (focused) RememberFocusRow(item->rcItem);
        }
    }
    RestoreDC(item->hDC, saved);
    return 0;
}

void MeasureRowHeight() {
    HDC dc = GetDC(MainWindow);
    HGDIOBJ previous = SelectObject(dc, ListFontHandle);
    int h1 = HIWORD(GetTextExtent(dc, "[WWWWWWWW.WWW]", 14));
    int h2 = HIWORD(GetTextExtent(dc, "[MMMMMMMM.MMM]", 14));
    SelectObject(dc, previous);
    ReleaseDC(MainWindow, dc);
    int h = h1 > h2 ? h1 : h2;
    RowPadTop = h < SMALL_FONT_HEIGHT ? 1 : 0;
    SendMessage(ArchiveList, LB_SETITEMHEIGHT, 0, MAKELPARAM(h + RowPadTop, 0));
}
