// Choosing the driver and giving every empty slot a do-nothing default.
#include "driver/driver.h"
#include "user/user_internal.h"

#include <cstdlib>
#include <cstring>

namespace win16 {
namespace {

DriverTable chosen;
bool have_driver = false;

void NoCreate(HWND, Surface*, const RECT&, const char*) {}
void NoDestroy(HWND) {}
void NoShow(HWND, bool) {}
void NoMove(HWND, const RECT&) {}
void NoTitle(HWND, const char*) {}
void NoPresent(HWND, const RECT&) {}
bool NoWait(int) {
    return false;
}
bool NoScript() {
    return false;
}
bool NoScreenshot(const char*) {
    return false;
}
void NoBeep() {}
void NoReset() {}
int SameStatus(int status) {
    return status;
}

void Choose() {
    DriverTable t;
    const char* forced = getenv("ZORVI_DRIVER");
    bool ok = false;
    if (forced && strcmp(forced, "x11") == 0) {
        ok = MakeX11Driver(t);
    } else if (forced && strcmp(forced, "headless") == 0) {
        ok = MakeHeadlessDriver(t);
    } else if (getenv("DISPLAY") && *getenv("DISPLAY")) {
        ok = MakeX11Driver(t);
    }
    if (!ok) {
        t = DriverTable{};
        MakeHeadlessDriver(t);
    }
    FillDriverDefaults(t);
    chosen = t;
    have_driver = true;
}

}  // namespace

void FillDriverDefaults(DriverTable& t) {
    if (!t.name) t.name = "none";
    if (!t.create_window) t.create_window = NoCreate;
    if (!t.destroy_window) t.destroy_window = NoDestroy;
    if (!t.show_window) t.show_window = NoShow;
    if (!t.move_window) t.move_window = NoMove;
    if (!t.set_title) t.set_title = NoTitle;
    if (!t.present) t.present = NoPresent;
    if (!t.wait_input) t.wait_input = NoWait;
    if (!t.poll_script) t.poll_script = NoScript;
    if (!t.write_screenshot) t.write_screenshot = NoScreenshot;
    if (!t.beep) t.beep = NoBeep;
    if (!t.set_capture) t.set_capture = [](HWND) {};
    if (!t.set_cursor) t.set_cursor = [](HCURSOR) {};
    if (!t.drag_motion) t.drag_motion = [] { return false; };
    if (!t.drag_cancel) t.drag_cancel = [] {};
    if (!t.drop_out) t.drop_out = [](const std::vector<std::string>&) { return false; };
    if (!t.double_click_ms) t.double_click_ms = [] { return 500u; };
    if (!t.key_chars) t.key_chars = [](unsigned, std::string&) { return false; };
    if (!t.reset) t.reset = NoReset;
    if (!t.exit_status) t.exit_status = SameStatus;
}

const DriverTable& Driver() {
    if (!have_driver) Choose();
    return chosen;
}

void ReselectDriver() {
    have_driver = false;
}

int DriverExitStatus(int program_status) {
    return Driver().exit_status(program_status);
}

void ComposeScreen(std::vector<uint32_t>& pixels, int& width, int& height) {
    width = SCREEN_WIDTH;
    height = SCREEN_HEIGHT;
    pixels.assign(size_t(width) * height, SysColorRgb(COLOR_BACKGROUND));
    const std::vector<HWND>& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = GetWnd(*it);
        if (!w || !(w->style & WS_VISIBLE) || !w->surface || w->minimized) continue;
        const Surface& s = *w->surface;
        for (int y = 0; y < s.height; ++y) {
            int sy = w->rect.top + y;
            if (sy < 0 || sy >= height) continue;
            for (int x = 0; x < s.width; ++x) {
                int sx = w->rect.left + x;
                if (sx < 0 || sx >= width) continue;
                pixels[size_t(sy) * width + sx] = s.At(x, y);
            }
        }
    }
}

}  // namespace win16
