// Icon and cursor files (.ico, .cur) as Windows 3.1 writes them: a
// directory of images, each a device-independent bitmap (1, 4, 8, 24 or 32
// bits a pixel) twice as high as the image, its colour rows followed by a
// 1-bit AND mask (a set bit is transparent). The largest image is decoded.
#include "gdi/gdi_internal.h"

#include <cstring>

namespace win16 {
namespace {

uint32_t Le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

bool DecodeIconFile(const uint8_t* data, size_t size, IconImage& out) {
    if (!data || size < 6 || Le(data, 2) != 0) return false;
    const uint32_t type = Le(data + 2, 2), count = Le(data + 4, 2);
    if ((type != 1 && type != 2) || count == 0 || 6 + size_t(count) * 16 > size) return false;
    // The entry with the most pixels.
    size_t best = 0;
    int best_area = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 6 + i * 16;
        int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        if (w * h > best_area) best_area = w * h, best = i;
    }
    const uint8_t* e = data + 6 + best * 16;
    const uint32_t bytes = Le(e + 8, 4), offset = Le(e + 12, 4);
    if (offset >= size || bytes > size - offset || bytes < 40) return false;
    const uint8_t* dib = data + offset;
    const uint32_t header = Le(dib, 4);
    if (header < 40 || header > bytes) return false;  // a PNG image or an older header
    const int width = int(int32_t(Le(dib + 4, 4)));
    const int height = int(int32_t(Le(dib + 8, 4))) / 2;
    const int bpp = int(Le(dib + 14, 2));
    const uint32_t compression = Le(dib + 16, 4);
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || compression != 0) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    uint32_t colours = Le(dib + 32, 4);
    if (bpp <= 8 && (colours == 0 || colours > (1u << bpp))) colours = 1u << bpp;
    if (bpp > 8) colours = 0;
    const size_t palette_at = header, pixels_at = palette_at + size_t(colours) * 4;
    const size_t row = ((size_t(width) * bpp + 31) / 32) * 4, mask_row = ((size_t(width) + 31) / 32) * 4;
    const size_t mask_at = pixels_at + row * height;
    if (mask_at + mask_row * height > bytes) return false;
    out.width = width;
    out.height = height;
    out.hot_x = type == 2 ? int(Le(e + 4, 2)) : 0;
    out.hot_y = type == 2 ? int(Le(e + 6, 2)) : 0;
    out.argb.assign(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = dib + pixels_at + row * (height - 1 - y);  // rows are stored bottom up
        const uint8_t* mask = dib + mask_at + mask_row * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint32_t rgb, alpha = 0xFF;
            if (bpp <= 8) {
                const int bit = x * bpp;
                const unsigned index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                const uint8_t* c = dib + palette_at + size_t(index) * 4;
                rgb = (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
            } else {
                const uint8_t* c = src + size_t(x) * (bpp / 8);
                rgb = (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
                if (bpp == 32) alpha = c[3];
            }
            const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
            if (transparent && bpp != 32) alpha = 0;
            out.argb[size_t(y) * width + x] = (alpha << 24) | rgb;
        }
    }
    return true;
}

void DrawIconImage(Surface* s, int x, int y, const IconImage& icon, const RECT& clip) {
    for (int yy = 0; yy < icon.height; ++yy)
        for (int xx = 0; xx < icon.width; ++xx) {
            const int px = x + xx, py = y + yy;
            if (px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom) continue;
            if (px < 0 || py < 0 || px >= s->width || py >= s->height) continue;
            const uint32_t p = icon.argb[size_t(yy) * icon.width + xx];
            const uint32_t a = p >> 24;
            if (a == 0) continue;
            uint32_t& d = s->pixels[size_t(py) * s->width + px];
            if (a == 0xFF) {
                d = p & 0xFFFFFF;
                continue;
            }
            auto mix = [a](uint32_t fg, uint32_t bg) { return (fg * a + bg * (255 - a)) / 255; };
            d = (mix((p >> 16) & 0xFF, (d >> 16) & 0xFF) << 16) |
                (mix((p >> 8) & 0xFF, (d >> 8) & 0xFF) << 8) | mix(p & 0xFF, d & 0xFF);
        }
}

}  // namespace win16
