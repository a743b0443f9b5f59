// Text drawing with the Unifont system font and its scaled and bold forms:
// cell widths of half- and full-width characters, glyph pixels, background
// modes and the ETO_ options.
#include "gdi_test_support.h"
#include "font_face.h"

#include <cstring>
#include <string>

namespace {

// 'A' in Unifont: row 4 is 0x18 (columns 3 and 4), row 7 is 0x42 (1 and 6).
struct GlyphPoint {
    int x, y;
    bool ink;
};
const GlyphPoint kLetterA[] = {{3, 4, true}, {4, 4, true}, {2, 4, false}, {5, 4, false},
                               {1, 7, true}, {6, 7, true}, {3, 7, false}, {0, 0, false}};

HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, int charset = SHIFTJIS_CHARSET) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = BYTE(charset);
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

using SystemFontText = SurfaceTest;

TEST_F(SystemFontText, MetricsOfTheSystemFont) {
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(win16::GdiSystemCharWidth(), 8);
    EXPECT_EQ(win16::GdiSystemCharHeight(), 16);
}

struct WidthCase {
    const char* what;
    std::string text;
    int width;
};

TEST_F(SystemFontText, HalfWidthAndFullWidthCells) {
    const WidthCase cases[] = {
        {"letter", "A", 8},
        {"half-width katakana", "\xB1", 8},
        {"kanji", "\x8A\xBF", 16},
        {"kanji whose trail byte is a backslash", "\x95\x5C", 16},
        {"mixed", "A\xB1\x8A\xBF", 32},
        {"lead byte without trail", "A\x8A", 16},
        {"empty", "", 0},
    };
    for (const WidthCase& c : cases) {
        DWORD extent = GetTextExtent(dc, c.text.data(), int(c.text.size()));
        EXPECT_EQ(LOWORD(extent), c.width) << c.what;
        EXPECT_EQ(HIWORD(extent), 16) << c.what;
        EXPECT_EQ(win16::GdiSystemTextWidth(c.text.data(), int(c.text.size())), c.width) << c.what;
    }
}

TEST_F(SystemFontText, GlyphsStayInsideTheirCells) {
    const WidthCase cases[] = {
        {"letter", "A", 8},
        {"half-width katakana", "\xB1", 8},
        {"kanji", "\x8A\xBF", 16},
    };
    for (const WidthCase& c : cases) {
        surface.Resize(64, 32);
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 0, 0, c.text.data(), int(c.text.size()));
        RECT ink = InkBounds();
        EXPECT_GE(ink.left, 0) << c.what;
        EXPECT_LE(ink.right, c.width) << c.what;
        EXPECT_GT(ink.right, c.width - 8) << c.what << ": the glyph reaches into its last 8 columns";
        EXPECT_LE(ink.bottom, 16) << c.what;
        EXPECT_LT(ink.top, ink.bottom) << c.what << ": something is drawn";
    }
}

TEST_F(SystemFontText, LetterMatchesTheUnifontBitmap) {
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 10, 3, "A", 1);
    for (const GlyphPoint& p : kLetterA)
        EXPECT_EQ(At(10 + p.x, 3 + p.y), p.ink ? BLACK_PIXEL : WHITE_PIXEL) << p.x << "," << p.y;
}

TEST_F(SystemFontText, OpaqueModeFillsTheTextCellsOnly) {
    SetBkColor(dc, RGB(0, 0, 255));
    SetTextColor(dc, RGB(255, 0, 0));
    TextOut(dc, 0, 0, "AA", 2);
    EXPECT_EQ(At(0, 0), 0x0000FFu);    // blank glyph pixel takes the background
    EXPECT_EQ(At(15, 15), 0x0000FFu);  // last pixel of the second cell
    EXPECT_EQ(At(3, 4), 0xFF0000u);    // ink in the text colour
    EXPECT_EQ(At(16, 0), WHITE_PIXEL);
    EXPECT_EQ(At(0, 16), WHITE_PIXEL);
}

TEST_F(SystemFontText, TransparentModeLeavesTheBackground) {
    SetBkColor(dc, RGB(0, 0, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, "A", 1);
    EXPECT_EQ(At(0, 0), WHITE_PIXEL);
    EXPECT_EQ(At(3, 4), BLACK_PIXEL);
}

TEST_F(SystemFontText, EtoOpaqueFillsTheRectangleEvenWhenTransparent) {
    SetBkColor(dc, RGB(192, 192, 192));
    SetBkMode(dc, TRANSPARENT);
    RECT r{2, 2, 40, 20};
    ExtTextOut(dc, 4, 3, ETO_OPAQUE, &r, "A", 1, nullptr);
    EXPECT_EQ(At(2, 2), 0xC0C0C0u);
    EXPECT_EQ(At(39, 19), 0xC0C0C0u);
    EXPECT_EQ(At(40, 19), WHITE_PIXEL);
    EXPECT_EQ(At(1, 2), WHITE_PIXEL);
    EXPECT_EQ(At(4 + 3, 3 + 4), BLACK_PIXEL);
}

TEST_F(SystemFontText, EtoClippedKeepsTextInsideTheRectangle) {
    RECT r{0, 0, 12, 10};
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 255, 0));
    ExtTextOut(dc, 0, 0, ETO_CLIPPED, &r, "WWWW", 4, nullptr);
    RECT ink = InkBounds();
    EXPECT_EQ(ink.right, 12);
    EXPECT_EQ(ink.bottom, 10);
    EXPECT_EQ(At(11, 0), 0x00FF00u);  // the cell background is clipped too, but fills inside
}

TEST_F(SystemFontText, WithoutEtoClippedTextRunsPastTheRectangle) {
    RECT r{0, 0, 12, 10};
    SetBkMode(dc, TRANSPARENT);
    ExtTextOut(dc, 0, 0, 0, &r, "WWWW", 4, nullptr);
    EXPECT_GT(InkBounds().right, 12);
    EXPECT_GT(InkBounds().bottom, 10);
}

TEST_F(SystemFontText, SpacingArrayPlacesCharacters) {
    const int dx[] = {20, 8};
    SetBkMode(dc, TRANSPARENT);
    ExtTextOut(dc, 0, 0, 0, nullptr, "AA", 2, dx);
    EXPECT_EQ(At(3, 4), BLACK_PIXEL);
    EXPECT_EQ(At(23, 4), BLACK_PIXEL);
    EXPECT_EQ(At(11, 4), WHITE_PIXEL);
}

TEST_F(SystemFontText, SystemTextOnASurfaceUsesTheClip) {
    win16::GdiDrawSystemText(&surface, 0, 0, "AA", 2, 0x00FF00, RECT{0, 0, 8, 32});
    EXPECT_EQ(At(3, 4), 0x00FF00u);
    EXPECT_EQ(At(11, 4), WHITE_PIXEL);
    EXPECT_EQ(At(0, 0), WHITE_PIXEL);
}

using ScaledFonts = SurfaceTest;

struct ScaleCase {
    const char* face;
    int height;
    int cell_height;
    int char_width;
};

TEST_F(ScaledFonts, FixedSysScalesByWholeNumbers) {
    const ScaleCase cases[] = {
        {"FixedSys", 16, 16, 8}, {"FixedSys", 32, 32, 16}, {"FixedSys", -32, 32, 16}, {"fixedsys", 31, 16, 8},
        {"FixedSys", 0, 16, 8},  {"FixedSys", 48, 48, 24}, {"System", 12, 16, 8},     {"", -16, 16, 8},
    };
    for (const ScaleCase& c : cases) {
        HFONT font = MakeFont(c.face, c.height);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        EXPECT_EQ(tm.tmHeight, c.cell_height) << c.face << " " << c.height;
        EXPECT_EQ(tm.tmAveCharWidth, c.char_width) << c.face << " " << c.height;
        EXPECT_EQ(LOWORD(GetTextExtent(dc, "\x8A\xBF", 2)), 2 * c.char_width) << c.face << " " << c.height;
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

TEST_F(ScaledFonts, DoubleSizeLetterHasDoublePixels) {
    HFONT font = MakeFont("FixedSys", 32);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, "A", 1);
    for (const GlyphPoint& p : kLetterA)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                EXPECT_EQ(At(2 * p.x + dx, 2 * p.y + dy), p.ink ? BLACK_PIXEL : WHITE_PIXEL)
                    << p.x << "," << p.y;
    EXPECT_LE(InkBounds().right, 16);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(ScaledFonts, BoldSmearsOnePixelRight) {
    HFONT font = MakeFont("FixedSys", 16, FW_BOLD);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, "A", 1);
    EXPECT_EQ(At(3, 4), BLACK_PIXEL);
    EXPECT_EQ(At(5, 4), BLACK_PIXEL);
    EXPECT_EQ(At(6, 4), WHITE_PIXEL);
    EXPECT_EQ(At(2, 4), WHITE_PIXEL);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "AB", 2)), 16);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(ScaledFonts, DeletedFontStillSelectedKeepsDrawing) {
    HFONT font = MakeFont("FixedSys", 32);
    SelectObject(dc, font);
    DeleteObject(font);
    EXPECT_EQ(HIWORD(GetTextExtent(dc, "A", 1)), 32);
}

using OutlineFonts = SurfaceTest;

// Whatever file fontconfig picks for a face name, the face gives sane metrics
// and draws ink inside its own extent.
TEST_F(OutlineFonts, OtherFacesComeFromFontconfig) {
    HFONT font = MakeFont("DejaVu Sans", -20, FW_NORMAL, ANSI_CHARSET);
    SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    EXPECT_GE(tm.tmHeight, 20);
    EXPECT_LT(tm.tmHeight, 32);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, "Hi", 2);
    RECT ink = InkBounds();
    EXPECT_LT(ink.left, ink.right);
    EXPECT_LE(ink.right, LOWORD(GetTextExtent(dc, "Hi", 2)) + 1);
    EXPECT_LE(ink.bottom, tm.tmHeight);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// The font dialog asks before it accepts a face: fontconfig must have that
// very family (not a substitute) and FreeType must open it.
TEST_F(OutlineFonts, AFaceOpensOnlyWhenFontconfigHasThatFamily) {
    auto lf_of = [](const char* face) {
        LOGFONT lf{};
        lf.lfHeight = -16;
        strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        return lf;
    };
    EXPECT_TRUE(win16::gdi::OutlineFaceOpens(lf_of("DejaVu Sans")));
    EXPECT_TRUE(win16::gdi::OutlineFaceOpens(lf_of("dejavu sans"))) << "names ignore letter case";
    EXPECT_FALSE(win16::gdi::OutlineFaceOpens(lf_of("No Such Face Anywhere")));
    EXPECT_FALSE(win16::gdi::OutlineFaceOpens(lf_of("")));
}

// A Japanese outline face (Unifont-JP comes with the unifont package) is
// drawn through FreeType at the size asked: 24-pixel full-width characters,
// where the bitmap system face would only double or stay at 16.
TEST_F(OutlineFonts, AJapaneseFaceIsDrawnThroughFreeTypeAtAnySize) {
    LOGFONT probe{};
    strncpy(probe.lfFaceName, "Unifont-JP", LF_FACESIZE - 1);
    probe.lfHeight = -24;
    probe.lfCharSet = SHIFTJIS_CHARSET;
    if (!win16::gdi::OutlineFaceOpens(probe)) GTEST_SKIP() << "fontconfig has no Unifont-JP (package unifont)";
    HFONT font = MakeFont("Unifont-JP", -24, FW_NORMAL, SHIFTJIS_CHARSET);
    SelectObject(dc, font);
    const char kanji[] = "\x8A\xBF\x8E\x9A";  // 漢字
    EXPECT_EQ(LOWORD(GetTextExtent(dc, kanji, 4)), 48);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, kanji, 4);
    RECT ink = InkBounds();
    EXPECT_GT(ink.right - ink.left, 32) << "wider than two 16-pixel bitmap cells";
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(OutlineFonts, CellHeightAndCharacterHeightDiffer) {
    HFONT cell = MakeFont("DejaVu Sans", 20, FW_NORMAL, ANSI_CHARSET);
    HFONT character = MakeFont("DejaVu Sans", -20, FW_NORMAL, ANSI_CHARSET);
    TEXTMETRIC by_cell{}, by_character{};
    SelectObject(dc, cell);
    GetTextMetrics(dc, &by_cell);
    SelectObject(dc, character);
    GetTextMetrics(dc, &by_character);
    EXPECT_LE(std::abs(by_cell.tmHeight - 20), 1);
    EXPECT_GT(by_character.tmHeight, by_cell.tmHeight);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
    DeleteObject(character);
}

}  // namespace
