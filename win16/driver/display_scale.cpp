// The magnification of the real display: off (1) unless win16.ini asks.
#include "driver/driver.h"
#include "kernel/kernel_internal.h"
#include "user/user_internal.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace win16 {

int DisplayScale(int screen_width, int screen_height) {
    std::string value;
    if (!kernel::ReadPlatformSetting("Display", "Scale", value) || value.empty()) return 1;
    if (strcasecmp(value.c_str(), "auto") == 0) {
        if (screen_width <= 1600) return 1;
        return std::clamp(std::min(screen_width / SCREEN_WIDTH, screen_height / SCREEN_HEIGHT), 1, 4);
    }
    char* end = nullptr;
    long n = strtol(value.c_str(), &end, 10);
    if (!end || *end || n < 1 || n > 4) {
        fprintf(stderr,
                "zorvi: win16.ini [Display] Scale=%s is not auto or a whole number from 1 to 4; using 1\n",
                value.c_str());
        return 1;
    }
    return int(n);
}

}  // namespace win16
