// The command line: the switch, the archive, the destination token, and the
// extract-and-quit run, with the recording engine bound as lha.dll.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "app/text.h"
#include "dosfile.h"
#include "engine/engine.h"
#include "listing/listing.h"
#include "ops/ops.h"
#include "support.h"

namespace {

LRESULT CALLBACK TestWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

class CommandLineTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        mkdir((home + "/OUT").c_str(), 0700);
        mkdir((home + "/TMP").c_str(), 0700);
        WriteFile(home + "/a.lzh", "archive");  // found again although the program upper-cases it
        WNDCLASS cls = {};
        cls.lpfnWndProc = TestWindowProc;
        cls.lpszClassName = "CommandLineTest";
        RegisterClass(&cls);
        MainWindow =
            CreateWindow("CommandLineTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, 0, 0, nullptr);
        ArchiveList = CreateWindow("LISTBOX", "", 0x50910951, 5, 5, 300, 200, MainWindow, 60, 0, nullptr);
        SortBuffer = CreateWindow("LISTBOX", "temp", 0x40910952, 5, 5, 300, 200, MainWindow, 61, 0, nullptr);
        engine.Use("lha", root);
        work = Dos(temp) + "\\";
        DosChDir("C:\\");
    }
    void Start(const std::string& settings) {
        WriteSettings("[Zorvi]\n" + settings);
        LoadSettings(0);
        BindEngine(0, MainWindow);
        Boxes.clear();
    }
    std::string List() const { return "L -x C:\\A.LZH -w" + work; }
    RecordingEngine engine;
    std::string work;
};

}  // namespace

TEST_F(CommandLineTest, SwitchArchiveAndExtraction) {
    struct Case {
        std::string line;
        int result;
        std::string archive;
        std::vector<std::string> commands;  // filled below where they name the work directory
    } cases[] = {
        {"", 0, "Zorvi", {}},
        {"-x", 0, "Zorvi", {}},
        {"-xx a.lzh", 0, "C:\\A.LZH", {"L"}},
        {"-y a.lzh", 0, "C:\\A.LZH", {"L"}},
        {"-X a.lzh", 1, "C:\\A.LZH", {"L", "e"}},
        {"/x   a.lzh", 1, "C:\\A.LZH", {"L", "e"}},
        {"a.lzh", 0, "C:\\A.LZH", {"L"}},
    };
    for (auto& c : cases) {
        Start("EXTdir=C:\\OUT\n");
        engine.Use("lha", root);
        BindEngine(0, MainWindow);
        EXPECT_EQ(HandleCommandLine(c.line.c_str()), c.result) << c.line;
        EXPECT_EQ(std::string(CurrentArchive), c.archive) << c.line;
        std::vector<std::string> expected;
        for (const auto& letter : c.commands) {
            expected.push_back(letter == "L" ? List() : "e -ca1 C:\\A.LZH C:\\OUT\\ -w" + work);
        }
        EXPECT_EQ(engine.Commands(), expected) << c.line;
        EXPECT_TRUE(Boxes.empty()) << c.line;
    }
}

TEST_F(CommandLineTest, ExtractAndQuitAnnouncesTheDestination) {
    Start("EXTdir=C:\\OUT\n");
    EXPECT_EQ(HandleCommandLine("-x a.lzh"), 1);
    const char* block = static_cast<const char*>(GlobalLock(NoticeBlock));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "c:\\out");
    GlobalUnlock(NoticeBlock);
}

TEST_F(CommandLineTest, ExtractionFailureIsReportedAndStillAnnounced) {
    Start("EXTdir=C:\\OUT\n");
    engine.Script("result e 2\n");
    EXPECT_EQ(HandleCommandLine("-x a.lzh"), 1);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, "e -ca1 C:\\A.LZH C:\\OUT\\ -w" + work + "\nLha.dllの実行エラーです");
    const char* block = static_cast<const char*>(GlobalLock(NoticeBlock));
    EXPECT_STREQ(block, "c:\\out");
    GlobalUnlock(NoticeBlock);
}

TEST_F(CommandLineTest, DestinationToken) {
    Start("EXTdir=C:\\TMP\nExtDirReq=1\n");
    EXPECT_EQ(HandleCommandLine("a.lzh C:\\OUT;C:\\TMP"), 0);
    EXPECT_STREQ(ExtractDirList, "C:\\OUT\\ C:\\TMP\\");
    EXPECT_EQ(ExtractDirCount, 2);
    EXPECT_STREQ(LastDestination, "C:\\OUT\\");
    EXPECT_EQ(Settings.ExtDirReq, 0) << "off for this run";
    EXPECT_NE(ReadSettings().find("ExtDirReq=1"), std::string::npos) << "the file keeps it";
}

TEST_F(CommandLineTest, SwitchAfterTheArchiveIsADestination) {
    Start("EXTdir=C:\\OUT\n");
    BadDestination = 0;
    EXPECT_EQ(HandleCommandLine("a.lzh -x"), 0);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, "ディレクトリ C:\\-x は存在しません");
    EXPECT_EQ(BadDestination, 1);
    EXPECT_STREQ(ExtractDirList, "C:\\OUT\\") << "the settings' list stays";
    EXPECT_EQ(engine.Commands(), std::vector<std::string>{List()});
}

TEST_F(CommandLineTest, RefusedExtractions) {
    struct Case {
        const char* what;
        std::string settings, line;
        size_t boxes;
    } cases[] = {
        {"bad destination token", "EXTdir=C:\\OUT\n", "-x a.lzh C:\\NONE", 1},
        {"bad EXTdir", "EXTdir=C:\\NONE\n", "-x a.lzh", 0},
        {"several directories and no dialog to choose", "EXTdir=C:\\OUT;C:\\TMP\n", "-x a.lzh", 0},
    };
    for (const auto& c : cases) {
        BadDestination = 0;
        Start(c.settings);
        engine.Use("lha", root);
        BindEngine(0, MainWindow);
        EXPECT_EQ(HandleCommandLine(c.line.c_str()), 1) << c.what;
        EXPECT_EQ(engine.Commands(), std::vector<std::string>{List()}) << c.what << ": listed, not extracted";
        EXPECT_EQ(Boxes.size(), c.boxes) << c.what;
    }
}

TEST_F(CommandLineTest, ElevenTokensAndMore) {
    Start("EXTdir=C:\\TMP\n");
    EXPECT_EQ(HandleCommandLine("a.lzh C:\\OUT 3 4 5 6 7 8 9 10 11 12"), 0);
    EXPECT_STREQ(ExtractDirList, "C:\\OUT\\");
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(CommandLineTest, OverlongCommandLineIsRefusedWhole) {
    Start("EXTdir=C:\\OUT\n");
    std::string line = "-x " + std::string(70, 'A') + ".LZH C:\\OUT";
    EXPECT_EQ(HandleCommandLine(line.c_str()), 0);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text.rfind("コマンドラインが長すぎます", 0), 0u) << Boxes[0].text;
    EXPECT_STREQ(CurrentArchive, "Zorvi");
    EXPECT_TRUE(engine.Commands().empty());
    // 79 characters still pass.
    Boxes.clear();
    line = "a.lzh C:\\OUT" + std::string(67, ' ');
    EXPECT_EQ(HandleCommandLine(line.c_str()), 0);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_STREQ(CurrentArchive, "C:\\A.LZH");
}

TEST_F(CommandLineTest, ArchiveWhoseFullPathWouldNotFit) {
    std::string dir = home, dos = "C:";
    for (int i = 0; i < 5; ++i) {  // C:\DDDDDDD0\...\DDDDDDD4, 48 characters
        dir += "/DDDDDDD" + std::to_string(i);
        dos += "\\DDDDDDD" + std::to_string(i);
        mkdir(dir.c_str(), 0700);
    }
    DosChDir(dos.c_str());
    Start("EXTdir=C:\\OUT\n");
    EXPECT_EQ(HandleCommandLine(("-x " + std::string(45, 'N') + ".LZH").c_str()), 1);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text.rfind("パス名が長すぎます", 0), 0u) << Boxes[0].text;
    EXPECT_STREQ(CurrentArchive, "Zorvi");
    EXPECT_TRUE(engine.Commands().empty());
}
