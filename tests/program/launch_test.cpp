// Viewing and launching entries and the free-command dialog, through the
// headless script with the recording engine, real programs from the
// platform's program table and associations from a private MIME database.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ops/ops.h"
#include "zorvi_run.h"

extern char** environ;

namespace {

using Lines = std::vector<std::string>;

TEST_F(ProgramTest, ReportLaunchErrorExplainsEveryCode) {
    const std::string text = "notepad C:\\TMP\\memo.txt";
    struct Case {
        UINT code;
        std::string sentence;
    } cases[] = {
        {2, "ファイルが見つかりません"},
        {3, "パスが見つかりません"},
        {4, "オープンしたファイルが多すぎます"},
        {8, "メモリ不足のため起動できません"},
        {10, "Windowsのバージョンが正しくありません"},
        {11, "実行可能ファイルが無効です"},
        {14, "実行可能ファイルのタイプが不明です"},
        {15, "リアルモードのアプリケーションをロードしようとしました"},
        {16, "このアプリケーションは、一度に複数起動できません"},
        {19, "圧縮された実行可能ファイルをロードしようとしました"},
        {31, "関連付けられたアプリケーションはありません"},
    };
    for (const Case& c : cases) {
        Boxes.clear();
        EXPECT_EQ(ReportLaunchError(0, c.code, text.c_str()), -1);
        ASSERT_EQ(Boxes.size(), 1u) << c.code;
        EXPECT_EQ(Boxes[0].text, text + "\n\n" + c.sentence);
        EXPECT_EQ(Boxes[0].caption, "Zorvi");
        EXPECT_EQ(Boxes[0].flags, UINT(MB_OK | MB_ICONEXCLAMATION));
    }
    for (UINT code : {0u, 1u, 5u, 6u, 7u, 9u, 12u, 13u, 17u, 18u, 20u, 30u}) {
        Boxes.clear();
        EXPECT_EQ(ReportLaunchError(0, code, text.c_str()), -1);
        ASSERT_EQ(Boxes.size(), 1u) << code;
        EXPECT_EQ(Boxes[0].text,
                  text + "\n\n起動できません  エラーコードは " + std::to_string(code) + " です");
    }
    Boxes.clear();
    for (UINT code : {32u, 33u, 65535u}) EXPECT_EQ(ReportLaunchError(0, code, text.c_str()), 0);
    EXPECT_TRUE(Boxes.empty());
}

// One archive with one entry; the engine's extraction creates the entry's
// file in the work directory. The viewer copies what it is given into
// viewed/, the associated program into launched/.
class ViewLaunch : public ZorviRun {
protected:
    void SetUp() override {
        ZorviRun::SetUp();
        if (IsSkipped()) return;
        unsetenv("ZORVI_NO_EXEC");
        for (const char* v :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            unsetenv(v);
        std::string data = root + "/xdgdata";
        for (const char* d : {"", "/mime", "/applications"}) mkdir((data + d).c_str(), 0700);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_DATA_DIRS", data.c_str(), 1);
        WriteFile(data + "/mime/globs2",
                  "# globs2 of a private MIME database\n"
                  "50:application/x-zorvi-test:*.zvt\n"
                  "50:application/x-zorvi-readme:README\n");
        WriteFile(data + "/applications/zorvi-test.desktop",
                  "[Desktop Entry]\nType=Application\nName=Test\nExec=cp -t \"" + root +
                      "/launched\" %f\n"
                      "MimeType=application/x-zorvi-test;\n");
        WriteFile(data + "/applications/zorvi-gone.desktop",
                  "[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/zorvi-reader %f\n"
                  "MimeType=application/x-zorvi-readme;\n");
        WriteFile(Config() + "/mimeapps.list",
                  "[Default Applications]\napplication/x-zorvi-test=zorvi-test.desktop\n"
                  "application/x-zorvi-readme=zorvi-gone.desktop\n");
        mkdir((root + "/viewed").c_str(), 0700);
        mkdir((root + "/launched").c_str(), 0700);
        Viewer("cp -t " + root + "/viewed");
        WriteFile(home + "/A.LZH", "archive");
        WriteSettings("[Zorvi]\nResponse=0\n");
    }
    void Viewer(const std::string& command) const {
        WriteFile(Config() + "/zorvi/win16.ini", "[Programs]\nnotepad=" + command + "\n");
    }
    // The archive lists the entry; extracting it makes the file (upper case
    // on disk, as the engine writes the stored name).
    void Entry(const std::string& stored, const std::string& file_on_disk) {
        engine.Use("lha", root);
        WriteFile(root + "/listing.txt", ListingOf({stored}));
        engine.Script("output L " + root + "/listing.txt\ncreate e " + temp + "/" + file_on_disk + "\n");
    }
    // Runs zorvi with the script, then keeps it running (its script is a
    // pipe not yet closed) until the started program's copy at path has
    // appeared or ten seconds have passed, as a person keeps the window open
    // while the viewer reads the file. Returns the exit status and sets
    // *appeared.
    int RunUntilCopied(const std::vector<std::string>& args, const std::string& script,
                       const std::string& path, bool* appeared) {
        std::string fifo = root + "/script.fifo";
        unlink(fifo.c_str());
        if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
        setenv("ZORVI_SCRIPT", fifo.c_str(), 1);
        std::vector<std::string> all = {binary};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid;
        if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
        int fd = open(fifo.c_str(), O_WRONLY);
        if (fd >= 0 && write(fd, script.data(), script.size()) != ssize_t(script.size())) *appeared = false;
        *appeared = false;
        for (int i = 0; i < 200 && !*appeared && !path.empty(); i++) {
            *appeared = Exists(path);
            if (!*appeared) usleep(50000);
        }
        if (fd >= 0) close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

}  // namespace

TEST_F(ViewLaunch, ViewStartsTheViewerOnTheLowerCasedFile) {
    Entry("doc/MEMO.TXT", "MEMO.TXT");
    bool copied = false;
    ASSERT_EQ(RunUntilCopied({home + "/A.LZH"}, "key V\n", root + "/viewed/MEMO.TXT", &copied), 0) << Trace();
    EXPECT_TRUE(copied);
    EXPECT_EQ(Sent(), Lines{"e -pmca1 C:\\A.LZH " + work() + " doc\\MEMO.TXT -w" + work()});
    EXPECT_NE(Trace().find("exec cp -t " + root + "/viewed " + temp + "/MEMO.TXT\n"), std::string::npos)
        << Trace();
    EXPECT_EQ(Trace().find("box "), std::string::npos) << Trace();
    EXPECT_FALSE(Exists(temp + "/MEMO.TXT")) << "the temporary file is gone after shutdown";
}

TEST_F(ViewLaunch, MissingViewerIsReportedWithTheCommandLine) {
    Entry("doc/MEMO.TXT", "MEMO.TXT");
    Viewer("/nonexistent/zorvi-viewer");
    ASSERT_EQ(Run({home + "/A.LZH"}, "dblrow 0\nanswer OK\n"), 0) << Trace();
    EXPECT_NE(Trace().find("box Zorvi | notepad " + work() + "memo.txt\\n\\nファイルが見つかりません | OK\n"),
              std::string::npos)
        << Trace();
    EXPECT_FALSE(Exists(temp + "/MEMO.TXT"));
}

TEST_F(ViewLaunch, LaunchUsesTheAssociationOrFallsBackToTheViewer) {
    struct Case {
        const char* stored;
        const char* on_disk;
        const char* copied;  // where a copy appears; "" for none
        const char* box;     // a piece of the message shown; "" for none
    } cases[] = {
        {"X.ZVT", "X.ZVT", "launched/X.ZVT", ""},   // associated by its glob
        {"X.XYZ", "X.XYZ", "viewed/X.XYZ", ""},     // no association (31): the viewer
        {"README", "README", "viewed/README", ""},  // its program is missing (2), no "."
        {"DOC.OLD/README", "README", "", "readme\\n\\nファイルが見つかりません"},  // the "." counts
    };
    for (const Case& c : cases) {
        Entry(c.stored, c.on_disk);
        bool copied = false;
        std::string copy = *c.copied ? root + "/" + c.copied : "";
        ASSERT_EQ(RunUntilCopied({home + "/A.LZH"}, *c.box ? "key X\nanswer OK\n" : "key X\n", copy, &copied),
                  0)
            << Trace();
        std::string t = Trace();
        if (*c.copied) EXPECT_TRUE(copied) << c.stored << "\n" << t;
        if (*c.box)
            EXPECT_NE(t.find(c.box), std::string::npos) << c.stored << "\n" << t;
        else
            EXPECT_EQ(t.find("box "), std::string::npos) << c.stored << "\n" << t;
    }
}

TEST_F(ZorviRun, FreeCommandsAreSentAsTypedWithoutTheMoveQuestion) {
    WriteFile(home + "/A.LZH", "archive");
    WriteSettings("[Zorvi]\nMove_MSG=1\n");
    ASSERT_EQ(Run({home + "/A.LZH"},
                  "menu 510\npush 1\nset 100 m -rx C:\\A.LZH C:\\WORK\\ *.*\npush 1\npush 2\n", home),
              0)
        << Trace();
    EXPECT_EQ(Sent(), Lines{"m -rx C:\\A.LZH C:\\WORK\\ *.* -w" + work()});
    EXPECT_EQ(Listings(), 2) << "listed again after the Run";
    EXPECT_EQ(Trace().find("box "), std::string::npos) << Trace();
}

// The real engine extracts the entry that the viewer then gets.
TEST_F(ViewLaunch, RealEngineViewGivesTheViewerTheEntrysBytes) {
    unsetenv("ZORVI_DLL_PATH");
    if (!Exists(std::string(ZORVI_BIN_DIR) + "/lha.dll")) GTEST_SKIP() << "lha.dll is not built";
    mkdir((home + "/SRC").c_str(), 0700);
    std::string bytes;
    for (int i = 0; i < 20000; i++) bytes += char('A' + i * 7 % 26);
    WriteFile(home + "/SRC/NOTE.TXT", bytes);
    WriteSettings("[Zorvi]\nResponse=0\nMove_MSG=0\n");
    ASSERT_EQ(
        Run({}, "menu 200\nset 1152 C:\\V.LZH\npush 1\nanswer YES\ndrop " + home + "/SRC/NOTE.TXT\n", home),
        0)
        << Trace();
    bool copied = false;
    ASSERT_EQ(RunUntilCopied({home + "/V.LZH"}, "key V\n", root + "/viewed/NOTE.TXT", &copied), 0) << Trace();
    ASSERT_TRUE(copied) << Trace();
    EXPECT_TRUE(ReadFile(root + "/viewed/NOTE.TXT") == bytes);
    EXPECT_EQ(Trace().find("box "), std::string::npos) << Trace();
    EXPECT_FALSE(Exists(temp + "/NOTE.TXT")) << "deleted at shutdown";
}
