// Builds small .ico / .cur files as Windows 3.1 writes them (a 4-bit DIB
// with a 16-colour palette and an AND mask), for tests of icons and cursors.
#pragma once

#include <cstdint>
#include <vector>

namespace icontest {

// `index` gives each pixel's palette entry (rows from the top), `transparent`
// its mask bit; the palette has black (0), red (1), white (15) and greys.
inline std::vector<uint8_t> MakeIconFile(int width, int height, const std::vector<int>& index,
                                         const std::vector<bool>& transparent, bool cursor = false,
                                         int hot_x = 0, int hot_y = 0) {
    auto put = [](std::vector<uint8_t>& v, uint32_t x, int bytes) {
        for (int i = 0; i < bytes; ++i) v.push_back(uint8_t(x >> (8 * i)));
    };
    const int row = ((width * 4 + 31) / 32) * 4, mask_row = ((width + 31) / 32) * 4;
    const uint32_t dib_size = 40 + 16 * 4 + row * height + mask_row * height;
    std::vector<uint8_t> f;
    put(f, 0, 2);
    put(f, cursor ? 2 : 1, 2);
    put(f, 1, 2);
    f.push_back(uint8_t(width));
    f.push_back(uint8_t(height));
    f.push_back(16);
    f.push_back(0);
    put(f, cursor ? hot_x : 1, 2);
    put(f, cursor ? hot_y : 4, 2);
    put(f, dib_size, 4);
    put(f, 22, 4);
    put(f, 40, 4);
    put(f, uint32_t(width), 4);
    put(f, uint32_t(height * 2), 4);
    put(f, 1, 2);
    put(f, 4, 2);
    for (int i = 0; i < 6; ++i) put(f, 0, 4);
    for (int i = 0; i < 16; ++i) {
        uint8_t b = 0, g = 0, r = 0;
        if (i == 1) r = 0xFF;
        if (i >= 2) r = g = b = uint8_t(i * 17);
        f.push_back(b);
        f.push_back(g);
        f.push_back(r);
        f.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> line(size_t(row), 0);
        for (int x = 0; x < width; ++x)
            line[size_t(x / 2)] |= uint8_t((index[size_t(y * width + x)] & 15) << (x % 2 ? 0 : 4));
        f.insert(f.end(), line.begin(), line.end());
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> line(size_t(mask_row), 0);
        for (int x = 0; x < width; ++x)
            if (transparent[size_t(y * width + x)]) line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        f.insert(f.end(), line.begin(), line.end());
    }
    return f;
}

}  // namespace icontest
