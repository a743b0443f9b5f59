// What USER and the drivers need of GDI: pixel surfaces and device contexts on them.
#pragma once

#include "win16.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win16 {

// A 32-bit 0x00RRGGBB framebuffer. Each top-level window owns one (the
// headless driver keeps them in memory, the x11 driver shows them).
struct Surface {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // width * height, row after row
    void Resize(int w, int h);     // every pixel becomes white
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// A device context drawing into `surface`, with window coordinate (0,0) at
// (origin_x, origin_y) of the surface and everything clipped to `clip` (in
// surface coordinates). Released with GdiReleaseDC.
HDC GdiCreateDC(Surface* surface, int origin_x, int origin_y, const RECT& clip);
void GdiReleaseDC(HDC dc);
// Releases every DC still open on a surface, for a surface about to go away;
// their handles then name nothing and drawing through them does nothing.
void GdiReleaseSurfaceDCs(const Surface* surface);

// The system font (Unifont, 8x16 half-width, 16x16 full-width).
int GdiSystemCharWidth();   // 8
int GdiSystemCharHeight();  // 16

// Colours given straight to surfaces (fg, rgb) are pixels, 0x00RRGGBB, not
// COLORREFs. GdiColorToPixel converts.
uint32_t GdiColorToPixel(COLORREF c);

// Draws code-page-932 text with the system font straight onto a surface, for
// window frames, captions and menus that USER paints itself. (x, y) is the
// top-left corner of the first character cell; nothing but the glyphs'
// pixels is touched, and only inside clip.
void GdiDrawSystemText(Surface* s, int x, int y, const char* cp932, int len, uint32_t fg, const RECT& clip);
// Width of that text in the system font: 8 pixels a byte (a double-byte
// character is 16).
int GdiSystemTextWidth(const char* cp932, int len);
void GdiFillSurfaceRect(Surface* s, const RECT& r, uint32_t rgb);

// Writes pixels as a PNG file (host path). False on failure.
// An icon or cursor image: 0xAARRGGBB pixels, row after row from the top
// (alpha 0 where the image is transparent), and a cursor's hot spot.
struct IconImage {
    int width = 0, height = 0, hot_x = 0, hot_y = 0;
    std::vector<uint32_t> argb;
};
// Decodes the file bytes of an ICON or CURSOR resource; false when they are
// not an icon or cursor file this platform reads.
bool DecodeIconFile(const uint8_t* data, size_t size, IconImage& out);
// Draws an icon with its transparency at surface point (x, y).
void DrawIconImage(Surface* s, int x, int y, const IconImage& icon, const RECT& clip);

bool WritePng(const std::string& host_path, int width, int height, const uint32_t* rgb_pixels);

}  // namespace win16
