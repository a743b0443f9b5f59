// The headless script: reading ZORVI_SCRIPT ('-' for standard input) one
// command a line ('#' at the start of a line makes it a comment), running
// each command when the program is idle, and when the script has ended,
// closing what is open as a person would: the popup menu or message box or
// dialog on top is cancelled, then the main window is closed through its
// system menu's Close.
#include "driver/headless/script.h"
#include "driver/script_ext.h"
#include "driver/driver.h"
#include "driver/trace_sink.h"
#include "user/user_internal.h"
#include "trace.h"
#include "win16ext.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace win16 {
namespace {

struct ScriptState {
    bool opened = false;
    FILE* in = nullptr;
    bool own_file = false;
    bool ended = false;
    int errors = 0;
    int cancel_attempts = 0;
    HWND last_cancelled = 0;
    int close_attempts = 0;
    HWND close_target = 0;  // the window the last closing step acted on
    int close_steps = 0;    // steps on that window
    int idle_rounds = 0;
    bool stuck_reported = false;
    bool test_mode = false;
    bool status_taken = false;
    bool exit_hook = false;
    int depth = 0;
    bool peeked = false;  // `next` holds the line read ahead
    ScriptLine next;
};
ScriptState state;

std::map<std::string, ScriptCommandFn>& Extensions() {
    static std::map<std::string, ScriptCommandFn> table;
    return table;
}

std::vector<ScriptCancelFn>& Cancellers() {
    static std::vector<ScriptCancelFn> list;
    return list;
}

// At process exit, a script error still gives status 3 when the platform's
// main() did not ask for the status itself.
void ExitWithScriptStatus() {
    if (state.errors && !state.status_taken && !state.test_mode) {
        fflush(nullptr);
        _exit(3);
    }
}

void Open() {
    state.opened = true;
    OpenTrace();
    const char* path = getenv("ZORVI_SCRIPT");
    if (!path || !*path) return;
    if (std::string(path) == "-") {
        state.in = stdin;
    } else {
        state.in = fopen(path, "r");
        state.own_file = state.in != nullptr;
        if (!state.in) ScriptError(std::string("cannot open the script ") + path);
    }
    if (!state.exit_hook && !state.test_mode) {
        state.exit_hook = true;
        atexit(ExitWithScriptStatus);
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool ParseLine(const std::string& raw, ScriptLine& out) {
    size_t end = raw.size();
    while (end > 0 && (raw[end - 1] == '\n' || raw[end - 1] == '\r')) --end;
    std::string text = raw.substr(0, end);
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size() || text[i] == '#') return false;
    out = ScriptLine{};
    out.text = text.substr(i);
    size_t name_end = i;
    while (name_end < text.size() && !IsBlank(text[name_end])) ++name_end;
    out.name = text.substr(i, name_end - i);
    if (name_end < text.size()) out.rest = text.substr(name_end + 1);
    size_t p = name_end;
    while (p < text.size()) {
        while (p < text.size() && IsBlank(text[p])) ++p;
        size_t q = p;
        while (q < text.size() && !IsBlank(text[q])) ++q;
        if (q > p) out.args.push_back(text.substr(p, q - p));
        p = q;
    }
    return true;
}

bool ReadLine(ScriptLine& line) {
    if (!state.in) return false;
    char* buf = nullptr;
    size_t cap = 0;
    bool got = false;
    while (getline(&buf, &cap, state.in) >= 0) {
        if (ParseLine(buf, line)) {
            got = true;
            break;
        }
    }
    free(buf);
    return got;
}

bool NextLine(ScriptLine& line) {
    if (state.peeked) {
        state.peeked = false;
        line = state.next;
        return true;
    }
    return ReadLine(line);
}

// "busy [N] COMMAND ...": the command itself, without the prefix.
ScriptLine WithoutBusy(const ScriptLine& line) {
    ScriptLine inner;
    if (!ParseLine(line.rest, inner)) return ScriptLine{};
    if (!inner.name.empty() && inner.name.find_first_not_of("0123456789") == std::string::npos) {
        ScriptLine command;
        if (!ParseLine(inner.rest, command)) return ScriptLine{};
        return command;
    }
    return inner;
}

void RunLine(const ScriptLine& line) {
    if (line.name == "busy") {
        ScriptLine inner = WithoutBusy(line);
        if (inner.name.empty()) {
            ScriptError("busy: expected a command");
            return;
        }
        RunLine(inner);
        return;
    }
    DebugPrint("script", "%s\n", line.text.c_str());
    if (RunBuiltinCommand(line)) return;
    auto it = Extensions().find(line.name);
    if (it != Extensions().end()) {
        it->second(line.args, line.rest);
        return;
    }
    ScriptError(line.text + ": unknown command");
}

// The script has ended: one step of closing what is still open.
bool CloseStep() {
    HWND active = GetActiveWindow();
    HWND main = MainWindow();
    // A window that stays open however often it is closed is left to ScriptStuck.
    HWND target = active ? active : main;
    if (target != state.close_target) {
        state.close_target = target;
        state.close_steps = 0;
    }
    if (++state.close_steps > 20) return false;
    if (TrackedPopupMenu()) {
        EndTrackedPopup(0);
        return true;
    }
    if (active && IsMessageBoxWindow(active)) {
        int id = MessageBoxCancelButton(active);
        TraceEvent(std::string("answer ") + MessageBoxButtonName(id));
        MessageBoxPress(active, id);
        return true;
    }
    if (active && active != main) {
        if (active != state.last_cancelled) {
            state.last_cancelled = active;
            state.cancel_attempts = 0;
        }
        if (state.cancel_attempts < 3) {
            ++state.cancel_attempts;
            for (ScriptCancelFn fn : Cancellers())
                if (fn(active)) return true;
            // A dialog of the program's own class: as if Cancel were pressed.
            PostMessage(active, WM_COMMAND, IDCANCEL, 0);
            return true;
        }
    }
    if (main && state.close_attempts < 2) {
        ++state.close_attempts;
        if (ChooseSystemMenuItem(main, SC_CLOSE) != MenuChoice::Chosen)
            PostMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    return false;
}

}  // namespace

bool ScriptPoll() {
    if (!state.opened) Open();
    if (state.depth > 8) return false;
    if (!state.ended) {
        ScriptLine line;
        if (NextLine(line)) {
            ++state.depth;
            RunLine(line);
            --state.depth;
            return true;
        }
        state.ended = true;
        if (state.own_file) fclose(state.in);
        state.in = nullptr;
        state.own_file = false;
    }
    return CloseStep();
}

bool ScriptPollBusy() {
    if (!state.opened || state.ended || state.depth > 0) return false;
    if (!state.peeked) state.peeked = ReadLine(state.next);
    if (!state.peeked || state.next.name != "busy") return false;
    // "busy N COMMAND" lets N such moments pass first.
    if (!state.next.args.empty() && !state.next.args[0].empty() &&
        state.next.args[0].find_first_not_of("0123456789") == std::string::npos) {
        long n = std::strtol(state.next.args[0].c_str(), nullptr, 10);
        if (n > 0) {
            state.next.args[0] = std::to_string(n - 1);
            return false;
        }
    }
    state.peeked = false;
    ++state.depth;
    RunLine(state.next);
    --state.depth;
    return true;
}

bool ScriptStuck(bool timers_pending) {
    if (!state.ended) return false;
    // With timers the program may still be working; give it a while.
    if (timers_pending && ++state.idle_rounds < 400) return false;
    if (!state.stuck_reported) {
        state.stuck_reported = true;
        ScriptError("the program is still running at the end of the script");
    }
    PostQuitMessage(3);
    return true;
}

void ScriptReset(bool for_test) {
    if (state.own_file && state.in) fclose(state.in);
    bool hook = state.exit_hook;
    state = ScriptState{};
    state.exit_hook = hook;
    state.test_mode = for_test;
}

int ScriptExitStatus(int program_status) {
    state.status_taken = true;
    return state.errors ? 3 : program_status;
}

bool ScriptHadErrors() {
    return state.errors != 0;
}

void RegisterScriptCommand(const char* name, ScriptCommandFn fn) {
    if (name && fn) Extensions()[name] = fn;
}

void RegisterScriptCanceller(ScriptCancelFn fn) {
    if (fn) Cancellers().push_back(fn);
}

void ScriptError(const std::string& utf8_message) {
    ++state.errors;
    TraceEvent("error " + utf8_message);
}

HWND ScriptActiveWindow() {
    HWND active = GetActiveWindow();
    return active ? active : MainWindow();
}

HWND ScriptMainWindow() {
    return MainWindow();
}

void ScriptClick(HWND wnd, int x, int y, WPARAM keys, bool right, bool dbl) {
    Window* w = GetWnd(wnd);
    if (!w) return;
    POINT screen = ClientScreenOrigin(w);
    screen.x += x;
    screen.y += y;
    const bool shift = keys & MK_SHIFT, ctrl = keys & MK_CONTROL;
    if (shift) InjectKey(WM_KEYDOWN, VK_SHIFT, 1);
    if (ctrl) InjectKey(WM_KEYDOWN, VK_CONTROL, 1);
    const WPARAM mods = keys & (MK_SHIFT | MK_CONTROL);
    const WPARAM button = right ? MK_RBUTTON : MK_LBUTTON;
    const UINT down = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    const UINT up = right ? WM_RBUTTONUP : WM_LBUTTONUP;
    const UINT dblclk = right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
    InjectMouse(WM_MOUSEMOVE, screen, mods, wnd);
    InjectMouse(down, screen, mods | button, wnd);
    InjectMouse(up, screen, mods, wnd);
    if (dbl) {
        InjectMouse(dblclk, screen, mods | button, wnd);
        InjectMouse(up, screen, mods, wnd);
    }
    if (ctrl) InjectKey(WM_KEYUP, VK_CONTROL, LPARAM(0xC0000001u));
    if (shift) InjectKey(WM_KEYUP, VK_SHIFT, LPARAM(0xC0000001u));
}

}  // namespace win16

namespace {
DumpHookFn dump_hook = nullptr;
}

void SetDumpHook(DumpHookFn hook) {
    dump_hook = hook;
}

namespace win16 {
DumpHookFn CurrentDumpHook() {
    return dump_hook;
}
}  // namespace win16
