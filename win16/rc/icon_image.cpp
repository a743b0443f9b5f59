// Reading the first image of a .ico/.cur file into 32-bit pixels.
#include "rc/icon_image.h"

namespace win16 {
namespace {

uint32_t U16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32(const uint8_t* p) {
    return U16(p) | U16(p + 2) << 16;
}

}  // namespace

bool DecodeIconImage(const IconTemplate& t, IconImage* out) {
    const uint8_t* d = t.data;
    const size_t n = t.size;
    if (!d || n < 6 + 16 || U16(d) != 0 || U16(d + 2) != (t.is_cursor ? 2u : 1u) || U16(d + 4) == 0)
        return false;
    const uint8_t* entry = d + 6;
    const uint32_t bytes = U32(entry + 8), offset = U32(entry + 12);
    if (offset > n || bytes > n - offset || bytes < 40) return false;
    const uint8_t* bmp = d + offset;
    const int width = int(int32_t(U32(bmp + 4)));
    const int height = int(int32_t(U32(bmp + 8))) / 2;  // XOR image above the AND mask
    const int bits = int(U16(bmp + 14));
    if (U32(bmp) < 40 || U32(bmp + 16) != 0 || width <= 0 || width > 256 || height <= 0 || height > 256)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    uint32_t colours = bits <= 8 ? U32(bmp + 32) : 0;
    if (bits <= 8 && colours == 0) colours = 1u << bits;
    const size_t palette_at = U32(bmp);
    const size_t xor_at = palette_at + size_t(colours) * 4;
    const size_t xor_stride = ((size_t(width) * bits + 31) / 32) * 4;
    const size_t and_stride = ((size_t(width) + 31) / 32) * 4;
    const size_t and_at = xor_at + xor_stride * height;
    if (and_at + and_stride * height > bytes) return false;

    out->width = width;
    out->height = height;
    out->hot_x = t.is_cursor ? int(U16(entry + 4)) : 0;
    out->hot_y = t.is_cursor ? int(U16(entry + 6)) : 0;
    out->pixels.assign(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bmp + xor_at + xor_stride * (height - 1 - y);  // rows are stored bottom-up
        const uint8_t* mask = bmp + and_at + and_stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint32_t argb = 0;
            if (bits <= 8) {
                const int per_byte = 8 / bits;
                const int shift = (per_byte - 1 - x % per_byte) * bits;
                const uint32_t index = (row[x / per_byte] >> shift) & ((1u << bits) - 1);
                if (index >= colours) return false;
                const uint8_t* c = bmp + palette_at + index * 4;
                argb = 0xFF000000u | uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
            } else {
                const uint8_t* c = row + x * (bits / 8);
                const uint32_t alpha = bits == 32 ? c[3] : 0xFF;
                argb = alpha << 24 | uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
            }
            const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
            out->pixels[size_t(y) * width + x] = transparent ? 0 : argb;
        }
    }
    return true;
}

}  // namespace win16
