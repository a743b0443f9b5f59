// Menus from the keyboard and the mouse while the focus is in a child:
// Alt+letter, Alt alone, F10 and Alt+Space reach the top-level window; Left
// and Right move between the popups of the bar and the system menu; popups
// inside popups open; the open bar item is drawn highlighted.
#include "test_app.h"

#include "user/user_internal.h"

using namespace usertest;

namespace {

// What the test program heard of each popup as it opened.
struct Opened {
    HMENU menu;
    bool system;
    int bar_item;         // OpenMenuBarItem of the main window at that moment
    uint32_t file_slot;   // a pixel of the bar's "&File" item, left of its text
    uint32_t other_slot;  // the same for "&Command"
};
std::vector<Opened> opened;
HWND spied_main = 0;

void RecordPopups(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, bool) {
    if (msg != WM_INITMENUPOPUP || wnd != spied_main) return;
    win16::Window* w = win16::GetWnd(wnd);
    win16::NonClient nc = win16::NonClientOf(w);
    const int bar_y = nc.frame + nc.caption + 9;
    opened.push_back({HMENU(wp), HIWORD(lp) != 0, win16::OpenMenuBarItem(wnd),
                      w->surface->At(nc.frame + 3, bar_y), w->surface->At(nc.frame + 48 + 3, bar_y)});
}

class MenuKeyboardTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        opened.clear();
    }
    void TearDown() override {
        win16::SetMessageSpy(nullptr);
        UserTest::TearDown();
    }
    // Runs the test program with the focus in its child window.
    void RunWithFocusInChild(const std::vector<std::string>& lines) {
        UseScript(lines);
        HWND main = StartTestApp();
        ASSERT_TRUE(main);
        spied_main = main;
        file = GetSubMenu(GetMenu(main), 0);
        command = GetSubMenu(GetMenu(main), 1);
        more = GetSubMenu(file, 4);
        system = GetSystemMenu(main, FALSE);
        SetFocus(GetWindow(main, GW_CHILD));
        ASSERT_NE(GetFocus(), main);
        win16::SetMessageSpy(RecordPopups);
        RunTestApp(main);
        win16::SetMessageSpy(nullptr);
    }
    std::vector<UINT> Commands() const {
        std::vector<UINT> ids;
        for (auto& c : app.commands) ids.push_back(c.first);
        return ids;
    }
    std::vector<HMENU> OpenedMenus() const {
        std::vector<HMENU> menus;
        for (const Opened& o : opened) menus.push_back(o.menu);
        return menus;
    }
    HMENU file = 0, command = 0, more = 0, system = 0;
};

struct KeyCase {
    const char* what;
    std::vector<std::string> script;
    std::vector<UINT> commands;
    std::vector<UINT> syscommands;  // besides the closing SC_CLOSE
};

TEST_F(MenuKeyboardTest, KeysOpenAndWalkTheMenusFromAChild) {
    const KeyCase cases[] = {
        {"Alt+letter", {"key alt+C", "key RETURN"}, {CMD_RUN}, {}},
        {"Alt+letter then the item's letter", {"key alt+F", "key W", "answer OK"}, {CMD_WARN}, {}},
        {"F10 opens the first popup", {"key F10", "key RETURN", "answer NO"}, {CMD_ASK}, {}},
        {"Alt alone opens the first popup",
         {"key ALT", "key DOWN", "key DOWN", "key RETURN", "answer OK"},
         {CMD_WARN},
         {}},
        {"greyed item is not chosen", {"key alt+F", "key DOWN", "key RETURN", "key ESCAPE"}, {}, {}},
        {"Right moves to the next popup", {"key alt+F", "key RIGHT", "key RETURN"}, {CMD_RUN}, {}},
        {"Right wraps round to the system menu",
         {"key alt+C", "key RIGHT", "key UP", "key RETURN"},
         {},
         {SC_CLOSE}},
        {"Left from the first popup is the system menu",
         {"key alt+F", "key LEFT", "key UP", "key RETURN"},
         {},
         {SC_CLOSE}},
        {"a cascade opens by its letter", {"key alt+F", "key M", "key RETURN"}, {CMD_DEEP}, {}},
        {"a cascade opens by Right", {"key alt+F", "key UP", "key RIGHT", "key RETURN"}, {CMD_DEEP}, {}},
        {"a cascade opens by Enter", {"key alt+F", "key UP", "key RETURN", "key RETURN"}, {CMD_DEEP}, {}},
        {"Left closes the cascade only",
         {"key alt+F", "key M", "key LEFT", "key UP", "key RETURN", "answer OK"},
         {CMD_WARN},
         {}},
        {"Escape closes the cascade only", {"key alt+F", "key M", "key ESCAPE", "key ESCAPE"}, {}, {}},
        {"Alt+Space opens the system menu", {"key alt+SPACE", "key UP", "key RETURN"}, {}, {SC_CLOSE}},
        {"Alt with a letter no item underlines", {"key alt+Q", "key RETURN"}, {}, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        app = AppRecord{};
        RunWithFocusInChild(c.script);
        EXPECT_EQ(Commands(), c.commands);
        std::vector<UINT> sys = c.syscommands;
        if (sys.empty() || sys.back() != SC_CLOSE) sys.push_back(SC_CLOSE);  // the end of the script
        std::vector<UINT> got;
        for (UINT id : app.syscommands)
            if (id != SC_KEYMENU) got.push_back(id);  // the keys' own way into the menus
        EXPECT_EQ(got, sys);
        TearDown();
        SetUp();
    }
}

TEST_F(MenuKeyboardTest, EachPopupHearsWmInitMenuPopupAsItOpens) {
    RunWithFocusInChild({"key alt+F", "key M", "key LEFT", "key UP", "key RIGHT", "key RIGHT", "key ESCAPE"});
    // The last is the script's own closing choice of Close.
    EXPECT_EQ(OpenedMenus(), (std::vector<HMENU>{file, more, command, system, system}));
    ASSERT_EQ(opened.size(), 5u);
    EXPECT_FALSE(opened[0].system);
    EXPECT_TRUE(opened[3].system) << "the system menu says so in HIWORD(lParam)";
}

TEST_F(MenuKeyboardTest, TheOpenBarItemIsDrawnHighlighted) {
    RunWithFocusInChild({"key alt+F", "key RIGHT", "key ESCAPE", "key alt+SPACE", "key ESCAPE"});
    const uint32_t lit = win16::SysColorRgb(COLOR_HIGHLIGHT), plain = win16::SysColorRgb(COLOR_MENU);
    ASSERT_EQ(opened.size(), 4u);  // the last is the script's closing choice of Close
    EXPECT_EQ(opened[0].bar_item, 0);
    EXPECT_EQ(opened[0].file_slot, lit);
    EXPECT_EQ(opened[0].other_slot, plain);
    EXPECT_EQ(opened[1].bar_item, 1);
    EXPECT_EQ(opened[1].file_slot, plain);
    EXPECT_EQ(opened[1].other_slot, lit);
    EXPECT_EQ(opened[2].bar_item, -1) << "the system menu lights no bar item";
    EXPECT_EQ(opened[2].file_slot, plain);
    EXPECT_EQ(opened[2].other_slot, plain);
}

TEST_F(MenuKeyboardTest, TheMouseOpensCascadesAndMovesAlongTheBar) {
    // The bar is at client y -9; "&File" spans x 0..47, "&Command" 48..119.
    // The File popup (82 pixels wide) opens under the bar at the client's
    // left edge, one 18-pixel row an item after a 1-pixel border: "&More"
    // is at y 63..80, and its cascade opens beside it at x 81. A click
    // moves over its point first: over another bar item the menu moves
    // there, and the press on the open item closes it.
    RunWithFocusInChild({"click 20 -9", "click 20 70", "click 100 70", "click 20 -9", "click 70 -9",
                         "key RETURN", "key alt+C", "key RETURN"});
    EXPECT_EQ(Commands(), (std::vector<UINT>{CMD_DEEP, CMD_RUN}));
    EXPECT_EQ(OpenedMenus(), (std::vector<HMENU>{file, more, file, command, command, system}));
}

TEST_F(MenuKeyboardTest, AClickOutsideTheMenusCancelsThem) {
    RunWithFocusInChild({"click 20 -9", "click 300 200", "key RETURN"});
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(OpenedMenus(), (std::vector<HMENU>{file, system}));  // then the script's closing
}

}  // namespace

namespace {

class MoveSizeTest : public UserTest {
protected:
    RECT Run(HWND w, UINT command, const std::vector<WPARAM>& keys) {
        for (WPARAM k : keys) {
            win16::InjectKey(WM_KEYDOWN, k, 1);
            win16::InjectKey(WM_KEYUP, k, LPARAM(0xC0000001u));
        }
        SendMessage(w, WM_SYSCOMMAND, command, 0);
        RECT r;
        GetWindowRect(w, &r);
        return r;
    }
};

TEST_F(MoveSizeTest, TheSystemMenusMoveAndSizeFollowTheArrowKeys) {
    const struct {
        const char* what;
        UINT command;
        std::vector<WPARAM> keys;
        RECT want;  // from (100, 100, 400, 300)
    } cases[] = {
        {"move right and down", SC_MOVE, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {116, 108, 416, 308}},
        {"move, then Escape puts it back", SC_MOVE, {VK_LEFT, VK_UP, VK_ESCAPE}, {100, 100, 400, 300}},
        {"size moves the right and bottom edges", SC_SIZE, {VK_LEFT, VK_DOWN, VK_DOWN, VK_RETURN}, {100, 100, 392, 316}},
    };
    for (const auto& c : cases) {
        HWND w = MakeTop("moved", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        RECT r = Run(w, c.command, c.keys);
        EXPECT_EQ(r.left, c.want.left) << c.what;
        EXPECT_EQ(r.top, c.want.top) << c.what;
        EXPECT_EQ(r.right, c.want.right) << c.what;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.what;
        EXPECT_EQ(GetCapture(), HWND(0)) << c.what;
        DestroyWindow(w);
    }
    // A window without a sizing frame is not sized.
    HWND fixed = MakeTop("fixed", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    RECT r = Run(fixed, SC_SIZE, {VK_RIGHT, VK_RETURN});
    EXPECT_EQ(r.right, 400);
    Drain();  // the keys the size loop did not take
}

}  // namespace
