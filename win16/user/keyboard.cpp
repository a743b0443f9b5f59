// Keyboard state and TranslateMessage.
// Each key has a byte: bit 7 down, bit 0 toggled by every press. GetKeyState
// sees the state as of the last message removed from the queue;
// GetAsyncKeyState sees it as input arrives.
#include "user/user_internal.h"
#include "driver/driver.h"

#include <cstring>
#include <string>

namespace win16 {
namespace {

BYTE sync_state[256];
BYTE async_state[256];

void Apply(BYTE* state, UINT message, WPARAM wp) {
    auto press = [state](int vk) { state[vk] = BYTE((state[vk] ^ 0x01) | 0x80); };
    auto release = [state](int vk) { state[vk] &= 0x7F; };
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (!(state[wp & 0xFF] & 0x80)) press(int(wp & 0xFF));
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            release(int(wp & 0xFF));
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            press(VK_LBUTTON);
            break;
        case WM_LBUTTONUP:
            release(VK_LBUTTON);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            press(VK_RBUTTON);
            break;
        case WM_RBUTTONUP:
            release(VK_RBUTTON);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            press(VK_MBUTTON);
            break;
        case WM_MBUTTONUP:
            release(VK_MBUTTON);
            break;
    }
}

// The character of a key with the current shift state, 0 for none (US layout).
int CharOfKey(WPARAM vk, bool shift, bool ctrl, bool caps) {
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) return int(vk - 'A' + 1);
        bool upper = shift != caps;
        return upper ? int(vk) : int(vk - 'A' + 'a');
    }
    if (ctrl) {
        if (vk == VK_RETURN) return '\n';
        if (vk == VK_BACK) return 0x7F;
        return 0;
    }
    if (vk >= '0' && vk <= '9') {
        static const char shifted[] = ")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : int(vk);
    }
    switch (vk) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 0x1B;
        case VK_BACK:
            return 0x08;
        case VK_TAB:
            return 0x09;
        case 0xBA:
            return shift ? ':' : ';';
        case 0xBB:
            return shift ? '+' : '=';
        case 0xBC:
            return shift ? '<' : ',';
        case 0xBD:
            return shift ? '_' : '-';
        case 0xBE:
            return shift ? '>' : '.';
        case 0xBF:
            return shift ? '?' : '/';
        case 0xC0:
            return shift ? '~' : '`';
        case 0xDB:
            return shift ? '{' : '[';
        case 0xDC:
            return shift ? '|' : '\\';
        case 0xDD:
            return shift ? '}' : ']';
        case 0xDE:
            return shift ? '"' : '\'';
    }
    return 0;
}

}  // namespace

void UpdateKeyStateOnRemove(UINT message, WPARAM wp) {
    Apply(sync_state, message, wp);
}
void UpdateAsyncKeyState(UINT message, WPARAM wp) {
    Apply(async_state, message, wp);
}

void ResetKeyboardState() {
    memset(sync_state, 0, sizeof sync_state);
    memset(async_state, 0, sizeof async_state);
}

}  // namespace win16

using namespace win16;

int WINAPI GetKeyState(int vk) {
    BYTE b = sync_state[vk & 0xFF];
    return int(int16_t((b & 0x80 ? 0x8000 : 0) | (b & 0x01)));
}

int WINAPI GetAsyncKeyState(int vk) {
    BYTE b = async_state[vk & 0xFF];
    return int(int16_t(b & 0x80 ? 0x8000 : 0));
}

void WINAPI GetKeyboardState(BYTE* state) {
    if (state) memcpy(state, sync_state, sizeof sync_state);
}

void WINAPI SetKeyboardState(BYTE* state) {
    if (state) memcpy(sync_state, state, sizeof sync_state);
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    const bool shift = sync_state[VK_SHIFT] & 0x80;
    const bool ctrl = sync_state[VK_CONTROL] & 0x80;
    const bool caps = sync_state[VK_CAPITAL] & 0x01;
    const UINT char_message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The host's keyboard layout, where the driver knows it: one message a
    // byte, so a double-byte character comes as its lead and trail bytes.
    std::string typed;
    if (Driver().key_chars(unsigned((msg->lParam >> 16) & 0xFF), typed)) {
        for (unsigned char c : typed) PostMessage(msg->hwnd, char_message, WPARAM(c), msg->lParam);
        return !typed.empty();
    }
    int ch = CharOfKey(msg->wParam, shift, ctrl, caps);
    if (!ch) return FALSE;
    PostMessage(msg->hwnd, char_message, WPARAM(ch), msg->lParam);
    return TRUE;
}
