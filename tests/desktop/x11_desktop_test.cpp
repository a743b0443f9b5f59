// The program in a real X11 window on a private Xvfb server, driven from
// outside by xdotool as a person would drive it: Alt+F opens the File menu
// while the list has the focus, the wheel and PgDn scroll a 500-row archive,
// a size given from outside (as a window manager gives it) lays the window
// out again, and a box opens over the main window as its transient and
// closes with Escape. Each step leaves a screenshot in the build directory
// (desktop-shots/) for a person to look at. Skipped when Xvfb or xdotool
// is missing.
#include "gdi/gdi_internal.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

bool Executable(const char* path) {
    return access(path, X_OK) == 0;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env_extra, bool quiet) {
    // The extra entries replace the inherited ones of the same name (the
    // first HOME= is the one getenv finds).
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e, name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& x : env_extra) replaced |= x.compare(0, name.size(), name) == 0;
        if (!replaced) env.push_back(entry);
    }
    for (const std::string& e : env_extra) env.push_back(e);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (quiet) {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole screen or a part of it, as 0x00RRGGBB pixels.
struct Picture {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int px, int py) const { return pixels[size_t(py) * width + px]; }
    bool operator==(const Picture& o) const {
        return width == o.width && height == o.height && pixels == o.pixels;
    }
};

class DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Executable("/usr/bin/Xvfb")) {
            skip_reason = "Xvfb is not installed";
            return;
        }
        if (!Executable("/usr/bin/xdotool")) {
            skip_reason = "xdotool is not installed";
            return;
        }
        display = ":" + std::to_string(500 + int(getpid() % 400));
        server =
            Spawn({"/usr/bin/Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, true);
        for (int tries = 0; tries < 200 && server && !probe; ++tries) {
            probe = XOpenDisplay(display.c_str());
            if (!probe) usleep(25000);
        }
        if (!probe) skip_reason = "Xvfb did not start";
        // Windows of the program come and go while they are looked at.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    static void TearDownTestSuite() {
        if (probe) XCloseDisplay(probe);
        probe = nullptr;
        if (server > 0) {
            kill(server, SIGTERM);
            Wait(server);
        }
        server = 0;
    }

    void SetUp() override {
        if (!probe) GTEST_SKIP() << skip_reason;
        char tmpl[] = "/tmp/zorvi-desktop-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        mkdir((root + "/home").c_str(), 0700);
        mkdir((root + "/config").c_str(), 0700);
        mkdir((root + "/src").c_str(), 0700);
        shots = std::string(DESKTOP_SHOTS_DIR);
        mkdir(shots.c_str(), 0755);
    }
    void TearDown() override {
        if (layout_changed) Setxkbmap("us");
        if (program > 0) {
            kill(program, SIGTERM);
            Wait(program);
        }
        program = 0;
        if (!root.empty()) {
            pid_t rm = Spawn({"/bin/rm", "-rf", root}, {}, true);
            Wait(rm);
        }
    }

    // An archive of `rows` small files made by the engine's own front end.
    std::string MakeArchive(int rows) {
        std::vector<std::string> args = {ZORVI_LHA_BIN, "a", root + "/many.lzh", root + "/src/"};
        for (int i = 0; i < rows; ++i) {
            char name[32];
            snprintf(name, sizeof name, "f%03d.txt", i);
            std::ofstream(root + "/src/" + name) << "row " << i << "\n";
            args.push_back(name);
        }
        EXPECT_EQ(Wait(Spawn(args, {}, true)), 0);
        return root + "/many.lzh";
    }

    std::vector<std::string> Env() const {
        return {"DISPLAY=" + display,     "ZORVI_DRIVER=x11",
                "HOME=" + root + "/home", "XDG_CONFIG_HOME=" + root + "/config",
                "TEMP=" + root,           "TMP=" + root};
    }

    void StartProgram(const std::string& archive) {
        std::vector<std::string> env = Env();
        env.insert(env.end(), extra_env.begin(), extra_env.end());
        program = Spawn({ZORVI_BIN, archive}, env, false);
        ASSERT_GT(program, 0);
        main_window = WaitForWindow([](::Window, const XWindowAttributes& a, const std::string& cls) {
            return cls == "zorvi" && a.map_state == IsViewable && !a.override_redirect;
        });
        ASSERT_NE(main_window, 0u) << "the main window did not appear";
        Settle();
    }

    int Xdotool(const std::vector<std::string>& words) {
        std::vector<std::string> args = {"/usr/bin/xdotool"};
        args.insert(args.end(), words.begin(), words.end());
        return Wait(Spawn(args, {"DISPLAY=" + display}, true));
    }

    // Gives the program time to take the input and draw: the screen is read
    // until it stops changing.
    void Settle() {
        Picture last = Screen();
        for (int tries = 0; tries < 40; ++tries) {
            usleep(100000);
            Picture now = Screen();
            if (now == last && tries >= 2) return;
            last = now;
        }
    }

    // Top-level windows of the server, with a condition on their attributes
    // and class; waits up to a few seconds for one to match.
    ::Window WaitForWindow(
        const std::function<bool(::Window, const XWindowAttributes&, const std::string&)>& want,
        int tenths = 100) {
        for (int tries = 0; tries < tenths; ++tries) {
            if (tries) usleep(100000);
            for (::Window w : TopWindows()) {
                XWindowAttributes a;
                if (!XGetWindowAttributes(probe, w, &a)) continue;
                if (want(w, a, ClassOf(w))) return w;
            }
        }
        return 0;
    }

    // True once `w` is destroyed or unmapped (waits a few seconds).
    bool WaitGone(::Window w) {
        for (int tries = 0; tries < 50; ++tries) {
            if (tries) usleep(100000);
            bool shown = false;
            for (::Window k : TopWindows())
                if (k == w && Attributes(k).map_state == IsViewable) shown = true;
            if (!shown) return true;
        }
        return false;
    }

    std::vector<::Window> TopWindows() {
        XSync(probe, False);
        ::Window root_ret, parent_ret, *kids = nullptr;
        unsigned n = 0;
        std::vector<::Window> out;
        if (XQueryTree(probe, DefaultRootWindow(probe), &root_ret, &parent_ret, &kids, &n))
            out.assign(kids, kids + n);
        if (kids) XFree(kids);
        return out;
    }

    std::string ClassOf(::Window w) {
        XClassHint hint{};
        std::string cls;
        if (XGetClassHint(probe, w, &hint)) {
            if (hint.res_name) cls = hint.res_name;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        return cls;
    }

    std::string Utf8Title(::Window w) {
        Atom type;
        int format;
        unsigned long n = 0, after;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(probe, w, XInternAtom(probe, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(probe, "UTF8_STRING", False), &type, &format, &n, &after,
                               &data) == Success &&
            data) {
            title.assign(reinterpret_cast<char*>(data), n);
            XFree(data);
        }
        return title;
    }

    XWindowAttributes Attributes(::Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(probe, w, &a);
        return a;
    }

    Picture Grab(int x, int y, int width, int height) {
        Picture p{x, y, width, height, {}};
        XSync(probe, False);
        XImage* img = XGetImage(probe, DefaultRootWindow(probe), x, y, unsigned(width), unsigned(height),
                                AllPlanes, ZPixmap);
        if (!img) return p;
        p.pixels.resize(size_t(width) * height);
        for (int yy = 0; yy < height; ++yy)
            for (int xx = 0; xx < width; ++xx)
                p.pixels[size_t(yy) * width + xx] = XGetPixel(img, xx, yy) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    }
    Picture Screen() { return Grab(0, 0, 1024, 768); }
    Picture WindowPicture(::Window w) {
        XWindowAttributes a = Attributes(w);
        return Grab(a.x, a.y, a.width, a.height);
    }
    void Shot(const std::string& name) {
        Picture p = Screen();
        win16::WritePng((shots + "/" + name + ".png").c_str(), p.width, p.height, p.pixels.data());
    }

    // How many pixels the rows of `after` moved up against `before`
    // (rows compared below the top `skip` rows); -1 when no shift fits.
    static int UpwardShift(const Picture& before, const Picture& after, int skip) {
        for (int k = 1; k < before.height / 2; ++k) {
            int same = 0, rows = 0;
            for (int y = skip; y + k < before.height; ++y, ++rows) {
                bool equal = true;
                for (int x = 0; x < before.width && equal; ++x) equal = after.At(x, y) == before.At(x, y + k);
                same += equal;
            }
            if (rows > 20 && same >= rows * 9 / 10) return k;
        }
        return -1;
    }

    static inline pid_t server = 0;
    static inline std::string display;
    static inline Display* probe = nullptr;
    static inline std::string skip_reason;
    // Runs setxkbmap with these words on the test's server; false when it
    // is missing or failed.
    bool Setxkbmap(const std::string& layout) {
        if (!Executable("/usr/bin/setxkbmap")) return false;
        layout_changed = layout != "us";  // TearDown brings the US layout back
        return Wait(Spawn({"/usr/bin/setxkbmap", "-display", display, layout}, {}, true)) == 0;
    }

    std::string Read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string root, shots;
    std::vector<std::string> extra_env;  // more of the program's environment
    bool layout_changed = false;
    pid_t program = 0;
    ::Window main_window = 0;
};

TEST_F(DesktopTest, AltFOpensTheFileMenuWhileTheListHasTheFocus) {
    StartProgram(MakeArchive(20));
    Shot("main-window");
    XWindowAttributes main = Attributes(main_window);
    ASSERT_EQ(Xdotool({"windowfocus", "--sync", std::to_string(main_window)}), 0);
    ASSERT_EQ(Xdotool({"key", "alt+f"}), 0);
    ::Window popup = WaitForWindow([&](::Window w, const XWindowAttributes& a, const std::string& cls) {
        return w != main_window && cls == "zorvi" && a.map_state == IsViewable && a.override_redirect;
    });
    ASSERT_NE(popup, 0u) << "no popup menu appeared";
    Settle();
    Shot("file-menu");
    XWindowAttributes pa = Attributes(popup);
    EXPECT_NEAR(pa.x, main.x, 8) << "the File popup opens under the first item of the bar";
    EXPECT_GE(pa.y, main.y);
    EXPECT_LT(pa.y, main.y + 40);
    // The bar item is drawn highlighted: navy just above the popup's left end.
    Picture bar = Grab(pa.x + 2, pa.y - 10, 1, 1);
    EXPECT_EQ(bar.At(0, 0), 0x000080u);
    ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
    EXPECT_TRUE(WaitGone(popup)) << "Escape closes the menu";
}

TEST_F(DesktopTest, TheWheelAndPgDnScrollAFiveHundredRowArchive) {
    StartProgram(MakeArchive(500));
    ASSERT_EQ(Xdotool({"windowsize", "--sync", std::to_string(main_window), "600", "500"}), 0);
    Settle();
    XWindowAttributes main = Attributes(main_window);
    ASSERT_EQ(Xdotool({"windowfocus", "--sync", std::to_string(main_window)}), 0);
    // The middle third of the window is rows of the list.
    const int cx = main.x + main.width / 2, top = main.y + main.height / 3;
    auto rows = [&] { return Grab(main.x + 8, top, main.width - 40, main.height / 3); };
    const Picture first = rows();
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(cx), std::to_string(top + 40)}), 0);
    ASSERT_EQ(Xdotool({"click", "5"}), 0);
    Settle();
    const Picture wheeled = rows();
    Shot("wheel-down");
    const int shift = UpwardShift(first, wheeled, 0);
    EXPECT_GT(shift, 0) << "one notch down moves the rows up";
    EXPECT_EQ(shift % 3, 0) << "by three whole rows";
    ASSERT_EQ(Xdotool({"click", "4"}), 0);
    Settle();
    EXPECT_TRUE(rows() == first) << "one notch up brings them back";
    // The first PgDn takes the caret to the last row that shows, the second
    // scrolls a page.
    ASSERT_EQ(Xdotool({"key", "Next", "Next"}), 0);
    Settle();
    Shot("page-down");
    const Picture paged = rows();
    EXPECT_FALSE(paged == first) << "PgDn scrolls";
    ASSERT_EQ(Xdotool({"key", "End"}), 0);
    Settle();
    Shot("end");
    EXPECT_FALSE(rows() == paged) << "End goes to the last row";
}

TEST_F(DesktopTest, ASizeFromOutsideLaysTheWindowOut) {
    StartProgram(MakeArchive(30));
    XWindowAttributes before = Attributes(main_window);
    const int w = before.width + 150, h = before.height + 100;
    ASSERT_EQ(
        Xdotool({"windowsize", "--sync", std::to_string(main_window), std::to_string(w), std::to_string(h)}),
        0);
    Settle();
    Shot("resized");
    XWindowAttributes after = Attributes(main_window);
    EXPECT_EQ(after.width, w);
    EXPECT_EQ(after.height, h);
    // The whole new area is drawn: no column or row of the window is left
    // in the X window's black background.
    Picture p = WindowPicture(main_window);
    for (int x : {w - 3, w - 40, w / 2})
        for (int y : {h - 3, h - 30, h / 2}) EXPECT_NE(p.At(x, y), 0x000000u) << "at " << x << "," << y;
    // The list reaches the new right edge: its white rows go on past the old width.
    EXPECT_EQ(p.At(before.width + 100, h / 2), 0xFFFFFFu);
}

TEST_F(DesktopTest, ABoxOpensOverTheMainWindowAndClosesWithEscape) {
    // A main window large enough for the font dialog to open over it.
    mkdir((root + "/config/zorvi").c_str(), 0700);
    std::ofstream(root + "/config/zorvi/zorvi.ini") << "[Zorvi]\nWinpos=32768,32768,640,480\n";
    StartProgram(MakeArchive(5));
    XWindowAttributes main = Attributes(main_window);
    ASSERT_EQ(Xdotool({"windowfocus", "--sync", std::to_string(main_window)}), 0);
    ASSERT_EQ(Xdotool({"key", "alt+d"}), 0);
    Settle();
    ASSERT_EQ(Xdotool({"key", "f"}), 0);  // "&Font Sel..."
    ::Window box = WaitForWindow([&](::Window w, const XWindowAttributes& a, const std::string& cls) {
        ::Window owner = 0;
        return w != main_window && cls == "zorvi" && a.map_state == IsViewable && !a.override_redirect &&
               XGetTransientForHint(probe, w, &owner) && owner == main_window;
    });
    ASSERT_NE(box, 0u) << "no window transient for the main window appeared";
    Settle();
    Shot("box-over-main");
    XWindowAttributes a = Attributes(box);
    const int mid_x = a.x + a.width / 2, mid_y = a.y + a.height / 2;
    EXPECT_TRUE(mid_x > main.x && mid_x < main.x + main.width && mid_y > main.y &&
                mid_y < main.y + main.height)
        << "placed over the main window";
    EXPECT_FALSE(Utf8Title(box).empty()) << "the box has its title";
    ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
    EXPECT_TRUE(WaitGone(box)) << "Escape closes the box";
    Shot("box-closed");
}

TEST_F(DesktopTest, AGermanKeyboardTypesItsCharactersIntoTheOpenDialog) {
    if (!Setxkbmap("de")) GTEST_SKIP() << "setxkbmap or its German layout is missing";
    // An archive whose name needs Shift, AltGr and keys that differ from the US layout.
    ASSERT_EQ(std::rename(MakeArchive(2).c_str(), (root + "/home/b(@).lzh").c_str()), 0) << strerror(errno);
    std::ofstream(root + "/home/x.lzh") << "";
    extra_env = {"ZORVI_TRACE=" + root + "/trace.txt"};
    StartProgram(root + "/home/x.lzh");
    ASSERT_EQ(Xdotool({"windowfocus", "--sync", std::to_string(main_window)}), 0);
    ASSERT_EQ(Xdotool({"key", "alt+f"}), 0);
    Settle();
    ASSERT_EQ(Xdotool({"key", "o"}), 0);  // "&Open..."
    Settle();
    // C:\b(@).lzh as a German keyboard types it: ':' is Shift+., '\' AltGr+ß,
    // '(' Shift+8, '@' AltGr+Q, ')' Shift+9 (on a US keyboard these keys give
    // '>', '*', '(' and a 'q').
    ASSERT_EQ(Xdotool({"key", "--delay", "50", "shift+c", "shift+period", "ISO_Level3_Shift+ssharp", "b",
                       "shift+8", "ISO_Level3_Shift+q", "shift+9", "period", "l", "z", "h"}),
              0);
    Settle();
    Shot("german-keyboard-open-dialog");
    ASSERT_EQ(Xdotool({"key", "Return"}), 0);
    std::string title;
    for (int tries = 0; tries < 50 && title.find("B(@).LZH") == std::string::npos; ++tries) {
        usleep(100000);
        title = Utf8Title(main_window);
    }
    Shot("german-keyboard-opened");
    EXPECT_NE(title.find("B(@).LZH"), std::string::npos)
        << "the typed archive is open; title " << title << "\n"
        << Read(root + "/trace.txt");
}

TEST_F(DesktopTest, ADoubleClickOnARowFollowsTheDesktopsInterval) {
    // Viewing an entry runs a harmless program in the place of the viewer.
    mkdir((root + "/config/zorvi").c_str(), 0700);
    std::ofstream(root + "/config/zorvi/zorvi.ini") << "[Zorvi]\nWinpos=32768,32768,640,480\n";
    std::ofstream(root + "/config/zorvi/win16.ini") << "[Programs]\nnotepad=/bin/true\n";
    const std::string trace = root + "/trace.txt";
    extra_env = {"ZORVI_TRACE=" + trace};
    StartProgram(MakeArchive(20));
    XWindowAttributes main = Attributes(main_window);
    const std::string x = std::to_string(main.x + main.width / 3),
                      y = std::to_string(main.y + main.height / 2);
    auto views = [&] {
        size_t n = 0;
        std::string text = Read(trace);
        for (size_t at = text.find("exec "); at != std::string::npos; at = text.find("exec ", at + 1)) ++n;
        return n;
    };
    auto two_clicks = [&](int gap_ms) {
        Xdotool({"mousemove", x, y, "click", "--repeat", "2", "--delay", std::to_string(gap_ms), "1"});
        Settle();
        usleep(500000);
    };
    // Clicks 300 ms apart: a double click at the default 500 ms...
    two_clicks(300);
    EXPECT_EQ(views(), 1u) << "a double click views the row";
    // ... two clicks once the desktop's resource says 150.
    const char* resources = "*multiClickTime: 150\n";
    XChangeProperty(probe, DefaultRootWindow(probe), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources), int(strlen(resources)));
    XSync(probe, False);
    two_clicks(300);
    XDeleteProperty(probe, DefaultRootWindow(probe), XA_RESOURCE_MANAGER);
    XSync(probe, False);
    EXPECT_EQ(views(), 1u) << "300 ms apart is two clicks at 150 ms";
    Shot("two-clicks");
}

// The runs of highlighted lines (more than half of them navy) down a
// picture: each is [top, bottom); the dotted focus line inside a run does
// not split it.
std::vector<std::pair<int, int>> NavyRuns(const Picture& p) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < p.height; ++y) {
        int navy = 0;
        for (int x = 0; x < p.width; ++x) navy += p.At(x, y) == 0x000080u;
        if (2 * navy <= p.width) continue;
        if (runs.empty() || runs.back().second + 2 < y)
            runs.push_back({y, y + 1});
        else
            runs.back().second = y + 1;
    }
    return runs;
}

TEST_F(DesktopTest, ShiftAndCtrlClicksSelectRows) {
    mkdir((root + "/config/zorvi").c_str(), 0700);
    std::ofstream(root + "/config/zorvi/zorvi.ini") << "[Zorvi]\nWinpos=32768,32768,640,480\n";
    StartProgram(MakeArchive(20));
    XWindowAttributes main = Attributes(main_window);
    const int x = main.x + 20;
    auto runs = [&] { return NavyRuns(Grab(main.x + 4, main.y, main.width * 3 / 4, main.height)); };
    auto click = [&](int y, const char* key) {
        std::vector<std::string> words = {"mousemove", std::to_string(x), std::to_string(main.y + y)};
        if (key) words.insert(words.end(), {"keydown", key});
        words.insert(words.end(), {"click", "1"});
        if (key) words.insert(words.end(), {"keyup", key});
        Xdotool(words);
        Settle();
    };
    const int first = main.height / 3;
    click(first, nullptr);
    auto one = runs();
    ASSERT_EQ(one.size(), 1u) << "a click selects one row";
    // The focus rectangle's dotted top and bottom lines are not counted.
    const int row = one[0].second - one[0].first + 2;
    ASSERT_GT(row, 8);
    const int middle = one[0].first + row / 2;
    click(middle + 3 * row, "shift");
    auto range = runs();
    Shot("shift-click");
    ASSERT_EQ(range.size(), 1u);
    EXPECT_NEAR(range[0].first, one[0].first, 2);
    EXPECT_NEAR(range[0].second - range[0].first, 4 * row, 3) << "Shift+click selects the four rows";
    click(middle + 6 * row, "ctrl");
    auto added = runs();
    Shot("ctrl-click");
    ASSERT_EQ(added.size(), 2u) << "Ctrl+click adds a row apart";
    EXPECT_NEAR(added[0].first, range[0].first, 2) << "the four rows stay";
    EXPECT_NEAR(added[0].second, range[0].second, 2);
    EXPECT_NEAR(added[1].first, one[0].first + 6 * row, 2);
    EXPECT_NEAR(added[1].second - added[1].first, row, 2);
}

}  // namespace
