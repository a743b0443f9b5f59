// The x11 driver on a private Xvfb server (skipped when Xvfb is missing):
// windows show their framebuffer, X events become window messages, and the
// window manager's close becomes SC_CLOSE.
#include "test_app.h"

#include "driver/driver.h"
#include "driver/headless/headless_test.h"
#include "user/user_internal.h"
#include "icon_file.h"
#include "rc/resources.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

using namespace usertest;

namespace {

// The program's icon: 2x2, red and white over a black row.
const std::vector<uint8_t> zorvi_icon =
    icontest::MakeIconFile(2, 2, {1, 15, 0, 0}, {false, false, false, true});
const win16::IconTemplate icons[] = {{"zorvi", false, zorvi_icon.data(), zorvi_icon.size()}};
const win16::ResourceTable icon_table{nullptr, 0, nullptr, 0, nullptr, 0, icons, 1};
const bool icon_registered = (win16::RegisterResources(&icon_table), true);

// One Xvfb for the whole suite: the driver keeps its connection for the
// life of the process.
class X11Test : public UserTest {
protected:
    static void SetUpTestSuite() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        display = ":" + std::to_string(90 + int(getpid() % 400));
        std::string xvfb = "/usr/bin/Xvfb";
        std::vector<std::string> args = {xvfb, display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&server, xvfb.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return;
        // The server is ready when a client can connect.
        for (int tries = 0; tries < 200 && !probe; ++tries) {
            probe = XOpenDisplay(display.c_str());
            if (!probe) usleep(25000);
        }
    }
    static void TearDownTestSuite() {
        if (probe) XCloseDisplay(probe);
        probe = nullptr;
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        server = 0;
    }
    void SetUp() override {
        if (!probe) GTEST_SKIP() << "no Xvfb";
        setenv("DISPLAY", display.c_str(), 1);
        driver = "x11";
        UserTest::SetUp();
        ASSERT_STREQ(win16::Driver().name, "x11");
    }
    void TearDown() override {
        if (!probe) return;
        HeadlessResetForTest();
        setenv("ZORVI_DRIVER", "headless", 1);
        unsetenv("DISPLAY");
        UserTest::TearDown();
    }

    // The X window showing a top-level window, found by its title.
    ::Window FindX(const char* title) {
        for (int tries = 0; tries < 100; ++tries) {
            if (tries) usleep(10000);
            XSync(probe, False);
            ::Window root_ret, parent_ret, *kids = nullptr;
            unsigned n = 0;
            ::Window found = 0;
            XQueryTree(probe, DefaultRootWindow(probe), &root_ret, &parent_ret, &kids, &n);
            for (unsigned i = 0; i < n && !found; ++i) {
                char* name = nullptr;
                if (XFetchName(probe, kids[i], &name) && name) {
                    if (std::string(name) == title) found = kids[i];
                    XFree(name);
                }
            }
            if (kids) XFree(kids);
            if (found) return found;
        }
        return 0;
    }

    // The pixel at (x, y) of an X window, read again for a while until it is
    // `want`: the driver's drawing reaches the server on its own connection.
    unsigned long PixelOf(::Window xw, int x, int y, unsigned long want) {
        unsigned long got = ~0ul;
        for (int tries = 0; tries < 100 && got != want; ++tries) {
            if (tries) usleep(10000);
            XSync(probe, False);
            XImage* img = XGetImage(probe, xw, x, y, 1, 1, AllPlanes, ZPixmap);
            if (!img) continue;
            got = XGetPixel(img, 0, 0) & 0xFFFFFF;
            XDestroyImage(img);
        }
        return got;
    }

    void Send(::Window xw, XEvent ev, long mask) {
        ev.xany.window = xw;
        ev.xany.display = probe;
        XSendEvent(probe, xw, False, mask, &ev);
        XFlush(probe);
        XSync(probe, False);
    }

    // Button 1 pressed (or released) at (x, y) of an X window at server time `time`.
    void Button(::Window xw, int type, int x, int y, Time time) {
        XEvent ev{};
        ev.type = type;
        ev.xbutton.button = Button1;
        ev.xbutton.x = x;
        ev.xbutton.y = y;
        ev.xbutton.time = time;
        Send(xw, ev, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
    }

    // A key pressed (or released) on an X window with the modifiers of `state`.
    void Key(::Window xw, int type, KeyCode code, unsigned state) {
        XEvent ev{};
        ev.type = type;
        ev.xkey.keycode = code;
        ev.xkey.state = state;
        Send(xw, ev, type == KeyPress ? KeyPressMask : KeyReleaseMask);
    }

    // Takes messages until one of `message` arrives (X events are read meanwhile).
    bool WaitFor(UINT message, MSG* out) {
        for (int tries = 0; tries < 400; ++tries) {
            MSG m;
            while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
                if (m.message == message) {
                    *out = m;
                    return true;
                }
                DispatchMessage(&m);
            }
            win16::Driver().wait_input(10);
        }
        return false;
    }

    static inline pid_t server = 0;
    static inline std::string display;
    static inline Display* probe = nullptr;
};

TEST_F(X11Test, WindowShowsItsFramebufferBelowTheCaption) {
    HWND w = MakeTop("shown", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 100, 300, 200);
    UpdateWindow(w);
    XSync(probe, False);
    ::Window xw = FindX("shown");
    ASSERT_NE(xw, 0u);
    XWindowAttributes attrs;
    XGetWindowAttributes(probe, xw, &attrs);
    EXPECT_EQ(attrs.width, 292) << "the window manager draws the caption and frame";
    EXPECT_EQ(attrs.height, 172);
    EXPECT_EQ(PixelOf(xw, 150, 100, 0xFFFFFF), 0xFFFFFFu) << "the class brush";
    // A colour whose channels differ shows the channel order.
    HDC dc = GetDC(w);
    HBRUSH brush = CreateSolidBrush(RGB(200, 10, 30));
    RECT r{0, 0, 20, 20};
    FillRect(dc, &r, brush);
    ReleaseDC(w, dc);
    DeleteObject(brush);
    EXPECT_EQ(PixelOf(xw, 5, 5, 0xC80A1E), 0xC80A1Eu);
}

TEST_F(X11Test, EventsBecomeMessagesAndCloseBecomesSystemClose) {
    HWND w = MakeTop("events", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 100, 300, 200);
    UpdateWindow(w);
    XSync(probe, False);
    ::Window xw = FindX("events");
    ASSERT_NE(xw, 0u);

    XEvent ev{};
    ev.type = ButtonPress;
    ev.xbutton.button = Button1;
    ev.xbutton.x = 30;
    ev.xbutton.y = 40;
    ev.xbutton.time = 1000;
    Send(xw, ev, ButtonPressMask);
    MSG m;
    ASSERT_TRUE(WaitFor(WM_LBUTTONDOWN, &m));
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(m.lParam, MAKELPARAM(30, 40));
    EXPECT_EQ(m.wParam & MK_LBUTTON, WPARAM(MK_LBUTTON));

    ev = XEvent{};
    ev.type = KeyPress;
    ev.xkey.keycode = XKeysymToKeycode(probe, XStringToKeysym("a"));
    ev.xkey.state = ShiftMask;
    Send(xw, ev, KeyPressMask);
    ASSERT_TRUE(WaitFor(WM_KEYDOWN, &m));
    EXPECT_EQ(m.wParam, WPARAM('A'));

    ev = XEvent{};
    ev.type = ClientMessage;
    ev.xclient.message_type = XInternAtom(probe, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(probe, "WM_DELETE_WINDOW", False));
    Send(xw, ev, NoEventMask);
    ASSERT_TRUE(WaitFor(WM_SYSCOMMAND, &m));
    EXPECT_EQ(m.wParam, WPARAM(SC_CLOSE));
    DispatchMessage(&m);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(X11Test, WindowsCarryTheProgramsIconAndTakeTheKeyboardWhenClicked) {
    HWND w = MakeTop("icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 100, 300, 200);
    UpdateWindow(w);
    ::Window xw = FindX("icon");
    ASSERT_NE(xw, 0u);
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(probe, xw, XInternAtom(probe, "_NET_WM_ICON", False), 0, 64, False,
                                 XA_CARDINAL, &type, &format, &n, &after, &data),
              Success);
    ASSERT_TRUE(data);
    std::vector<unsigned long> icon(reinterpret_cast<unsigned long*>(data),
                                    reinterpret_cast<unsigned long*>(data) + n);
    XFree(data);
    ASSERT_EQ(icon.size(), 2u + 4u);
    EXPECT_EQ(icon[0], 2u);
    EXPECT_EQ(icon[1], 2u);
    EXPECT_EQ(icon[2] & 0xFFFFFFFF, 0xFFFF0000u) << "ARGB rows from the top";
    EXPECT_EQ(icon[3] & 0xFFFFFFFF, 0xFFFFFFFFu);
    EXPECT_EQ((icon[5] >> 24) & 0xFF, 0u) << "the mask is transparency";

    // A click gives the window the keyboard.
    XSetInputFocus(probe, PointerRoot, RevertToPointerRoot, CurrentTime);
    Button(xw, ButtonPress, 30, 40, CurrentTime);
    MSG m;
    ASSERT_TRUE(WaitFor(WM_LBUTTONDOWN, &m));
    ::Window focus = 0;
    int revert;
    XSync(probe, False);
    XGetInputFocus(probe, &focus, &revert);
    EXPECT_EQ(focus, xw);
}

TEST_F(X11Test, AScaleSettingMagnifiesWindowsAndTheirInput) {
    std::string config = dir + "/config";
    mkdir(config.c_str(), 0700);
    mkdir((config + "/zorvi").c_str(), 0700);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    auto scale_for = [&](const char* setting, int width, int height) {
        FILE* f = fopen((config + "/zorvi/win16.ini").c_str(), "w");
        if (setting) fprintf(f, "[Display]\nScale=%s\n", setting);
        fclose(f);
        return win16::DisplayScale(width, height);
    };
    EXPECT_EQ(scale_for(nullptr, 3840, 2160), 1) << "off unless asked";
    EXPECT_EQ(scale_for("auto", 1600, 1200), 1) << "not on a screen 1600 wide";
    EXPECT_EQ(scale_for("auto", 3840, 2160), 2);
    EXPECT_EQ(scale_for("auto", 1920, 1080), 1) << "the whole 1024x768 screen must fit";
    EXPECT_EQ(scale_for("3", 1024, 768), 3);
    EXPECT_EQ(scale_for("9", 1024, 768), 1) << "out of range";
    EXPECT_EQ(scale_for("two", 1024, 768), 1);

    scale_for("2", 0, 0);
    win16::ReselectDriver();
    HWND w = MakeTop("scaled", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 100, 300, 200);
    HDC dc = GetDC(w);
    HBRUSH brush = CreateSolidBrush(RGB(200, 10, 30));
    RECT r{10, 10, 11, 11};  // one surface pixel
    FillRect(dc, &r, brush);
    ReleaseDC(w, dc);
    DeleteObject(brush);
    ::Window xw = FindX("scaled");
    ASSERT_NE(xw, 0u);
    XWindowAttributes attrs;
    XGetWindowAttributes(probe, xw, &attrs);
    EXPECT_EQ(attrs.width, 2 * 292);
    EXPECT_EQ(attrs.height, 2 * 172);
    EXPECT_EQ(PixelOf(xw, 21, 21, 0xC80A1E), 0xC80A1Eu) << "surface pixel (10, 10) covers 20..21";
    EXPECT_EQ(PixelOf(xw, 22, 21, 0xFFFFFF), 0xFFFFFFu);
    XEvent ev{};
    ev.type = ButtonPress;
    ev.xbutton.button = Button1;
    ev.xbutton.x = 61;
    ev.xbutton.y = 81;
    ev.xbutton.time = 90000;  // long after the other tests' clicks: not a double click
    Send(xw, ev, ButtonPressMask);
    MSG m;
    ASSERT_TRUE(WaitFor(WM_LBUTTONDOWN, &m));
    EXPECT_EQ(m.lParam, MAKELPARAM(30, 40));
    unlink((config + "/zorvi/win16.ini").c_str());
    rmdir((config + "/zorvi").c_str());
    rmdir(config.c_str());
    unsetenv("XDG_CONFIG_HOME");
    win16::ReselectDriver();
}

// An XSETTINGS manager's wire format (least significant byte first): a
// string setting the reader must step over, then the integer.
std::string XSettingsBytes(const std::string& int_name, int32_t value) {
    std::string s;
    auto u16 = [&](unsigned v) {
        s += char(v & 0xFF);
        s += char(v >> 8);
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) s += char((v >> (8 * i)) & 0xFF);
    };
    auto padded = [&](const std::string& text) {
        s += text;
        while (s.size() % 4) s += '\0';
    };
    s += std::string(4, '\0');  // LSBFirst and three pad bytes
    u32(7);                     // the manager's serial
    u32(2);                     // two settings
    s += std::string{char(1), '\0'};
    u16(13);
    padded("Net/ThemeName");
    u32(0);
    u32(7);
    padded("Adwaita");
    s += std::string{char(0), '\0'};
    u16(unsigned(int_name.size()));
    padded(int_name);
    u32(0);
    u32(uint32_t(value));
    return s;
}

TEST_F(X11Test, DoubleClicksFollowTheDesktopsInterval) {
    ::Window root = DefaultRootWindow(probe);
    XDeleteProperty(probe, root, XA_RESOURCE_MANAGER);
    XSync(probe, False);
    EXPECT_EQ(GetDoubleClickTime(), 500u) << "no desktop setting";

    HWND w = MakeTop("clicks", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 100, 300, 200);
    UpdateWindow(w);
    ::Window xw = FindX("clicks");
    ASSERT_NE(xw, 0u);
    // Two presses `gap` ms apart (server time): the message of the second.
    Time at = 300000;
    auto second_press = [&](Time gap) {
        UINT second = 0;
        for (Time t : {at, at + gap}) {
            Button(xw, ButtonPress, 30, 40, t);
            Button(xw, ButtonRelease, 30, 40, t);
            second = 0;
            for (int tries = 0; tries < 400 && second == 0; ++tries) {
                MSG m;
                while (second == 0 && PeekMessage(&m, 0, 0, 0, PM_REMOVE))
                    if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK)
                        second = m.message;
                    else
                        DispatchMessage(&m);
                if (second == 0) win16::Driver().wait_input(10);
            }
            MSG up;
            if (!WaitFor(WM_LBUTTONUP, &up)) return UINT(0);
        }
        at += 100000;
        return second;
    };

    const char* resources = "*multiClickTime:\t250\n";
    XChangeProperty(probe, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources), int(strlen(resources)));
    XSync(probe, False);
    EXPECT_EQ(GetDoubleClickTime(), 250u) << "the X resource";
    EXPECT_EQ(second_press(200), UINT(WM_LBUTTONDBLCLK));
    EXPECT_EQ(second_press(400), UINT(WM_LBUTTONDOWN)) << "400 ms is two clicks at 250";

    // A settings manager's value wins over the resource.
    ::Window manager = XCreateSimpleWindow(probe, root, 0, 0, 1, 1, 0, 0, 0);
    Atom selection = XInternAtom(probe, "_XSETTINGS_S0", False);
    Atom settings = XInternAtom(probe, "_XSETTINGS_SETTINGS", False);
    std::string bytes = XSettingsBytes("Net/DoubleClickTime", 900);
    XChangeProperty(probe, manager, settings, settings, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    XSetSelectionOwner(probe, selection, manager, CurrentTime);
    XSync(probe, False);
    EXPECT_EQ(GetDoubleClickTime(), 900u) << "Net/DoubleClickTime";
    EXPECT_EQ(second_press(700), UINT(WM_LBUTTONDBLCLK)) << "700 ms is a double click at 900";

    XDestroyWindow(probe, manager);  // the manager goes: the resource again
    XSync(probe, False);
    EXPECT_EQ(GetDoubleClickTime(), 250u);
    XDeleteProperty(probe, root, XA_RESOURCE_MANAGER);
    XSync(probe, False);
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    EXPECT_EQ(second_press(400), UINT(WM_LBUTTONDBLCLK)) << "400 ms is a double click at 500";
}

// Runs setxkbmap on the test's server; false when it is not installed or failed.
bool SetLayout(const std::string& display, const char* layout) {
    if (access("/usr/bin/setxkbmap", X_OK) != 0) return false;
    std::vector<std::string> args = {"/usr/bin/setxkbmap", "-display", display, layout};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(X11Test, KeysTypeTheCharactersOfTheKeyboardLayout) {
    // The keys by their place on the keyboard (the server's keycodes, as
    // the US layout the server starts with names them).
    const KeyCode seven = XKeysymToKeycode(probe, XK_7), three = XKeysymToKeycode(probe, XK_3),
                  q = XKeysymToKeycode(probe, XK_q), y = XKeysymToKeycode(probe, XK_y),
                  slash = XKeysymToKeycode(probe, XK_slash), grave = XKeysymToKeycode(probe, XK_grave),
                  alt_gr = XKeysymToKeycode(probe, XK_Alt_R);  // AltGr in the German layout
    ASSERT_TRUE(seven && three && q && y && slash && grave && alt_gr);
    if (!SetLayout(display, "de")) GTEST_SKIP() << "setxkbmap is not installed or has no German layout";
    HWND w = MakeTop("keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 100, 300, 200);
    UpdateWindow(w);
    ::Window xw = FindX("keys");
    ASSERT_NE(xw, 0u);
    // The virtual key of a press and the characters TranslateMessage makes of it.
    auto press = [&](KeyCode key, unsigned state, WPARAM* vk, bool release = true) {
        Key(xw, KeyPress, key, state);
        if (release) Key(xw, KeyRelease, key, state);
        MSG m;
        std::string chars;
        if (!WaitFor(WM_KEYDOWN, &m)) return std::string("(no key)");
        *vk = m.wParam;
        TranslateMessage(&m);
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            if (m.message == WM_CHAR) chars += char(m.wParam);
            if (m.message == WM_KEYUP) break;
        }
        return chars;
    };
    WPARAM vk = 0;
    EXPECT_EQ(press(seven, ShiftMask, &vk), "/") << "Shift+7 on a German keyboard";
    EXPECT_EQ(vk, WPARAM('7'));
    EXPECT_EQ(press(y, 0, &vk), "z") << "Y and Z change places";
    EXPECT_EQ(vk, WPARAM('Z'));
    EXPECT_EQ(press(q, Mod5Mask, &vk), "@") << "AltGr+Q";
    // AltGr itself is Ctrl+Alt to the program, so AltGr+Q is no plain Q.
    {
        Key(xw, KeyPress, alt_gr, 0);
        MSG m;
        ASSERT_TRUE(WaitFor(WM_KEYDOWN, &m));
        EXPECT_EQ(m.wParam, WPARAM(VK_MENU));
        ASSERT_TRUE(WaitFor(WM_KEYDOWN, &m));
        EXPECT_EQ(m.wParam, WPARAM(VK_CONTROL));
        EXPECT_EQ(press(q, Mod5Mask, &vk), "@");
        EXPECT_TRUE(GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) < 0) << "at AltGr+Q";
        Key(xw, KeyRelease, alt_gr, Mod5Mask);
        ASSERT_TRUE(WaitFor(WM_KEYUP, &m));
        EXPECT_EQ(m.wParam, WPARAM(VK_CONTROL));
        ASSERT_TRUE(WaitFor(WM_KEYUP, &m));
        EXPECT_EQ(m.wParam, WPARAM(VK_MENU));
        EXPECT_FALSE(GetKeyState(VK_MENU) < 0);
    }
    EXPECT_EQ(press(three, ShiftMask, &vk), "\x81\x98") << "the section sign, in code page 932";
    EXPECT_EQ(press(slash, ShiftMask, &vk), "_");
    EXPECT_EQ(vk, WPARAM(0xBD)) << "the minus key there";
    // The dead key left of 1 types its accent at once: nothing composes
    // without an input method.
    Key(xw, KeyPress, grave, 0);
    MSG typed;
    ASSERT_TRUE(WaitFor(WM_CHAR, &typed));
    EXPECT_EQ(typed.wParam, WPARAM('^'));
    // Ctrl held (its own press first) keeps the control character.
    const KeyCode control = XKeysymToKeycode(probe, XK_Control_L);
    WPARAM ignored;
    press(control, 0, &ignored, false);
    EXPECT_EQ(press(q, ControlMask, &vk), "\x11") << "Ctrl+Q";
    Key(xw, KeyRelease, control, ControlMask);
    MSG m;
    ASSERT_TRUE(WaitFor(WM_KEYUP, &m));
    // The layout changed while the program runs is followed.
    ASSERT_TRUE(SetLayout(display, "us"));
    EXPECT_EQ(press(seven, ShiftMask, &vk), "&");
    EXPECT_EQ(press(y, 0, &vk), "y");
}

TEST_F(X11Test, KeysHeldWhenTheKeyboardGoesToAnotherProgramAreLetGo) {
    HWND w = MakeTop("held", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 100, 300, 200);
    UpdateWindow(w);
    ::Window xw = FindX("held");
    ASSERT_NE(xw, 0u);
    ::Window other = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 500, 100, 50, 50, 0, 0, 0);
    XMapWindow(probe, other);
    XSetInputFocus(probe, xw, RevertToPointerRoot, CurrentTime);
    XSync(probe, False);
    Key(xw, KeyPress, XKeysymToKeycode(probe, XK_Shift_L), 0);
    MSG m;
    ASSERT_TRUE(WaitFor(WM_KEYDOWN, &m));
    ASSERT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    // Shift is still held when another program takes the keyboard; its
    // release goes there.
    XSetInputFocus(probe, other, RevertToPointerRoot, CurrentTime);
    XSync(probe, False);
    ASSERT_TRUE(WaitFor(WM_KEYUP, &m));
    EXPECT_EQ(m.wParam, WPARAM(VK_SHIFT));
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    XDestroyWindow(probe, other);
    XSync(probe, False);
}

TEST_F(X11Test, TheKeyboardGoesBackToTheOwnerWhenAnOwnedWindowCloses) {
    HWND owner = MakeTop("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 100, 300, 200);
    ::Window owner_x = FindX("owner");
    ASSERT_NE(owner_x, 0u);
    auto focus = [&] {
        XSync(probe, False);
        ::Window f = None;
        int revert;
        XGetInputFocus(probe, &f, &revert);
        return f;
    };
    for (bool destroy : {false, true}) {
        HWND box = MakeTop("box", WS_POPUP | WS_CAPTION | WS_VISIBLE, owner, 150, 150, 100, 80);
        ::Window box_x = FindX("box");
        ASSERT_NE(box_x, 0u);
        XSetInputFocus(probe, box_x, RevertToParent, CurrentTime);
        ASSERT_EQ(focus(), box_x);
        if (destroy)
            DestroyWindow(box);
        else
            ShowWindow(box, SW_HIDE);
        EXPECT_EQ(focus(), owner_x) << (destroy ? "destroyed" : "hidden");
        if (!destroy) DestroyWindow(box);
    }
}

}  // namespace
