// What controls draw beyond their text: the mnemonic underlined in buttons,
// check boxes, group frames and static texts; icons in dialogs (SS_ICON)
// from ICON resources, read from Windows 3.1 icon files.
#include "control_fixture.h"

#include "icon_file.h"
#include "user/controls/control_paint.h"
#include "rc/resources.h"
#include "user/user_internal.h"

#include <string>
#include <vector>

namespace controltest {
namespace {

// A 4x3 icon: red, black, white, transparent in the first row; the rest grey 8.
std::vector<uint8_t> SmallIcon() {
    std::vector<int> index(12, 8);
    index[0] = 1, index[1] = 0, index[2] = 15;
    std::vector<bool> clear(12, false);
    clear[3] = true;
    return icontest::MakeIconFile(4, 3, index, clear);
}

const std::vector<uint8_t> icon_bytes = SmallIcon();
const win16::IconTemplate icons[] = {{"tiny", false, icon_bytes.data(), icon_bytes.size()}};
const win16::ResourceTable table{nullptr, 0, nullptr, 0, nullptr, 0, icons, 1};
const bool registered = (win16::RegisterResources(&table), true);

class ControlDrawing : public ControlTest {
protected:
    // The control's client area as it shows on its top-level surface.
    static std::vector<uint32_t> Pixels(HWND wnd, int& width, int& height) {
        UpdateWindow(wnd);
        RECT r;
        GetClientRect(wnd, &r);
        width = r.right;
        height = r.bottom;
        win16::Window* w = win16::GetWnd(wnd);
        win16::Window* top = win16::GetWnd(win16::TopLevelOf(wnd));
        POINT o = win16::ClientSurfaceOrigin(w);
        std::vector<uint32_t> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(top->surface->At(o.x + x, o.y + y));
        return out;
    }
    // The pixels that differ between a control with `marked` and one with
    // `plain` text: their bounding box, or {-1...} when none differ.
    RECT Difference(const char* cls, DWORD style, const char* marked, const char* plain) {
        // One after the other, in the same place.
        int w, h;
        HWND a = MakeControl(cls, style, 0, 70, 120, 24, marked);
        std::vector<uint32_t> pa = Pixels(a, w, h);
        DestroyWindow(a);
        HWND b = MakeControl(cls, style, 0, 71, 120, 24, plain);
        std::vector<uint32_t> pb = Pixels(b, w, h);
        DestroyWindow(b);
        RECT box{-1, -1, -1, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (pa[size_t(y * w + x)] == pb[size_t(y * w + x)]) continue;
                if (box.left < 0) box = {x, y, x + 1, y + 1};
                box = {std::min(int(box.left), x), std::min(int(box.top), y), std::max(int(box.right), x + 1),
                       std::max(int(box.bottom), y + 1)};
            }
        return box;
    }
};

TEST_F(ControlDrawing, TheMnemonicIsUnderlinedOneCharacterWide) {
    const struct {
        const char* what;
        const char* cls;
        DWORD style;
        const char* marked;
        const char* plain;
    } cases[] = {
        {"push button", "BUTTON", BS_PUSHBUTTON, "O&K", "OK"},
        {"check box", "BUTTON", BS_CHECKBOX, "&Save", "Save"},
        {"group frame", "BUTTON", BS_GROUPBOX, "Gr&oup", "Group"},
        {"static text", "STATIC", SS_LEFT, "&Name", "Name"},
        {"static text, double-byte letter", "STATIC", SS_LEFT, "\x96\xBC\x91\x4F(&N)", "\x96\xBC\x91\x4F(N)"},
    };
    for (const auto& c : cases) {
        RECT d = Difference(c.cls, c.style, c.marked, c.plain);
        EXPECT_EQ(d.bottom - d.top, 1) << c.what << ": one line of pixels";
        EXPECT_EQ(d.right - d.left, 8) << c.what << ": as wide as the half-width letter";
    }
    RECT none = Difference("STATIC", SS_LEFT | SS_NOPREFIX, "&Name", "&Name");
    EXPECT_EQ(none.left, -1);
    // "&&" is a plain ampersand; the index is in the text as drawn.
    EXPECT_EQ(win16::MnemonicIndex("A&&B"), -1);
    EXPECT_EQ(win16::MnemonicIndex("A&&&B"), 2);
    EXPECT_EQ(win16::MnemonicIndex("\x96\xBC(&N)"), 3);
    EXPECT_EQ(win16::MnemonicIndex("end&"), -1);
}

TEST_F(ControlDrawing, IconFilesDecodeWithTheirMaskAndHotSpot) {
    win16::IconImage img;
    ASSERT_TRUE(win16::DecodeIconFile(icon_bytes.data(), icon_bytes.size(), img));
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 3);
    EXPECT_EQ(img.argb[0], 0xFFFF0000u);
    EXPECT_EQ(img.argb[1], 0xFF000000u);
    EXPECT_EQ(img.argb[2], 0xFFFFFFFFu);
    EXPECT_EQ(img.argb[3] >> 24, 0u) << "the mask makes it transparent";
    EXPECT_EQ(img.argb[4], 0xFF888888u);
    std::vector<uint8_t> cur =
        icontest::MakeIconFile(4, 3, std::vector<int>(12, 0), std::vector<bool>(12, false), true, 2, 1);
    ASSERT_TRUE(win16::DecodeIconFile(cur.data(), cur.size(), img));
    EXPECT_EQ(img.hot_x, 2);
    EXPECT_EQ(img.hot_y, 1);
    // Not an icon file: a PNG, a truncated file, nothing.
    const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_FALSE(win16::DecodeIconFile(png, sizeof png, img));
    EXPECT_FALSE(win16::DecodeIconFile(icon_bytes.data(), icon_bytes.size() - 10, img));
    EXPECT_FALSE(win16::DecodeIconFile(nullptr, 0, img));
}

TEST_F(ControlDrawing, AStaticIconShowsTheNamedIconResource) {
    HWND icon = MakeControl("STATIC", SS_ICON, 0, 72, 32, 32, "tiny");
    int w, h;
    std::vector<uint32_t> p = Pixels(icon, w, h);
    EXPECT_EQ(p[0], 0xFF0000u);
    EXPECT_EQ(p[1], 0x000000u);
    EXPECT_EQ(p[2], 0xFFFFFFu);
    EXPECT_EQ(p[3], win16::SysColorRgb(COLOR_WINDOW)) << "transparent: the background shows";
    EXPECT_EQ(p[size_t(w)], 0x888888u);
    EXPECT_EQ(p[size_t(5 * w + 5)], win16::SysColorRgb(COLOR_WINDOW));
}

}  // namespace
}  // namespace controltest
