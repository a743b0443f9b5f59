// The whole program in this process on the headless driver: start-up with no
// settings file and no engine, closed through the system menu's Close, and
// the shutdown sequence as another top-level window sees it.
#include <string>
#include <vector>

#include "app/shell.h"
#include "app/text.h"
#include "driver/script_ext.h"
#include "support.h"

namespace {

struct Notice {
    bool sent;
    std::string text;
};
std::vector<Notice> Notices;
UINT NoticeMessage;

// A cooperating program's window: it copies the text out of every notice.
LRESULT CALLBACK PeerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == NoticeMessage && NoticeMessage != 0) {
        const char* text = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(LOWORD(lp))));
        // The sent notice arrives while the main window is being destroyed,
        // the posted one from the message loop after it is gone.
        Notices.push_back({IsWindow(MainWindow) != FALSE, text != nullptr ? text : "(block gone)"});
        if (text != nullptr) GlobalUnlock(static_cast<HGLOBAL>(LOWORD(lp)));
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

// The script command "peer" creates the cooperating window once the program's
// main window exists (the first top-level window is taken as the main one).
bool CreatePeer(const std::vector<std::string>&, const std::string&) {
    WNDCLASS cls = {};
    cls.lpfnWndProc = PeerProc;
    cls.lpszClassName = "StartupPeer";
    RegisterClass(&cls);
    return CreateWindow("StartupPeer", "peer", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr) != 0;
}

class StartupTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        engine.Use("", root);
        trace = root + "/trace.txt";
        setenv("ZORVI_TRACE", trace.c_str(), 1);
        NoticeMessage = RegisterWindowMessage("ZORVI_MESSAGE");
        win16::RegisterScriptCommand("peer", CreatePeer);
        Notices.clear();
    }
    int Run(const std::string& script, const char* cmdline = "") { return RunProgram(script, cmdline); }
    RecordingEngine engine;
    std::string trace;
};

}  // namespace

TEST_F(StartupTest, FirstRunClosedThroughTheSystemMenu) {
    WriteFile(temp + "/SHOWN.TXT", "x");
    CopyText(TempFileList[0], PATH_BYTES, (Dos(temp) + "\\SHOWN.TXT").c_str());
    TempFileCount = 1;

    EXPECT_EQ(Run("peer\ndump\nsysmenu 61536\n"), 0);

    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, "指定されたＤＬＬが見つかりません");
    EXPECT_EQ(Boxes[0].owner, MainWindow);
    EXPECT_FALSE(Exists(temp + "/SHOWN.TXT")) << "temporary files deleted";

    std::string work = Utf8(Cp932(Dos(temp)));
    for (auto& c : work) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    ASSERT_EQ(Notices.size(), 2u);
    EXPECT_TRUE(Notices[0].sent);
    EXPECT_EQ(Notices[0].text, work);
    EXPECT_FALSE(Notices[1].sent);
    EXPECT_EQ(Notices[1].text, work) << "the posted notice still carries its text";

    EXPECT_EQ(ReadSettings().find("Winpos"), std::string::npos) << "SizeSave is off";
    std::string shown = ReadFile(trace);
    EXPECT_NE(shown.find("title Zorvi\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("header \n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("status \n"), std::string::npos) << shown;
}

TEST_F(StartupTest, WindowSizeIsSavedWithSizeSave) {
    WriteSettings("[Zorvi]\nSizeSave=1\nWinpos=10,20,420,300\n");
    EXPECT_EQ(Run("sysmenu 61536\n"), 0);
    EXPECT_NE(ReadSettings().find("Winpos=32768,32768,420,300"), std::string::npos) << ReadSettings();
}

TEST_F(StartupTest, TitleFollowsDirPack) {
    WriteSettings("[Zorvi]\nDirPack=1\n");
    EXPECT_EQ(Run("dump\n"), 0);
    EXPECT_NE(ReadFile(trace).find("title Zorvi (DIR有効)\n"), std::string::npos) << ReadFile(trace);
}
