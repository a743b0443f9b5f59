// DefWindowProc: what a window does with the messages its procedure leaves.
#include "user/user_internal.h"
#include "driver/driver.h"

#include <algorithm>
#include <cstring>

using namespace win16;

namespace {

constexpr LPARAM ALT_DOWN = LPARAM(0x20000000);

// SC_KEYMENU: a space opens the system menu, 0 the first popup of the menu
// bar, a letter the bar item it underlines (a beep when none does).
void KeyMenu(HWND wnd, int ch) {
    Window* w = GetWnd(wnd);
    if (!w || w->parent) return;
    if (ch == ' ') {
        if (w->style & WS_SYSMENU) TrackSystemMenu(wnd, true);
        return;
    }
    if (ch == 0) {
        TrackFirstMenuBarItem(wnd);
        return;
    }
    if (!TrackMenuBarMnemonic(wnd, ch)) MessageBeep(0);
}

// Alt pressed and released with no other key between, or F10, enters the
// menu bar; Alt+F4 closes the top-level window.
bool alt_alone = false;
LRESULT KeyToMenu(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    if (down) {
        const bool repeat = (lp & 0x40000000) != 0;
        if (wp == VK_MENU) {
            if (!repeat) alt_alone = true;
            return 0;
        }
        alt_alone = false;
        if (msg == WM_SYSKEYDOWN && wp == VK_F4 && (lp & ALT_DOWN))
            PostMessage(TopLevelOf(wnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        if (msg == WM_SYSKEYDOWN && wp == VK_F10 && !(lp & ALT_DOWN))
            SendMessage(TopLevelOf(wnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    }
    if (wp == VK_MENU && alt_alone) {
        alt_alone = false;
        SendMessage(TopLevelOf(wnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    return 0;
}

LRESULT SysCommand(HWND wnd, WPARAM cmd, LPARAM lp) {
    switch (cmd & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(wnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(wnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(wnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(wnd, SW_RESTORE);
            break;
        case SC_KEYMENU:
            KeyMenu(wnd, int(lp ? lp : 0));
            break;
        case SC_MOVE:
        case SC_SIZE:
            MoveOrSizeByKeyboard(wnd, (cmd & 0xFFF0) == SC_SIZE);
            break;
    }
    return 0;
}

LRESULT EraseBackground(Window* w, HDC dc) {
    HBRUSH brush = w->cls->wc.hbrBackground;
    if (!brush || !dc) return 0;
    RECT r;
    GetClientRect(w->hwnd, &r);
    FillRect(dc, &r, brush);
    return 1;
}

LRESULT SetText(Window* w, LPCSTR text) {
    w->text = text ? text : "";
    if (!w->parent) {
        Driver().set_title(w->hwnd, w->text.c_str());
        PaintNonClient(w->hwnd);
    }
    return TRUE;
}

LRESULT GetText(Window* w, WPARAM size, LPSTR buf) {
    if (!buf || size == 0) return 0;
    size_t n = std::min(size_t(size) - 1, w->text.size());
    memcpy(buf, w->text.data(), n);
    buf[n] = 0;
    return LRESULT(n);
}

LRESULT Paint(HWND wnd) {
    PAINTSTRUCT ps;
    BeginPaint(wnd, &ps);
    EndPaint(wnd, &ps);
    return 0;
}

LRESULT NonClientPress(HWND wnd, WPARAM hit, LPARAM lp) {
    POINT screen{int16_t(LOWORD(lp)), int16_t(HIWORD(lp))};
    Window* w = GetWnd(wnd);
    switch (hit) {
        case HTMENU:
            TrackMenuBarAt(wnd, screen);
            break;
        case HTSYSMENU:
            TrackSystemMenu(wnd, false);
            break;
        case HTHSCROLL:
        case HTVSCROLL:
            TrackStandardScrollBar(wnd, int(hit), screen);
            break;
        case HTMINBUTTON:
            PostMessage(wnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case HTMAXBUTTON:
            PostMessage(wnd, WM_SYSCOMMAND, w && w->maximized ? SC_RESTORE : SC_MAXIMIZE, 0);
            break;
    }
    return 0;
}

}  // namespace

LRESULT WINAPI DefWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = GetWnd(wnd);
    if (!w) return 0;
    switch (msg) {
        case WM_NCCREATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(wnd);
            return 0;
        case WM_SYSCOMMAND:
            return SysCommand(wnd, wp, lp);
        case WM_ERASEBKGND:
            return EraseBackground(w, HDC(wp));
        case WM_SETTEXT:
            return SetText(w, LPCSTR(lp));
        case WM_GETTEXT:
            return GetText(w, wp, LPSTR(lp));
        case WM_GETTEXTLENGTH:
            return LRESULT(w->text.size());
        case WM_PAINT:
            return Paint(wnd);
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE && !HIWORD(lp)) SetFocus(wnd);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            return KeyToMenu(wnd, msg, wp, lp);
        case WM_SYSCHAR:
            // Alt+Space opens the system menu, Alt+letter the menu-bar item it
            // underlines, from whichever window has the focus.
            if ((lp & ALT_DOWN) && wp && wp != '\t' && wp != 0x1B)
                SendMessage(TopLevelOf(wnd), WM_SYSCOMMAND, SC_KEYMENU, wp);
            return 0;
        case WM_CTLCOLOR:
            SetBkColor(HDC(wp), GetSysColor(COLOR_WINDOW));
            SetTextColor(HDC(wp), GetSysColor(COLOR_WINDOWTEXT));
            return LRESULT(GetStockObject(WHITE_BRUSH));
        case WM_NCLBUTTONDOWN:
            return NonClientPress(wnd, wp, lp);
        case WM_NCLBUTTONDBLCLK:
            if (wp == HTSYSMENU) PostMessage(wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            if (wp == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
                PostMessage(wnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, 0);
            return 0;
        case WM_MOUSEWHEEL:
            if (w->parent) return SendMessage(w->parent, msg, wp, lp);
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_MOUSEACTIVATE:
            return 1;
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
            return -1;
        default:
            return 0;
    }
}
