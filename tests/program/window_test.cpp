// The main window procedure: menu states, the title, the system-menu toggle,
// layout on WM_SIZE and the end of a session.
#include <string>

#include "app/shell.h"
#include "app/text.h"
#include "engine/engine.h"
#include "listing/listing.h"
#include "ops/ops.h"
#include "support.h"

namespace {

// Drives the main window procedure through real messages against a real window, with a recording
// engine in place of a packer. The fixture builds the window, two list boxes and the menus afresh
// for each test. The tests then set globals such as Settings, DisplayMask, SortMode and
// CurrentArchive, send a message or call UpdateTitle, and read the result back from menu flags,
// the title, window rectangles, the settings text or the files on disk. Because that state is
// global, each test sets the values its own checks depend on.
class WindowTest : public ProgramTest {
protected:
    // The order matters: the list boxes need MainWindow as their parent, and PrepareMenus runs
    // once the window exists. The ASSERT stops setup when window creation fails, and a fatal
    // failure here also keeps the test body from running.
    void SetUp() override {
        ProgramTest::SetUp();
        engine.Use("", root);
        AppInstance = 1;
        WNDCLASS cls = {};
        cls.lpfnWndProc = WNDPROC;
        cls.hInstance = AppInstance;
        cls.lpszMenuName = "menu_1";
        cls.lpszClassName = "ZorviWindowTest";
        RegisterClass(&cls);
        MainWindow = CreateWindow("ZorviWindowTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 420, 300, 0, 0,
                                  AppInstance, nullptr);
        ASSERT_NE(MainWindow, 0);
        LoadSettings(0);
        ArchiveList =
            CreateWindowEx(0x12, "LISTBOX", "", 0x50910951, 5, 5, 300, 200, MainWindow, 60, 1, nullptr);
        SortBuffer = CreateWindow("LISTBOX", "temp", 0x40910952, 5, 5, 300, 200, MainWindow, 61, 1, nullptr);
        CopyText(CurrentArchive, PATH_BYTES, "Zorvi");
        LoadSettings(1);
        PrepareMenus();
    }
    static bool Greyed(HMENU m, UINT id) { return (GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    static bool Checked(HMENU m, UINT id) { return (GetMenuState(m, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    RecordingEngine engine;
};

}  // namespace

TEST_F(WindowTest, MenuStatesFollowTheSettings) {
    HMENU menu = GetMenu(MainWindow);
    ASSERT_NE(menu, 0);
    // WM_INITMENU is sent again after each change because the menu states are worked out when that
    // message arrives. Items 230, 220 and 140 are grey exactly while UseDLL is 0; item 110 stays
    // enabled either way.
    for (short use : {short(0), short(1)}) {
        Settings.UseDLL = use;
        SendMessage(MainWindow, WM_INITMENU, menu, 0);
        for (UINT id : {230u, 220u, 140u}) EXPECT_EQ(Greyed(menu, id), use == 0) << id << " UseDLL " << use;
        EXPECT_FALSE(Greyed(menu, 110));
    }
    // Bit 0x8000 of the mask selects item 300, and any mask without it selects 310. Sort modes 1,
    // 3 and 5 check 320, 322 and 324, that is 319 plus the mode, while mode 0 checks 329. Mode 9
    // matches no item, so its expected id of 0 means that all six must be unchecked.
    struct Case {
        WORD mask;
        short sort;
        UINT checked_sort;
    } cases[] = {{0x8000, 0, 329}, {0x0001, 1, 320}, {0x8000, 3, 322}, {0, 5, 324}, {0, 9, 0}};
    for (const auto& c : cases) {
        DisplayMask = c.mask;
        SortMode = c.sort;
        SendMessage(MainWindow, WM_INITMENU, menu, 0);
        EXPECT_EQ(Checked(menu, 300), (c.mask & 0x8000) != 0);
        EXPECT_EQ(Checked(menu, 310), (c.mask & 0x8000) == 0);
        for (UINT id : {320u, 321u, 322u, 323u, 324u, 329u})
            EXPECT_EQ(Checked(menu, id), id == c.checked_sort) << id;
    }
}

TEST_F(WindowTest, SystemMenuItems) {
    ASSERT_NE(SystemMenu, 0);
    // With a null buffer GetMenuString only returns the text length, so a positive result proves
    // that the item exists.
    EXPECT_EQ(GetMenuString(SystemMenu, 61, nullptr, 0, MF_BYCOMMAND) > 0, true);
    char text[80];
    GetMenuString(SystemMenu, 505, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(Utf8(text), "ＬＨＡ オプション設定(&L)...");
    Settings.DropUnpk = 0;
    // Sent twice from a known 0, so both directions of the toggle are covered, and the check mark
    // must follow the setting each time.
    SendMessage(MainWindow, WM_SYSCOMMAND, 61, 0);
    EXPECT_EQ(Settings.DropUnpk, 1);
    EXPECT_TRUE(Checked(SystemMenu, 61));
    SendMessage(MainWindow, WM_SYSCOMMAND, 61, 0);
    EXPECT_EQ(Settings.DropUnpk, 0);
    EXPECT_FALSE(Checked(SystemMenu, 61));
    // Submenu positions count from zero, so this is the second popup of the menu bar.
    EXPECT_EQ(CommandMenu, GetSubMenu(GetMenu(MainWindow), 1));
}

TEST_F(WindowTest, TitleAndLastDestination) {
    struct Case {
        short full_path, dir_pack;
        const char* archive;
        // The directory part of the archive path, with its trailing backslash, becomes the
        // destination. The bare name "Zorvi" has no directory and gives an empty one.
        std::string title, destination;  // UTF-8
    } cases[] = {
        {0, 0, "C:\\WORK\\A.LZH", "A.LZH", "C:\\WORK\\"},
        {0, 1, "C:\\WORK\\A.LZH", "A.LZH (DIR有効)", "C:\\WORK\\"},
        {1, 1, "C:\\WORK\\A.LZH", "C:\\WORK\\A.LZH (DIR有効)", "C:\\WORK\\"},
        {0, 0, "Zorvi", "Zorvi", ""},
        {0, 1, "Zorvi", "Zorvi (DIR有効)", ""},
    };
    for (const auto& c : cases) {
        Settings.FullPath = c.full_path;
        Settings.DirPack = c.dir_pack;
        CopyText(CurrentArchive, PATH_BYTES, c.archive);
        CopyText(LastDestination, PATH_BYTES, "C:\\OLD\\");
        // Flag 1 has to be tried first, since the call with 0 replaces LastDestination and would
        // leave nothing to compare.
        UpdateTitle(1);
        EXPECT_STREQ(LastDestination, "C:\\OLD\\") << "flag 1 keeps it";
        UpdateTitle(0);
        char title[160];
        GetWindowText(MainWindow, title, sizeof title);
        EXPECT_EQ(Utf8(title), c.title);
        EXPECT_EQ(std::string(LastDestination), c.destination);
    }
}

TEST_F(WindowTest, LayoutOnRestoreOnly) {
    // The font height is part of the expected list height below, where it appears as the 16, so it
    // must be set before WM_SIZE is sent.
    ListFont.lfHeight = -16;
    RECT outer;
    GetWindowRect(MainWindow, &outer);
    SendMessage(MainWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 250));
    // The message carries a client size of 400 by 250, but WindowSize must hold the outer
    // rectangle of the window.
    EXPECT_EQ(WindowSize.cx, outer.right - outer.left);
    EXPECT_EQ(WindowSize.cy, outer.bottom - outer.top);
    RECT list;
    GetWindowRect(ArchiveList, &list);
    // 400 less 10, which fits a margin of 5 on each side.
    EXPECT_EQ(list.right - list.left, 390);
    EXPECT_EQ(list.bottom - list.top, 250 - StatusHeight - 16 - 5);
    // Values that no real layout would produce, so any write during the minimise shows up.
    WindowSize = {123, 45};
    SendMessage(MainWindow, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_EQ(WindowSize.cx, 123) << "a minimised window keeps the last size";
}

TEST_F(WindowTest, EndSession) {
    WriteFile(temp + "/SHOWN.TXT", "x");
    CopyText(TempFileList[0], PATH_BYTES, (Dos(temp) + "\\SHOWN.TXT").c_str());
    TempFileCount = 1;
    Settings.SizeSave = 1;
    // FALSE means the session was not ended after all, so the temporary file must survive and no
    // position may be written.
    EXPECT_EQ(SendMessage(MainWindow, WM_ENDSESSION, FALSE, 0), 0);
    EXPECT_TRUE(Exists(temp + "/SHOWN.TXT")) << "a session that goes on changes nothing";
    EXPECT_EQ(ReadSettings().find("Winpos"), std::string::npos);

    EXPECT_EQ(SendMessage(MainWindow, WM_ENDSESSION, TRUE, 0), 0);
    EXPECT_FALSE(Exists(temp + "/SHOWN.TXT"));
    EXPECT_NE(ReadSettings().find("Winpos=32768,32768,"), std::string::npos);
    MSG msg;
    // PeekMessage returns nonzero for WM_QUIT as well, unlike GetMessage, so the loop drains the
    // whole queue and remembers whether a quit was in it.
    bool quit = false;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) quit = quit || msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
}

TEST_F(WindowTest, CloseAndRelist) {
    FakeEngine::Install();
    WriteFile(home + "/A.LZH", "x");
    CopyText(CurrentArchive, PATH_BYTES, Dos(home + "/A.LZH").c_str());
    for (UINT id : {300u, 320u, 321u, 322u, 323u, 324u, 329u}) {
        // Cleared for each command so that the three calls expected belong to that command alone.
        FakeEngine::Calls.clear();
        EXPECT_EQ(SendMessage(MainWindow, WM_COMMAND, id, 0), 0);
        EXPECT_EQ(FakeEngine::Calls.size(), 3u) << id << ": listed again";
    }
    // 321 is the item for mode 2, so choosing the sort already in force must leave it unchanged.
    SortMode = 2;
    SendMessage(MainWindow, WM_COMMAND, 321, 0);
    EXPECT_EQ(SortMode, 2);
    SendMessage(MainWindow, WM_COMMAND, 329, 0);
    EXPECT_EQ(SortMode, 0);
    // Closing puts the name "Zorvi" back as the current archive, and the title must follow.
    SendMessage(MainWindow, WM_COMMAND, 205, 0);
    EXPECT_STREQ(CurrentArchive, "Zorvi");
    char title[40];
    GetWindowText(MainWindow, title, sizeof title);
    EXPECT_STREQ(title, "Zorvi");
}
