// The message queue.
//
// GetMessage and PeekMessage hand out, in this order:
//   1. posted messages (PostMessage, TranslateMessage's characters), oldest first;
//   2. input (keys, characters, mouse) as a person made it, oldest first;
//   3. WM_QUIT, once PostQuitMessage was called and nothing of 1 and 2 waits;
//   4. WM_PAINT for a visible window with an update region, parents before children;
//   5. WM_TIMER for a timer that is due.
// WM_PAINT and WM_TIMER are made when asked for, never stored: a window keeps
// getting WM_PAINT until its update region is validated, and a timer has at
// most one WM_TIMER waiting. SendMessage never waits: it calls the window
// procedure at once. When nothing is there GetMessage is idle: the driver runs
// the next script command or waits for host input.
#include "user/user_internal.h"
#include "driver/driver.h"
#include "trace.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <thread>

namespace win16 {
namespace {

struct InputMessage {
    UINT message;
    WPARAM wp;
    LPARAM lp;
    POINT pt;  // screen point (mouse) or cursor position
    DWORD time;
    HWND target;  // mouse: aimed window, 0 = the window under the point; direct: the window
    bool mouse;
    bool direct = false;  // a message for `target` in input order (a file drop)
};

struct Timer {
    HWND wnd;
    UINT id;
    UINT interval;
    FARPROC proc;
    DWORD due;
};

std::deque<MSG> posted;
std::deque<InputMessage> input;
std::vector<Timer> timers;
bool quit_pending = false;
int quit_code = 0;
int modal_depth = 0;
UINT next_timer_id = 0x100;
MessageSpyFn spy = nullptr;
int send_depth = 0;
DWORD last_time = 0;
POINT last_pt{0, 0};

bool InRange(UINT msg, UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    return msg >= first && msg <= last;
}

bool ForWindow(HWND msg_wnd, HWND filter) {
    if (!filter) return true;
    return msg_wnd == filter || IsChild(filter, msg_wnd);
}

bool IsMouseButtonDown(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
           m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}

// Turns queued input into a message for the window that gets it now: keys
// go to the focus (else the active window), mouse messages to the capture
// (else the aimed window). False when no window can take it: it is dropped.
bool ResolveInput(const InputMessage& in, MSG* out) {
    HWND target = 0;
    LPARAM lp = in.lp;
    UINT message = in.message;
    if (in.direct) {
        if (!GetWnd(in.target)) return false;
        *out = MSG{in.target, message, in.wp, lp, in.time, in.pt};
        return true;
    }
    if (!in.mouse) {
        target = GetFocus();
        if (!target) target = GetActiveWindow();
        if (!target || !AcceptsInput(target)) return false;
        if (!GetFocus() && message == WM_KEYDOWN) message = WM_SYSKEYDOWN;  // as for an iconic window
        if (!GetFocus() && message == WM_KEYUP) message = WM_SYSKEYUP;
        if (!GetFocus() && message == WM_CHAR) message = WM_SYSCHAR;
    } else {
        target = GetCapture();
        if (!target) {
            target = in.target ? in.target : WindowFromPoint(in.pt);
            if (!target || !AcceptsInput(target)) return false;
        }
        Window* w = GetWnd(target);
        if (!w) return false;
        POINT o = ClientScreenOrigin(w);
        lp = MAKELPARAM(WORD(int16_t(in.pt.x - o.x)), WORD(int16_t(in.pt.y - o.y)));
        // Outside the client area (and without capture) it is a non-client
        // message with the hit-test code and the screen point.
        if (!GetCapture() && message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
            int hit = NonClientHitTest(w, in.pt);
            if (hit != HTCLIENT && hit != HTNOWHERE && message <= WM_RBUTTONDBLCLK) {
                *out = MSG{target,      message - (WM_MOUSEMOVE - WM_NCMOUSEMOVE),
                           WPARAM(hit), MAKELPARAM(WORD(int16_t(in.pt.x)), WORD(int16_t(in.pt.y))),
                           in.time,     in.pt};
                return true;
            }
        }
        bool dbl = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
        if (dbl && !(w->cls->wc.style & CS_DBLCLKS)) message -= (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
    }
    *out = MSG{target, message, in.wp, lp, in.time, in.pt};
    return true;
}

void OnInputRemoved(const MSG& m, const InputMessage& in) {
    UpdateKeyStateOnRemove(in.message, in.wp);
    if (in.mouse) {
        // Clicking a window of another top-level window activates it.
        HWND top = TopLevelOf(m.hwnd);
        if (IsMouseButtonDown(m.message) && top && top != GetActiveWindow() && !GetCapture())
            SetActiveWindow(top);
    }
}

bool TakePosted(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!ForWindow(it->hwnd, filter) || !InRange(it->message, first, last)) continue;
        *msg = *it;
        if (remove) posted.erase(it);
        return true;
    }
    return false;
}

bool TakeInput(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    for (auto it = input.begin(); it != input.end();) {
        MSG m;
        if (!ResolveInput(*it, &m)) {
            UpdateKeyStateOnRemove(it->message, it->wp);
            it = input.erase(it);
            continue;
        }
        if (!ForWindow(m.hwnd, filter) || !InRange(m.message, first, last)) {
            ++it;
            continue;
        }
        *msg = m;
        if (remove) {
            InputMessage in = *it;
            input.erase(it);
            OnInputRemoved(m, in);
        }
        return true;
    }
    return false;
}

bool TakeTimer(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    if (!InRange(WM_TIMER, first, last)) return false;
    DWORD now = NowMs();
    Timer* best = nullptr;
    for (auto& t : timers) {
        if (int32_t(now - t.due) < 0 || !ForWindow(t.wnd, filter)) continue;
        if (!best || int32_t(t.due - best->due) < 0) best = &t;
    }
    if (!best) return false;
    *msg = MSG{best->wnd, WM_TIMER, best->id, LPARAM(best->proc), now, last_pt};
    if (remove) best->due = now + std::max<UINT>(best->interval, 1);
    return true;
}

bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    if (TakePosted(msg, filter, first, last, remove)) return true;
    if (TakeInput(msg, filter, first, last, remove)) return true;
    if (quit_pending) {
        *msg = MSG{0, WM_QUIT, WPARAM(quit_code), 0, NowMs(), last_pt};
        if (remove) quit_pending = false;
        return true;
    }
    if (InRange(WM_PAINT, first, last)) {
        if (HWND h = FindWindowToPaint(filter)) {
            *msg = MSG{h, WM_PAINT, 0, 0, NowMs(), last_pt};
            return true;
        }
    }
    return TakeTimer(msg, filter, first, last, remove);
}

// Milliseconds until the next timer is due, -1 when there is none.
int NextTimerTimeout() {
    if (timers.empty()) return -1;
    DWORD now = NowMs();
    int best = -1;
    for (auto& t : timers) {
        int left = std::max(0, int(int32_t(t.due - now)));
        if (best < 0 || left < best) best = left;
    }
    return best;
}

// Nothing waits: let the script act, else wait for host input or a timer.
void Idle() {
    SettleDragOut();
    if (Driver().poll_script()) return;
    int timeout = NextTimerTimeout();
    // A driver that cannot wait returns at once; waiting here keeps the loop
    // from spinning.
    if (!Driver().wait_input(timeout) && timeout != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout > 0 ? std::min(timeout, 50) : 10));
}

}  // namespace

DWORD NowMs() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return DWORD(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1;
}

void InjectKey(UINT message, WPARAM vk, LPARAM lp) {
    UpdateAsyncKeyState(message, vk);
    POINT pt;
    GetCursorPos(&pt);
    input.push_back({message, vk, lp, pt, NowMs(), 0, false});
}

void InjectChar(BYTE ch) {
    POINT pt;
    GetCursorPos(&pt);
    input.push_back({WM_CHAR, ch, 1, pt, NowMs(), 0, false});
}

void InjectMouse(UINT message, POINT screen, WPARAM keys, HWND target) {
    SetCursorPosInternal(screen);
    UpdateAsyncKeyState(message, 0);
    input.push_back({message, keys, 0, screen, NowMs(), target, true});
}

void InjectWheel(POINT screen, int delta, WPARAM keys, HWND target) {
    SetCursorPosInternal(screen);
    if (!target || !AcceptsInput(target)) return;  // a window that a modal box disables
    InjectDirect(target, WM_MOUSEWHEEL, WPARAM(MAKELPARAM(WORD(keys), WORD(int16_t(delta)))),
                 MAKELPARAM(WORD(int16_t(screen.x)), WORD(int16_t(screen.y))));
}

void InjectDirect(HWND target, UINT message, WPARAM wp, LPARAM lp) {
    POINT pt;
    GetCursorPos(&pt);
    InputMessage in{message, wp, lp, pt, NowMs(), target, false};
    in.direct = true;
    input.push_back(in);
}

void ForgetWindowMessages(HWND wnd) {
    posted.erase(std::remove_if(posted.begin(), posted.end(), [wnd](const MSG& m) { return m.hwnd == wnd; }),
                 posted.end());
    input.erase(
        std::remove_if(input.begin(), input.end(), [wnd](const InputMessage& m) { return m.target == wnd; }),
        input.end());
    timers.erase(std::remove_if(timers.begin(), timers.end(), [wnd](const Timer& t) { return t.wnd == wnd; }),
                 timers.end());
}

void ResetQueue() {
    posted.clear();
    input.clear();
    timers.clear();
    quit_pending = false;
    quit_code = 0;
    modal_depth = 0;
    send_depth = 0;
}

int ModalDepth() {
    return modal_depth;
}
int SendDepth() {
    return send_depth;
}
void EnterModal() {
    ++modal_depth;
}
void LeaveModal() {
    if (modal_depth > 0) --modal_depth;
}

void SetMessageSpy(MessageSpyFn fn) {
    spy = fn;
}

LRESULT CallWndProc(WNDPROCPTR proc, HWND wnd, UINT msg, WPARAM wp, LPARAM lp, bool was_posted) {
    if (spy) spy(wnd, msg, wp, lp, was_posted);
    if (DebugOn("message"))
        DebugPrint("message", "%s %04x %s wp=%lx lp=%lx\n", was_posted ? "post" : "send", wnd,
                   MessageName(msg), (unsigned long)wp, (unsigned long)lp);
    if (!proc) return 0;
    ++send_depth;
    LRESULT r = proc(wnd, msg, wp, lp);
    --send_depth;
    return r;
}

void RecordMessageTime(DWORD time, POINT pt) {
    last_time = time;
    last_pt = pt;
}

}  // namespace win16

using namespace win16;

LRESULT WINAPI SendMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (wnd == HWND_BROADCAST) {
        std::vector<HWND> tops = TopLevelWindows();
        for (HWND h : tops)
            if (Window* w = GetWnd(h)) CallWndProc(w->proc, h, msg, wp, lp, false);
        return 0;
    }
    Window* w = GetWnd(wnd);
    if (!w) return 0;
    return CallWndProc(w->proc, wnd, msg, wp, lp, false);
}

BOOL WINAPI PostMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (wnd == HWND_BROADCAST) {
        for (HWND h : TopLevelWindows()) posted.push_back(MSG{h, msg, wp, lp, NowMs(), last_pt});
        return TRUE;
    }
    if (wnd && !GetWnd(wnd)) return FALSE;
    posted.push_back(MSG{wnd, msg, wp, lp, NowMs(), last_pt});
    return TRUE;
}

BOOL WINAPI GetMessage(MSG* msg, HWND wnd, UINT first, UINT last) {
    EnsureUserStarted();
    MSG m{};
    for (;;) {
        if (TakeMessage(&m, wnd, first, last, true)) break;
        Idle();
    }
    RecordMessageTime(m.time, m.pt);
    if (msg) *msg = m;
    return m.message != WM_QUIT;
}

BOOL WINAPI PeekMessage(MSG* msg, HWND wnd, UINT first, UINT last, UINT remove) {
    EnsureUserStarted();
    Driver().wait_input(0);
    MSG m{};
    if (!TakeMessage(&m, wnd, first, last, (remove & PM_REMOVE) != 0)) return FALSE;
    if (remove & PM_REMOVE) RecordMessageTime(m.time, m.pt);
    if (msg) *msg = m;
    return TRUE;
}

void WINAPI WaitMessage(void) {
    MSG m;
    if (!TakeMessage(&m, 0, 0, 0, false)) Idle();
}

BOOL WINAPI InSendMessage(void) {
    return FALSE;
}

void WINAPI PostQuitMessage(int code) {
    quit_pending = true;
    quit_code = code;
}

LRESULT WINAPI DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROCPTR>(msg->lParam)(msg->hwnd, WM_TIMER, UINT(msg->wParam), NowMs());
        return 0;
    }
    Window* w = GetWnd(msg->hwnd);
    if (!w) return 0;
    if (msg->message == WM_PAINT) w->in_paint = false;
    LRESULT r = CallWndProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam, true);
    // A procedure that did not call BeginPaint on WM_PAINT would be asked for
    // ever; its update region is dropped instead.
    if (msg->message == WM_PAINT)
        if (Window* pw = GetWnd(msg->hwnd); pw && !pw->in_paint) pw->has_update = pw->erase_pending = false;
    return r;
}

UINT WINAPI RegisterWindowMessage(LPCSTR name) {
    static std::vector<std::string> names;
    if (!name || !*name) return 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (strcasecmp(names[i].c_str(), name) == 0) return UINT(0xC000 + i);
    if (names.size() >= 0x4000) return 0;
    names.push_back(name);
    return UINT(0xC000 + names.size() - 1);
}

UINT WINAPI SetTimer(HWND wnd, UINT id, UINT ms, FARPROC proc) {
    if (wnd && !GetWnd(wnd)) return 0;
    if (wnd) {
        for (auto& t : timers)
            if (t.wnd == wnd && t.id == id) {
                t.interval = ms;
                t.proc = proc;
                t.due = NowMs() + std::max<UINT>(ms, 1);
                return id ? id : 1;
            }
    } else {
        id = next_timer_id++;
    }
    timers.push_back({wnd, id, ms, proc, NowMs() + std::max<UINT>(ms, 1)});
    return id ? id : 1;
}

BOOL WINAPI KillTimer(HWND wnd, UINT id) {
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.wnd == wnd && t.id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}

DWORD WINAPI GetMessagePos(void) {
    return DWORD(MAKELONG(last_pt.x, last_pt.y));
}
DWORD WINAPI GetMessageTime(void) {
    return last_time;
}
