// The seam between USER and the display backends. A driver fills the slots
// it has; every slot left empty gets a do-nothing default, so a partial
// driver still runs. The driver is chosen at first use: ZORVI_DRIVER
// (headless or x11), else x11 when DISPLAY is set and the display answers,
// else headless.
#pragma once

#include "win16.h"
#include "gdi/gdi_internal.h"

#include <string>
#include <vector>

namespace win16 {

struct DriverTable {
    const char* name = nullptr;
    // A top-level window came into being with its framebuffer; `screen` is its
    // outer rectangle in screen coordinates, `title` code page 932.
    void (*create_window)(HWND top, Surface* surface, const RECT& screen, const char* title) = nullptr;
    void (*destroy_window)(HWND top) = nullptr;
    void (*show_window)(HWND top, bool visible) = nullptr;
    // New outer rectangle; the surface has already been resized.
    void (*move_window)(HWND top, const RECT& screen) = nullptr;
    void (*set_title)(HWND top, const char* title) = nullptr;
    // Part of the surface (surface coordinates) changed and should be shown.
    void (*present)(HWND top, const RECT& dirty) = nullptr;
    // Waits up to timeout_ms (-1: no limit, 0: just look) for input from the
    // host and injects it; returns true when something was injected.
    bool (*wait_input)(int timeout_ms) = nullptr;
    // Called when the program is idle (waiting for a message). Returns true
    // when it acted (ran a script command), false when it has nothing to do.
    bool (*poll_script)() = nullptr;
    // The whole virtual screen as a PNG file (host path).
    bool (*write_screenshot)(const char* host_path) = nullptr;
    void (*beep)() = nullptr;
    // The mouse is captured by a window of `top` (0: released); the host's
    // pointer is held for it so presses outside still come.
    void (*set_capture)(HWND top) = nullptr;
    // The mouse cursor changed (a standard IDC_ cursor or a CURSOR resource).
    void (*set_cursor)(HCURSOR cursor) = nullptr;
    // Dragging out (DragObject): the pointer moved while an object is dragged.
    // Returns true when it is over a window of another program that takes
    // drops (the driver then tracks that window as the drop's target).
    bool (*drag_motion)() = nullptr;
    // The drag ended without a drop on another program's window.
    void (*drag_cancel)() = nullptr;
    // Drops the files (host paths) on the other program's window the drag
    // ended over; true when it took them.
    bool (*drop_out)(const std::vector<std::string>& host_paths) = nullptr;
    // The longest time between two clicks of a double click, in milliseconds:
    // the desktop's setting where the driver has one.
    unsigned (*double_click_ms)() = nullptr;
    // The characters (code page 932) that the key last pressed with scan code
    // `scan` (lParam bits 16-23) types in the host's keyboard layout; false
    // when the driver leaves the key to TranslateMessage's own table.
    bool (*key_chars)(unsigned scan, std::string& cp932) = nullptr;
    // Reads its environment again and forgets its state (tests).
    void (*reset)() = nullptr;
    // Exit status the process should end with, given the program's own.
    int (*exit_status)(int program_status) = nullptr;
};

// The chosen driver, with every slot filled.
const DriverTable& Driver();
// Forgets the choice and chooses again from the environment (tests).
void ReselectDriver();
// Fills the empty slots of `t` with the defaults.
void FillDriverDefaults(DriverTable& t);

// Exit status for the platform's main(): the program's own status, or 3 when
// the headless script had a command that could not act.
int DriverExitStatus(int program_status);

// Files dropped from other programs (XDND on x11, the script's "drop" on
// headless) arrive through the driver's event loop and become WM_DROPFILES
// for the window under the point. Files dragged out onto another program's
// window go through drag_motion, drag_cancel and drop_out.

// The whole number each surface pixel is magnified by on a real screen of
// this size: win16.ini [Display] Scale=N (1 to 4), or Scale=auto (the
// largest that fits the 1024x768 screen, on a screen wider than 1600
// pixels); 1 when the setting is absent.
int DisplayScale(int screen_width, int screen_height);

// The drivers' tables; x11 returns false when no display answers.
bool MakeHeadlessDriver(DriverTable& t);
bool MakeX11Driver(DriverTable& t);

// Composes every visible top-level window onto a SCREEN_WIDTH x SCREEN_HEIGHT
// picture over the desktop colour (0x00RRGGBB pixels).
void ComposeScreen(std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace win16
