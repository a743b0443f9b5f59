// The X11 driver: each top-level window is an X11 window showing its
// framebuffer. A window with a caption is decorated by the window manager,
// so it shows its surface from below its own caption; popup menus are
// override-redirect windows showing the whole surface. Mouse and keyboard
// events become queued input; the window manager's close becomes
// WM_SYSCOMMAND SC_CLOSE. Files dropped from other programs arrive through
// XDND (xdnd_target.cpp); files dragged out onto another program's window
// leave through XDND too (xdnd_source.cpp).
#include "driver/driver.h"
#include "driver/x11/x11_keys.h"
#include "driver/x11/x11_settings.h"
#include "driver/x11/xdnd_source.h"
#include "driver/x11/xdnd_target.h"
#include "driver/x11/xdnd_uri.h"
#include "user/user_internal.h"
#include "dosfile.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace win16 {
namespace {

struct XWindow {
    ::Window xw = 0;
    Surface* surface = nullptr;
    int off_x = 0, off_y = 0;   // surface point shown at the X window's (0,0)
    int width = 0, height = 0;  // X window size
    bool mapped = false;
    bool iconic = false;
};

Display* dpy = nullptr;
int screen_no = 0;
Visual* visual = nullptr;
int depth = 0;
GC gc = nullptr;
Atom wm_protocols, wm_delete, net_wm_name, utf8_string, motif_hints, net_wm_icon;
Cursor shown_cursor = None;
// Each surface pixel is shown as scale x scale screen pixels (win16.ini
// [Display] Scale); coordinates cross between the two at these helpers.
int scale = 1;
int ToX(int v) {
    return v * scale;
}
int FromX(int v) {
    return v >= 0 ? v / scale : -((-v + scale - 1) / scale);
}
HWND grabbing = 0;
std::map<HWND, XWindow> windows;
std::map<::Window, HWND> by_xid;
struct LastPress {
    unsigned button = 0;
    Time time = 0;
    int x = 0, y = 0;
} last_press;

int ShiftOf(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Where the X window starts in the surface and how big it is.
void Geometry(HWND hwnd, XWindow& xw) {
    Window* w = GetWnd(hwnd);
    if (!w || !w->surface) return;
    NonClient nc = NonClientOf(w);
    const bool decorated = nc.caption && !(w->flags & WF_POPUPMENU);
    xw.off_x = decorated ? nc.frame : 0;
    xw.off_y = decorated ? nc.frame + nc.caption : 0;
    xw.width = std::max(1, w->surface->width - (decorated ? 2 * nc.frame : 0));
    xw.height = std::max(1, w->surface->height - (decorated ? 2 * nc.frame + nc.caption : 0));
}

void SetTitle(HWND hwnd, const char* title) {
    auto it = windows.find(hwnd);
    if (it == windows.end() || !it->second.xw) return;
    std::string utf8;
    Cp932ToUtf8(title ? title : "", utf8);
    XChangeProperty(dpy, it->second.xw, net_wm_name, utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
    XStoreName(dpy, it->second.xw, utf8.c_str());
}

void SizeHints(HWND hwnd, const XWindow& xw) {
    Window* w = GetWnd(hwnd);
    XSizeHints hints{};
    hints.flags = PPosition | PSize;
    hints.x = ToX(w->rect.left + xw.off_x);
    hints.y = ToX(w->rect.top + xw.off_y);
    hints.width = ToX(xw.width);
    hints.height = ToX(xw.height);
    if (!(w->style & WS_THICKFRAME)) {
        hints.flags |= PMinSize | PMaxSize;
        hints.min_width = hints.max_width = ToX(xw.width);
        hints.min_height = hints.max_height = ToX(xw.height);
    }
    XSetWMNormalHints(dpy, xw.xw, &hints);
}

// The window icon (_NET_WM_ICON, ARGB rows) from the program's "zorvi" icon
// resource; without one the window manager shows its own, and the reason is
// said once on standard error.
void SetIcon(::Window xw) {
    static bool told = false;
    IconImage icon;
    if (!LoadIconImage("zorvi", false, icon)) {
        if (!told)
            fprintf(stderr,
                    "zorvi: no readable icon resource \"zorvi\"; windows show the desktop's default icon\n");
        told = true;
        return;
    }
    std::vector<long> prop = {long(icon.width), long(icon.height)};
    for (uint32_t p : icon.argb) prop.push_back(long(p));
    XChangeProperty(dpy, xw, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(prop.data()), int(prop.size()));
}

void MakeXWindow(HWND hwnd, XWindow& xw) {
    Window* w = GetWnd(hwnd);
    if (!w) return;
    Geometry(hwnd, xw);
    XSetWindowAttributes attrs{};
    attrs.background_pixel = BlackPixel(dpy, screen_no);
    attrs.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                       PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    attrs.override_redirect = (w->flags & WF_POPUPMENU) ? True : False;
    xw.xw = XCreateWindow(dpy, RootWindow(dpy, screen_no), ToX(w->rect.left + xw.off_x),
                          ToX(w->rect.top + xw.off_y), unsigned(ToX(xw.width)), unsigned(ToX(xw.height)), 0,
                          depth, InputOutput, visual, CWBackPixel | CWEventMask | CWOverrideRedirect, &attrs);
    by_xid[xw.xw] = hwnd;
    XSetWMProtocols(dpy, xw.xw, &wm_delete, 1);
    XClassHint cls{const_cast<char*>("zorvi"), const_cast<char*>("Zorvi")};
    XSetClassHint(dpy, xw.xw, &cls);
    if (!NonClientOf(w).caption && !(w->flags & WF_POPUPMENU)) {
        // A window without a caption draws its own edges: no decoration.
        long hints[5] = {2, 0, 0, 0, 0};  // flags = decorations, decorations = none
        XChangeProperty(dpy, xw.xw, motif_hints, motif_hints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(hints), 5);
    }
    if (w->owner) {
        auto o = windows.find(w->owner);
        if (o != windows.end() && o->second.xw) XSetTransientForHint(dpy, xw.xw, o->second.xw);
    }
    SizeHints(hwnd, xw);
    SetTitle(hwnd, w->text.c_str());
    if (!(w->flags & WF_POPUPMENU)) SetIcon(xw.xw);
    if (!(w->flags & WF_POPUPMENU)) XdndMarkAware(xw.xw);
    if (shown_cursor != None) XDefineCursor(dpy, xw.xw, shown_cursor);
}

void Present(HWND hwnd, const RECT& dirty) {
    auto it = windows.find(hwnd);
    if (it == windows.end() || !it->second.xw || !it->second.mapped) return;
    XWindow& xw = it->second;
    Surface* s = xw.surface;
    RECT shown{xw.off_x, xw.off_y, xw.off_x + xw.width, xw.off_y + xw.height};
    RECT r = IntersectRects(IntersectRects(dirty, shown), {0, 0, s->width, s->height});
    if (RectEmpty(r)) return;
    const int w = ToX(r.right - r.left), h = ToX(r.bottom - r.top);
    char* data = static_cast<char*>(malloc(size_t(w) * h * 4));
    if (!data) return;
    XImage* img =
        XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0, data, unsigned(w), unsigned(h), 32, 0);
    if (!img) {
        free(data);
        return;
    }
    const uint32_t probe_word = 1;
    const bool host_lsb_first = *reinterpret_cast<const unsigned char*>(&probe_word) == 1;
    const bool same_layout = visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                             visual->blue_mask == 0xFF && img->bits_per_pixel == 32 &&
                             (img->byte_order == LSBFirst) == host_lsb_first;
    if (same_layout && scale == 1) {
        // The surface's 0x00RRGGBB is the visual's pixel: rows are copied.
        for (int y = 0; y < h; ++y)
            memcpy(img->data + size_t(y) * img->bytes_per_line,
                   &s->pixels[size_t(r.top + y) * s->width + r.left], size_t(w) * 4);
    } else {
        const int rs = ShiftOf(visual->red_mask), gs = ShiftOf(visual->green_mask),
                  bs = ShiftOf(visual->blue_mask);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = s->At(r.left + x / scale, r.top + y / scale);
                unsigned long pixel =
                    (((p >> 16) & 0xFF) << rs) | (((p >> 8) & 0xFF) << gs) | ((p & 0xFF) << bs);
                XPutPixel(img, x, y, pixel);
            }
    }
    XPutImage(dpy, xw.xw, gc, img, 0, 0, ToX(r.left - xw.off_x), ToX(r.top - xw.off_y), unsigned(w),
              unsigned(h));
    XDestroyImage(img);
    XFlush(dpy);
}

void PresentAll(HWND hwnd) {
    auto it = windows.find(hwnd);
    if (it != windows.end() && it->second.surface)
        Present(hwnd, {0, 0, it->second.surface->width, it->second.surface->height});
}

void CreateWin(HWND hwnd, Surface* s, const RECT&, const char*) {
    XWindow xw;
    xw.surface = s;
    windows[hwnd] = xw;  // the X window comes when it is first shown
}

// A window that has the keyboard goes away: the keyboard goes to its owner,
// as Windows activates the owner, instead of falling back to the root window
// (where, without a window manager, it would reach none of the program's
// windows).
void GiveFocusToOwner(HWND hwnd, ::Window xw) {
    ::Window focus = None;
    int revert;
    XGetInputFocus(dpy, &focus, &revert);
    Window* w = GetWnd(hwnd);
    if (focus != xw || !w || !w->owner) return;
    auto o = windows.find(w->owner);
    if (o != windows.end() && o->second.xw && o->second.mapped && !o->second.iconic)
        XSetInputFocus(dpy, o->second.xw, RevertToParent, CurrentTime);
}

void DestroyWin(HWND hwnd) {
    auto it = windows.find(hwnd);
    if (it == windows.end()) return;
    if (grabbing == hwnd) grabbing = 0;  // the server ends a grab with its window
    if (it->second.xw) {
        GiveFocusToOwner(hwnd, it->second.xw);
        by_xid.erase(it->second.xw);
        XDestroyWindow(dpy, it->second.xw);
        XFlush(dpy);
    }
    windows.erase(it);
}

void ShowWin(HWND hwnd, bool visible) {
    auto it = windows.find(hwnd);
    if (it == windows.end()) return;
    XWindow& xw = it->second;
    if (visible && !xw.xw) MakeXWindow(hwnd, xw);
    if (!xw.xw) return;
    if (visible) {
        XMapRaised(dpy, xw.xw);
        xw.mapped = true;
        PresentAll(hwnd);
    } else {
        GiveFocusToOwner(hwnd, xw.xw);
        XUnmapWindow(dpy, xw.xw);
        xw.mapped = false;
    }
    XFlush(dpy);
}

void MoveWin(HWND hwnd, const RECT& r) {
    auto it = windows.find(hwnd);
    Window* w = GetWnd(hwnd);
    if (it == windows.end() || !it->second.xw || !w) return;
    XWindow& xw = it->second;
    if (w->minimized) {
        XIconifyWindow(dpy, xw.xw, screen_no);
        xw.iconic = true;
        XFlush(dpy);
        return;
    }
    if (xw.iconic && xw.mapped) XMapRaised(dpy, xw.xw);
    xw.iconic = false;
    Geometry(hwnd, xw);
    SizeHints(hwnd, xw);
    XMoveResizeWindow(dpy, xw.xw, ToX(r.left + xw.off_x), ToX(r.top + xw.off_y), unsigned(ToX(xw.width)),
                      unsigned(ToX(xw.height)));
    XFlush(dpy);
}

WPARAM MouseKeys(unsigned state) {
    WPARAM k = 0;
    if (state & ShiftMask) k |= MK_SHIFT;
    if (state & ControlMask) k |= MK_CONTROL;
    if (state & Button1Mask) k |= MK_LBUTTON;
    if (state & Button3Mask) k |= MK_RBUTTON;
    return k;
}

POINT ScreenPoint(HWND hwnd, int x, int y) {
    Window* w = GetWnd(hwnd);
    const XWindow& xw = windows[hwnd];
    return {w->rect.left + xw.off_x + FromX(x), w->rect.top + xw.off_y + FromX(y)};
}

bool OnButton(HWND hwnd, const XButtonEvent& e, bool press) {
    if (e.button == 4 || e.button == 5) {
        // Buttons 4 and 5 are the wheel turned away from and towards the user.
        if (!press) return false;
        POINT p = ScreenPoint(hwnd, e.x, e.y);
        InjectWheel(p, e.button == 4 ? WHEEL_DELTA : -WHEEL_DELTA, MouseKeys(e.state),
                    ChildAtScreenPoint(hwnd, p));
        return true;
    }
    if (e.button < 1 || e.button > 3) return false;
    static const UINT downs[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
    static const UINT ups[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
    static const WPARAM bits[] = {MK_LBUTTON, 0x0010 /* MK_MBUTTON */, MK_RBUTTON};
    const int i = int(e.button) - 1;
    POINT p = ScreenPoint(hwnd, e.x, e.y);
    WPARAM keys = MouseKeys(e.state);
    UINT msg = ups[i];
    // The keyboard follows a click into a window, as a window manager would give it.
    Window* w = GetWnd(hwnd);
    if (press && w && !(w->flags & WF_POPUPMENU) && AcceptsInput(hwnd) && windows[hwnd].mapped)
        XSetInputFocus(dpy, windows[hwnd].xw, RevertToParent, e.time);
    if (press) {
        keys |= bits[i];
        msg = downs[i];
        const int dist = GetSystemMetrics(SM_CXDOUBLECLK);
        if (last_press.button == e.button && e.time - last_press.time <= GetDoubleClickTime() &&
            std::abs(last_press.x - p.x) <= dist && std::abs(last_press.y - p.y) <= dist) {
            msg = downs[i] + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
            last_press = LastPress{};
        } else {
            last_press = {e.button, e.time, p.x, p.y};
        }
    } else {
        keys &= ~bits[i];
    }
    InjectMouse(msg, p, keys, ChildAtScreenPoint(hwnd, p));
    return true;
}

// What the key of each X keycode typed when it was last pressed; its key
// messages carry the keycode as their scan code, so TranslateMessage asks
// for it (key_chars). Keys it does not know are left to TranslateMessage.
struct Typed {
    bool known = false;
    std::string cp932;
};
Typed typed_by_key[256];

// The characters a key typed, in code page 932: its key symbol in the
// layout and state of the event (no input method is asked), or what
// XLookupString gives for a key without one (the keypad). Empty for a
// character code page 932 does not have.
std::string TypedText(XKeyEvent& e) {
    char buf[16];
    KeySym sym = NoSymbol;
    int n = XLookupString(&e, buf, sizeof buf, &sym, nullptr);
    unsigned long u = UnicodeOfKeySym(sym);
    if (!u && n == 1 && buf[0] >= 0x20 && buf[0] < 0x7F) u = static_cast<unsigned char>(buf[0]);
    if (!u || u == 0x7F) return "";
    std::string utf8;
    AppendUtf8(utf8, uint32_t(u));
    std::string cp932;
    if (!Utf8ToCp932(utf8, cp932)) return "";
    return cp932;
}

bool KeyChars(unsigned scan, std::string& cp932) {
    if (scan == 0 || scan > 255 || !typed_by_key[scan].known) return false;
    cp932 = typed_by_key[scan].cp932;
    return true;
}

bool OnKey(XKeyEvent& e, bool press) {
    // The virtual key is the key's unshifted symbol in the layout.
    const KeySym base = XLookupKeysym(&e, 0);
    int vk = VirtualKeyOfKeySym(base);
    const bool alt = e.state & Mod1Mask;
    const bool ctrl = e.state & ControlMask;
    const unsigned scan = e.keycode & 0xFF;
    if (base == XK_ISO_Level3_Shift || base == XK_Mode_switch) {
        // AltGr is Ctrl+Alt to the program, as on Windows: the keys it
        // changes match no plain accelerator, and still type their
        // characters. Alt goes down first, so it does not count as Alt
        // pressed alone (which would open the menu bar).
        const LPARAM lp = 1 | LPARAM(scan) << 16 | (press ? 0 : LPARAM(0xC0000000u));
        const UINT message = press ? WM_KEYDOWN : WM_KEYUP;
        InjectKey(message, press ? VK_MENU : VK_CONTROL, lp);
        InjectKey(message, press ? VK_CONTROL : VK_MENU, lp);
        return true;
    }
    if (vk) {
        if (press) {
            // Ctrl combinations and the keys that type control characters
            // keep TranslateMessage's own answers (Ctrl+Enter types LF).
            const bool control_key = vk == VK_RETURN || vk == VK_TAB || vk == VK_BACK || vk == VK_ESCAPE;
            typed_by_key[scan] = Typed{!ctrl && !control_key, ctrl ? std::string() : TypedText(e)};
        }
        const bool sys = (alt && vk != VK_MENU) || vk == VK_F10 || (vk == VK_MENU && press);
        LPARAM lp =
            1 | LPARAM(scan) << 16 | (alt ? LPARAM(0x20000000) : 0) | (press ? 0 : LPARAM(0xC0000000u));
        InjectKey(press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP), WPARAM(vk),
                  lp);
        return true;
    }
    if (!press || ctrl) return false;
    // A key with no virtual key (a national letter, the keypad) types its
    // characters directly.
    std::string cp932 = TypedText(e);
    for (unsigned char c : cp932) InjectChar(c);
    return !cp932.empty();
}

void OnConfigure(HWND hwnd, const XConfigureEvent& e) {
    Window* w = GetWnd(hwnd);
    auto it = windows.find(hwnd);
    if (!w || it == windows.end() || w->minimized) return;
    XWindow& xw = it->second;
    int rx = 0, ry = 0;
    ::Window child;
    XTranslateCoordinates(dpy, xw.xw, RootWindow(dpy, screen_no), 0, 0, &rx, &ry, &child);
    rx = FromX(rx);
    ry = FromX(ry);
    const int width = std::max(1, FromX(e.width)), height = std::max(1, FromX(e.height));
    const int extra_w = (w->rect.right - w->rect.left) - xw.width;
    const int extra_h = (w->rect.bottom - w->rect.top) - xw.height;
    RECT r{rx - xw.off_x, ry - xw.off_y, rx - xw.off_x + width + extra_w, ry - xw.off_y + height + extra_h};
    xw.width = width;
    xw.height = height;
    if (r.left != w->rect.left || r.top != w->rect.top || r.right != w->rect.right ||
        r.bottom != w->rect.bottom)
        SetWindowRectInternal(hwnd, r, true, true);
}

// The window manager gave a window the focus: it becomes the active window,
// or, when a modal box disables it, the box it owns does.
void OnFocus(HWND hwnd) {
    if (GetActiveWindow() == hwnd) return;
    if (AcceptsInput(hwnd)) {
        SetActiveWindow(hwnd);
        return;
    }
    for (HWND h : TopLevelWindows()) {
        Window* w = GetWnd(h);
        if (w && w->owner == hwnd && (w->style & WS_VISIBLE) && AcceptsInput(h)) {
            SetActiveWindow(h);
            auto it = windows.find(h);
            if (it != windows.end() && it->second.xw) XRaiseWindow(dpy, it->second.xw);
            return;
        }
    }
}

// The keyboard went to another program: the keys held here are let go, as
// their releases go there (else a Shift held while switching away stays
// down for the program, and every later drop would be a move).
bool OnFocusOut(const XFocusChangeEvent& e) {
    if (e.detail == NotifyInferior) return false;
    ::Window focus = None;
    int revert;
    XGetInputFocus(dpy, &focus, &revert);
    if (by_xid.count(focus)) return false;  // to another window of ours: its keys come there
    bool any = false;
    for (int vk = 0x08; vk < 0xFF; vk++) {
        if (!(GetAsyncKeyState(vk) & 0x8000)) continue;
        InjectKey(vk == VK_MENU ? WM_SYSKEYUP : WM_KEYUP, WPARAM(vk), LPARAM(0xC0000001u));
        any = true;
    }
    return any;
}

bool HandleEvent(XEvent& ev) {
    if (ev.type == MappingNotify) {
        // The keyboard layout changed (setxkbmap): keys are looked up anew.
        if (ev.xmapping.request != MappingPointer) XRefreshKeyboardMapping(&ev.xmapping);
        return false;
    }
    if ((ev.type == ClientMessage || ev.type == SelectionRequest) && XdndSourceEvent(ev)) return true;
    auto found = by_xid.find(ev.xany.window);
    if (found == by_xid.end()) return false;
    HWND hwnd = found->second;
    if (!GetWnd(hwnd)) return false;
    if ((ev.type == ClientMessage || ev.type == SelectionNotify) &&
        XdndTargetEvent(ev, hwnd, windows[hwnd].xw))
        return true;
    switch (ev.type) {
        case Expose: {
            const XWindow& xw = windows[hwnd];
            // Only the damaged part is drawn again (whole surface pixels round it).
            const int x0 = FromX(ev.xexpose.x), y0 = FromX(ev.xexpose.y);
            const int x1 = FromX(ev.xexpose.x + ev.xexpose.width + scale - 1);
            const int y1 = FromX(ev.xexpose.y + ev.xexpose.height + scale - 1);
            Present(hwnd, {x0 + xw.off_x, y0 + xw.off_y, x1 + xw.off_x, y1 + xw.off_y});
            return false;
        }
        case ButtonPress:
            return OnButton(hwnd, ev.xbutton, true);
        case ButtonRelease:
            return OnButton(hwnd, ev.xbutton, false);
        case MotionNotify: {
            while (XCheckTypedWindowEvent(dpy, ev.xany.window, MotionNotify, &ev)) {
            }
            POINT p = ScreenPoint(hwnd, ev.xmotion.x, ev.xmotion.y);
            InjectMouse(WM_MOUSEMOVE, p, MouseKeys(ev.xmotion.state), ChildAtScreenPoint(hwnd, p));
            return true;
        }
        case KeyPress:
            return OnKey(ev.xkey, true);
        case KeyRelease:
            return OnKey(ev.xkey, false);
        case ConfigureNotify:
            OnConfigure(hwnd, ev.xconfigure);
            return true;
        case FocusIn:
            OnFocus(hwnd);
            return true;
        case FocusOut:
            return OnFocusOut(ev.xfocus);
        case ClientMessage:
            if (Atom(ev.xclient.data.l[0]) == wm_delete) {
                if (AcceptsInput(hwnd))
                    PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                else
                    OnFocus(hwnd);
                return true;
            }
            return false;
    }
    return false;
}

bool WaitInput(int timeout_ms) {
    XFlush(dpy);
    if (!XPending(dpy)) {
        pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
        if (poll(&pfd, 1, timeout_ms) <= 0) return false;
    }
    bool any = false;
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        any |= HandleEvent(ev);
    }
    return any;
}

bool Screenshot(const char* host_path) {
    std::vector<uint32_t> pixels;
    int width, height;
    ComposeScreen(pixels, width, height);
    return WritePng(host_path, width, height, pixels.data());
}

// While USER has the capture, the pointer is grabbed for that window, so a
// press outside every window of the program still arrives (and ends a menu).
void SetCaptureX(HWND top) {
    auto it = windows.find(top);
    if (top && it != windows.end() && it->second.xw && it->second.mapped) {
        XGrabPointer(dpy, it->second.xw, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        grabbing = top;
    } else if (grabbing) {
        XUngrabPointer(dpy, CurrentTime);
        grabbing = 0;
    }
    XFlush(dpy);
}

// A standard cursor is the X cursor font's nearest shape; a CURSOR resource
// becomes a two-colour X cursor with its mask and hot spot.
Cursor MakeCursor(HCURSOR cursor) {
    if (UINT id = StandardCursorId(cursor)) {
        unsigned shape = XC_left_ptr;
        switch (id) {
            case 32513:
                shape = XC_xterm;
                break;  // IDC_IBEAM
            case 32514:
                shape = XC_watch;
                break;  // IDC_WAIT
            case 32515:
                shape = XC_crosshair;
                break;  // IDC_CROSS
            case 32516:
                shape = XC_sb_up_arrow;
                break;  // IDC_UPARROW
            case 32640:
                shape = XC_fleur;
                break;  // IDC_SIZE
            case 32642:
                shape = XC_bottom_right_corner;
                break;  // IDC_SIZENWSE
            case 32643:
                shape = XC_bottom_left_corner;
                break;  // IDC_SIZENESW
            case 32644:
                shape = XC_sb_h_double_arrow;
                break;  // IDC_SIZEWE
            case 32645:
                shape = XC_sb_v_double_arrow;
                break;  // IDC_SIZENS
        }
        return XCreateFontCursor(dpy, shape);
    }
    IconImage img;
    if (!IconImageOf(cursor, img)) return None;
    const int bytes_per_row = (img.width + 7) / 8;
    std::vector<char> source(size_t(bytes_per_row) * img.height), mask(source.size());
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint32_t p = img.argb[size_t(y) * img.width + x];
            if ((p >> 24) < 0x80) continue;
            const size_t at = size_t(y) * bytes_per_row + x / 8;
            mask[at] |= char(1 << (x % 8));  // XBM order: least significant bit first
            const int grey = int(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            if (grey < 128) source[at] |= char(1 << (x % 8));  // dark pixels in the foreground colour
        }
    ::Window root = RootWindow(dpy, screen_no);
    Pixmap src = XCreateBitmapFromData(dpy, root, source.data(), unsigned(img.width), unsigned(img.height));
    Pixmap msk = XCreateBitmapFromData(dpy, root, mask.data(), unsigned(img.width), unsigned(img.height));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    Cursor c = XCreatePixmapCursor(dpy, src, msk, &black, &white, unsigned(img.hot_x), unsigned(img.hot_y));
    XFreePixmap(dpy, src);
    XFreePixmap(dpy, msk);
    return c;
}

void SetCursorX(HCURSOR cursor) {
    Cursor c = cursor ? MakeCursor(cursor) : None;
    for (auto& [hwnd, xw] : windows)
        if (xw.xw) XDefineCursor(dpy, xw.xw, c);
    if (shown_cursor != None) XFreeCursor(dpy, shown_cursor);
    shown_cursor = c;
    XFlush(dpy);
}

bool IsOurs(::Window xw) {
    return by_xid.count(xw) != 0;
}

bool DragMotion() {
    auto it = windows.find(grabbing);
    return XdndSourceMotion(grabbing && it != windows.end() ? it->second.xw : 0);
}

bool DropOut(const std::vector<std::string>& host_paths) {
    return XdndSourceDrop(host_paths, HandleEvent);
}

void Beep() {
    XBell(dpy, 0);
    XFlush(dpy);
}

}  // namespace

bool MakeX11Driver(DriverTable& t) {
    if (!dpy) {
        dpy = XOpenDisplay(nullptr);
        if (!dpy) return false;
        screen_no = DefaultScreen(dpy);
        visual = DefaultVisual(dpy, screen_no);
        depth = DefaultDepth(dpy, screen_no);
        if (visual->c_class != TrueColor || depth < 15) {
            XCloseDisplay(dpy);
            dpy = nullptr;
            return false;
        }
        gc = DefaultGC(dpy, screen_no);
        wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
        wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
        net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
        utf8_string = XInternAtom(dpy, "UTF8_STRING", False);
        motif_hints = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
        net_wm_icon = XInternAtom(dpy, "_NET_WM_ICON", False);
        XdndTargetInit(dpy, ScreenPoint);
        XdndSourceInit(dpy, IsOurs);
    }
    scale = DisplayScale(DisplayWidth(dpy, screen_no), DisplayHeight(dpy, screen_no));
    t.name = "x11";
    t.create_window = CreateWin;
    t.destroy_window = DestroyWin;
    t.show_window = ShowWin;
    t.move_window = MoveWin;
    t.set_title = SetTitle;
    t.present = Present;
    t.wait_input = WaitInput;
    t.beep = Beep;
    t.set_capture = SetCaptureX;
    t.set_cursor = SetCursorX;
    t.write_screenshot = Screenshot;
    t.drag_motion = DragMotion;
    t.drag_cancel = XdndSourceCancel;
    t.drop_out = DropOut;
    t.double_click_ms = [] { return DesktopDoubleClickMs(dpy); };
    t.key_chars = KeyChars;
    return true;
}

}  // namespace win16
