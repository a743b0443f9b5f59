// The pixels of an ICON or CURSOR resource: a Windows .ico/.cur file with one
// uncompressed image (1, 4, 8, 24 or 32 bits a pixel, with its AND mask).
#pragma once

#include "rc/resources.h"

#include <cstdint>
#include <vector>

namespace win16 {

struct IconImage {
    int width = 0, height = 0;
    int hot_x = 0, hot_y = 0;      // a cursor's hot spot; 0, 0 for an icon
    std::vector<uint32_t> pixels;  // top row first, 0xAARRGGBB; alpha 0 where the mask is transparent
};

// False when the bytes are not such a file (a PNG, a truncated file, ...).
bool DecodeIconImage(const IconTemplate& t, IconImage* out);

}  // namespace win16
