// The headless driver: top-level windows paint into their in-memory surfaces
// (kept by USER), the screen is composed from them for screenshots, and input
// comes from the script.
#include "driver/driver.h"
#include "driver/headless/headless_test.h"
#include "driver/headless/script.h"
#include "driver/trace_sink.h"
#include "user/user_internal.h"

namespace win16 {
namespace {

bool WaitInput(int timeout_ms) {
    if (timeout_ms == 0) return ScriptPollBusy();
    // The script has ended and closed what it could, yet the program waits.
    if (ScriptStuck(timeout_ms > 0)) return true;
    return false;
}

bool WriteScreenshot(const char* host_path) {
    std::vector<uint32_t> pixels;
    int width, height;
    ComposeScreen(pixels, width, height);
    return WritePng(host_path, width, height, pixels.data());
}

void Reset() {
    ScriptReset(true);
}

}  // namespace

bool MakeHeadlessDriver(DriverTable& t) {
    t.name = "headless";
    t.wait_input = WaitInput;
    t.poll_script = ScriptPoll;
    t.write_screenshot = WriteScreenshot;
    t.reset = Reset;
    t.exit_status = ScriptExitStatus;
    return true;
}

}  // namespace win16

void HeadlessResetForTest() {
    win16::ResetUserForTest();
    win16::ScriptReset(true);
    win16::ResetTrace();
    win16::ReselectDriver();
}

int HeadlessScriptStatus() {
    return win16::ScriptHadErrors() ? 3 : 0;
}
