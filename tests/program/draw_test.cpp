// Drawing the list's rows: colours over the whole row, the text's place,
// the row height from the list font, the focus rectangle and the device
// context given back as it came.
#include <cstring>
#include <string>
#include <vector>

#include "app/shell.h"
#include "app/text.h"
#include "gdi/gdi_internal.h"
#include "listing/listing.h"
#include "support.h"

namespace {

constexpr uint32_t MARK = 0x123456;  // what the surface holds where nothing was drawn
// The surface is larger than the row {10, 5, 150, 25} drawn on it, so there are pixels on all four
// sides that must still hold MARK afterwards.
constexpr int SURFACE_W = 200, SURFACE_H = 40;

// Sets up the program's own globals (AppInstance, MainWindow, ArchiveList, SortBuffer) as a
// running program would have them. DrawRow can then be called directly with an item made by Item,
// or be reached through the list's own painting as in FocusRowRectFollowsTheCaret.
class DrawTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        engine.Use("", root);
        AppInstance = 1;
        WNDCLASS cls = {};
        cls.lpfnWndProc = WNDPROC;
        cls.hInstance = AppInstance;
        cls.lpszClassName = "ZorviDrawTest";
        RegisterClass(&cls);
        MainWindow = CreateWindow("ZorviDrawTest", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 300, 0, 0,
                                  AppInstance, nullptr);
        LoadSettings(0);
        ArchiveList =
            CreateWindowEx(0x12, "LISTBOX", "", 0x50910951, 5, 20, 300, 200, MainWindow, 60, 1, nullptr);
        SortBuffer = CreateWindow("LISTBOX", "temp", 0x40910952, 5, 5, 300, 200, MainWindow, 61, 1, nullptr);
        CopyText(CurrentArchive, PATH_BYTES, "Zorvi");
        LoadSettings(1);
        // Item asks for row 1, so "B.TXT        20" is the text DrawRow has to find. The first
        // test draws the same literal for comparison, so the two must be changed together.
        for (const char* row : {"A.TXT        10", "B.TXT        20", "C.TXT        30"})
            SendMessage(ArchiveList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    }
    // A device context on a surface of its own. The context is made from a pointer to the surface
    // member, so a Canvas must stay where it was built. The destructor releases the context while
    // the surface still exists, because members are destroyed after the destructor's body.
    struct Canvas {
        win16::Surface surface;
        HDC dc = 0;
        Canvas() {
            surface.Resize(SURFACE_W, SURFACE_H);
            for (uint32_t& p : surface.pixels) p = MARK;
            dc = win16::GdiCreateDC(&surface, 0, 0, {0, 0, SURFACE_W, SURFACE_H});
        }
        ~Canvas() { win16::GdiReleaseDC(dc); }
    };
    // Leaves itemData at zero, so the row's text has to come from the list box and not from the
    // structure.
    static DRAWITEMSTRUCT Item(HDC dc, UINT action, UINT state, const RECT& r) {
        DRAWITEMSTRUCT d = {};
        d.CtlType = ODT_LISTBOX;
        d.CtlID = 60;
        d.itemID = 1;
        d.itemAction = action;
        d.itemState = state;
        d.hwndItem = ArchiveList;
        d.hDC = dc;
        d.rcItem = r;
        return d;
    }
    // Right and bottom are exclusive, as in GDI: for {10, 5, 150, 25} the last pixel inside is
    // (149, 24).
    static bool Inside(const RECT& r, int x, int y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    }
    RecordingEngine engine;
};

}  // namespace

TEST_F(DrawTest, RowColoursFillTheWholeRowAndTheTextStartsOnePixelIn) {
    const RECT r = {10, 5, 150, 25};
    for (bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        // The surface holds pixels and GetSysColor returns a COLORREF, so colours are converted
        // before they are compared with surface values.
        const uint32_t back = win16::GdiColorToPixel(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const uint32_t ink =
            win16::GdiColorToPixel(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        Canvas drawn;
        DRAWITEMSTRUCT d = Item(drawn.dc, ODA_DRAWENTIRE, selected ? ODS_SELECTED : 0, r);
        EXPECT_EQ(DrawRow(&d), 0);
        int ink_pixels = 0;
        for (int y = 0; y < SURFACE_H; y++)
            for (int x = 0; x < SURFACE_W; x++) {
                uint32_t p = drawn.surface.At(x, y);
                if (!Inside(r, x, y)) {
                    ASSERT_EQ(p, MARK) << "outside the row at " << x << "," << y;
                    continue;
                }
                // Two permitted values mean that no MARK may show through inside the row and that
                // the glyph edges may not be blended.
                ASSERT_TRUE(p == back || p == ink) << "at " << x << "," << y;
                ink_pixels += p == ink;
            }
        // Without this, a row filled with its background but lacking text would satisfy the pixel
        // loop above.
        EXPECT_GT(ink_pixels, 20) << "the row's text is drawn";

        // The same text drawn at (left + 1, top + RowPadTop) gives the same pixels.
        for (int shift : {0, 1}) {
            // Shift 0 is the control: it must differ from what DrawRow drew, which proves that the
            // comparison notices text one pixel off. Shift 1 must match exactly.
            Canvas expected;
            SelectObject(expected.dc, ListFontHandle);
            SetBkColor(expected.dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            SetTextColor(expected.dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            const char* text = "B.TXT        20";
            ExtTextOut(expected.dc, r.left + shift, r.top + RowPadTop, ETO_OPAQUE, &r, text, strlen(text),
                       nullptr);
            EXPECT_EQ(expected.surface.pixels == drawn.surface.pixels, shift == 1) << "shift " << shift;
        }
    }
}

TEST_F(DrawTest, DeviceContextComesBackAsItWas) {
    Canvas c;
    SetBkColor(c.dc, RGB(1, 2, 3));
    SetTextColor(c.dc, RGB(4, 5, 6));
    HGDIOBJ font = GetStockObject(SYSTEM_FONT);
    SelectObject(c.dc, font);
    // A selected row with the focus makes DrawRow use the highlight colours and the focus frame,
    // so there is something for it to put back.
    DRAWITEMSTRUCT d = Item(c.dc, ODA_DRAWENTIRE, ODS_SELECTED | ODS_FOCUS, {0, 0, 100, 20});
    DrawRow(&d);
    EXPECT_EQ(GetBkColor(c.dc), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(c.dc), RGB(4, 5, 6));
    // SelectObject returns the object that was selected before, so selecting the same font again
    // reveals which one DrawRow left behind.
    EXPECT_EQ(SelectObject(c.dc, font), font) << "the font it had is selected again";
}

TEST_F(DrawTest, OnlyListBoxItemsAreDrawn) {
    Canvas c;
    DRAWITEMSTRUCT d = Item(c.dc, ODA_DRAWENTIRE, ODS_SELECTED | ODS_FOCUS, {0, 0, 100, 20});
    // Everything else in the item is valid, so the control type alone has to stop the drawing.
    d.CtlType = ODT_BUTTON;
    memset(FocusRowRect, 0, sizeof FocusRowRect);
    EXPECT_EQ(DrawRow(&d), 0);
    for (uint32_t p : c.surface.pixels) ASSERT_EQ(p, MARK);
    // The item's right edge is 100, so a zero here shows that the rectangle was not recorded
    // either.
    EXPECT_EQ(FocusRowRect[2], 0);
}

TEST_F(DrawTest, FocusRectangleAndFocusRowRect) {
    const RECT r = {2, 3, 90, 19};
    struct Case {
        const char* what;
        UINT action, state;
        bool remembered;
    } cases[] = {
        {"whole row with the focus", ODA_DRAWENTIRE, ODS_FOCUS, true},
        {"whole row without it", ODA_DRAWENTIRE, 0, false},
        {"the focus arrives", ODA_FOCUS, ODS_FOCUS, true},
        {"the focus leaves", ODA_FOCUS, 0, false},
        {"selection only", ODA_SELECT, ODS_SELECTED | ODS_FOCUS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // FocusRowRect is a global and keeps its value between calls. Without clearing it, a case
        // that must not record the row would still see the rectangle of an earlier case.
        memset(FocusRowRect, 0, sizeof FocusRowRect);
        Canvas canvas;
        DRAWITEMSTRUCT d = Item(canvas.dc, c.action, c.state, r);
        DrawRow(&d);
        // The comparison is bytewise, so this array must have the element type and the left, top,
        // right, bottom order of FocusRowRect.
        const short want[4] = {2, 3, 90, 19};
        EXPECT_EQ(memcmp(FocusRowRect, want, sizeof want) == 0, c.remembered);
    }
    // The focus rectangle is drawn by inversion: a second ODA_FOCUS removes it.
    Canvas twice;
    DRAWITEMSTRUCT d = Item(twice.dc, ODA_FOCUS, ODS_FOCUS, r);
    DrawRow(&d);
    int changed = 0;
    for (int x = r.left; x < r.right; x++) changed += twice.surface.At(x, r.top) != MARK;
    // The row is 88 pixels wide, so more than 29 must differ from MARK on its top line. A dotted
    // line changes about every second pixel, which leaves room for either phase of the pattern.
    EXPECT_GT(changed, (r.right - r.left) / 3) << "a dotted frame on the row's edge";
    DrawRow(&d);
    for (uint32_t p : twice.surface.pixels) ASSERT_EQ(p, MARK);
}

TEST_F(DrawTest, FocusRowRectFollowsTheCaret) {
    SetFocus(ArchiveList);
    SendMessage(ArchiveList, LB_SETCARETINDEX, 0, 0);
    UpdateWindow(ArchiveList);
    for (int row : {1, 2, 1}) {
        // The key depends on where the caret is now. With row 0 at the top edge, FocusRowRect[1]
        // is 0, so the first pass presses down to row 1 and the second goes down to row 2. The
        // third wants row 1 from below, finds a top above 0 and presses up.
        SendMessage(ArchiveList, WM_KEYDOWN, row == 1 && FocusRowRect[1] > 0 ? VK_UP : VK_DOWN, 0);
        // The rectangle is recorded while a row is drawn, so the pending painting has to be done
        // before FocusRowRect is read.
        UpdateWindow(ArchiveList);
        RECT item;
        SendMessage(ArchiveList, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(SendMessage(ArchiveList, LB_GETCARETINDEX, 0, 0), row);
        EXPECT_EQ(FocusRowRect[1], item.top) << "row " << row;
        EXPECT_EQ(FocusRowRect[3], item.bottom) << "row " << row;
        EXPECT_EQ(FocusRowRect[0], item.left);
        EXPECT_EQ(FocusRowRect[2], item.right);
    }
}

TEST_F(DrawTest, RowHeightFromTheListFont) {
    // Outline faces of many heights: rows are the text height, with one
    // pixel more (and the text one pixel lower) below 12 pixels.
    bool saw_small = false, saw_12 = false;
    std::string heights;
    // One counter covers 60 combinations: n % 3 picks the face, n / 3 % 2 the sign and n / 6 the
    // size. For n = 10 that is DejaVu Sans with lfHeight -9.
    for (int n = 0; n < 3 * 2 * 10; n++) {
        const char* faces[] = {"DejaVu Sans Mono", "DejaVu Sans", "DejaVu Serif"};
        LOGFONT lf = {};
        lf.lfHeight = (n / 3 % 2 ? -1 : 1) * (8 + n / 6);  // cell and character heights 8 to 17
        CopyText(lf.lfFaceName, LF_FACESIZE, faces[n % 3]);
        HFONT font = CreateFontIndirect(&lf);
        HDC dc = GetDC(MainWindow);
        HGDIOBJ old = SelectObject(dc, font);
        int h = HIWORD(GetTextExtent(dc, "[WWWWWWWW.WWW]", 14));
        int h2 = HIWORD(GetTextExtent(dc, "[MMMMMMMM.MMM]", 14));
        SelectObject(dc, old);
        ReleaseDC(MainWindow, dc);
        if (h2 > h) h = h2;
        HFONT previous = ListFontHandle;
        // The font is lent to the program for this one measurement. The previous handle goes back
        // before DeleteObject, so the global does not keep a deleted font.
        ListFontHandle = font;
        MeasureRowHeight();
        ListFontHandle = previous;
        DeleteObject(font);
        // Text 11 pixels high gives padding 1 and rows of 12. Text 12 pixels high gives padding 0
        // and also rows of 12.
        EXPECT_EQ(RowPadTop, h < 12 ? 1 : 0) << "text height " << h;
        EXPECT_EQ(SendMessage(ArchiveList, LB_GETITEMHEIGHT, 0, 0), h + (h < 12 ? 1 : 0))
            << "text height " << h;
        heights += " " + std::to_string(h);
        saw_small = saw_small || h < 12;
        saw_12 = saw_12 || h == 12;
    }
    // The heights depend on the installed fonts. If both sides of the limit were not met, the test
    // counts as skipped and the message lists the heights that were seen.
    if (!saw_small || !saw_12)
        GTEST_SKIP() << "no outline face gave text heights below and at 12 pixels:" << heights;
}
