// ShellExecute against a private MIME database (globs2 and desktop entries
// in a private XDG data directory) and a stand-in xdg-mime script on PATH
// that logs the argv it was given.
#include "stubs/shell_stubs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "shellexec-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        bin = root + "/bin";
        mkdir(bin.c_str(), 0700);
        DosRootForTests = root;
        TracedLines.clear();
        saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", bin.c_str(), 1);
        unsetenv("ZORVI_NO_EXEC");
        data = root + "/data";
        for (const char* d : {"", "/mime", "/applications"}) mkdir((data + d).c_str(), 0700);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_DATA_DIRS", data.c_str(), 1);
        WriteFile(data + "/mime/globs2", "# private\n50:text/x-memo:*.txt\n40:text/x-other:*.TXT:cs\n");
        WriteFile(root + "/MEMO.TXT", "memo");
        WriteFile(root + "/it's a memo.txt", "memo");
    }
    void TearDown() override {
        setenv("PATH", saved_path.c_str(), 1);
        unsetenv("ZORVI_NO_EXEC");
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_DATA_DIRS");
    }
    void DesktopEntry(const std::string& id, const std::string& exec) const {
        WriteFile(data + "/applications/" + id,
                  "[Desktop Entry]\nType=Application\nName=X\nExec=" + exec + "\n");
    }
    // An editor that writes the arguments it got into editor.log.
    void FakeEditor(const std::string& name) const {
        WriteFile(bin + "/" + name,
                  "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + root +
                      "/editor.tmp'\nmv '" + root + "/editor.tmp' '" + root + "/editor.log'\n",
                  0700);
    }
    std::string EditorLog() const {
        for (int i = 0; i < 200; i++) {
            std::ifstream in(root + "/editor.log");
            if (in)
                return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            usleep(25000);
        }
        return "";
    }

    static void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0600) {
        std::ofstream(path) << text;
        chmod(path.c_str(), mode);
    }
    // An xdg-mime that logs its arguments and answers the given default.
    void FakeXdgMime(const std::string& default_app) {
        WriteFile(bin + "/xdg-mime",
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" +
                      root +
                      "/mime.log'\n"
                      "echo >> '" +
                      root +
                      "/mime.log'\n"
                      "case \"$2\" in filetype) echo text/x-sniffed ;; default) echo '" +
                      default_app + "' ;; esac\n",
                  0700);
        // /bin/sh itself must stay reachable for the scripts.
        setenv("PATH", (bin + ":/bin:/usr/bin").c_str(), 1);
    }
    std::string MimeLog() const {
        std::ifstream in(root + "/mime.log");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static UINT Open(const char* file, const char* dir = nullptr, const char* op = "open") {
        return UINT(ShellExecute(0, op, file, nullptr, dir, SW_SHOWNORMAL));
    }

    std::string root, bin, data, saved_path;
};

TEST_F(ShellExecuteTest, MissingFileIsFileNotFound) {
    setenv("ZORVI_NO_EXEC", "1", 1);
    EXPECT_EQ(Open("C:\\NOSUCH.TXT"), 2u);
    EXPECT_EQ(Open(""), 2u);
    EXPECT_EQ(Open("Q:\\MEMO.TXT"), 2u);  // a drive that maps nowhere
    EXPECT_TRUE(TracedLines.empty());
}

TEST_F(ShellExecuteTest, NoExecChecksEverythingButDoesNotStart) {
    FakeXdgMime("editor.desktop");
    FakeEditor("editor");
    DesktopEntry("editor.desktop", "editor %f");
    setenv("ZORVI_NO_EXEC", "1", 1);
    EXPECT_EQ(Open("C:\\MEMO.TXT"), 33u);
    EXPECT_EQ(Open("MEMO.TXT", "C:\\"), 33u);
    ASSERT_EQ(TracedLines.size(), 2u);
    EXPECT_EQ(TracedLines[0], "exec editor " + root + "/MEMO.TXT");
    EXPECT_FALSE(std::ifstream(root + "/editor.log")) << "nothing was started";
    DesktopEntry("editor.desktop", "/nonexistent/editor %f");
    EXPECT_EQ(Open("C:\\MEMO.TXT"), 2u) << "a missing program is still found missing";
}

TEST_F(ShellExecuteTest, WithoutXdgMimeThereIsNoAssociation) {
    EXPECT_EQ(Open("C:\\MEMO.TXT"), 31u);
    EXPECT_TRUE(TracedLines.empty());
}

TEST_F(ShellExecuteTest, NoDefaultApplicationOrNoEntryIsNoAssociation) {
    FakeXdgMime("");
    EXPECT_EQ(Open("C:\\MEMO.TXT"), 31u);
    FakeXdgMime("gone.desktop");
    EXPECT_EQ(Open("C:\\MEMO.TXT"), 31u);
    DesktopEntry("gone.desktop", "");
    EXPECT_EQ(Open("C:\\MEMO.TXT"), 31u);
    EXPECT_TRUE(TracedLines.empty());
}

TEST_F(ShellExecuteTest, TheTypeComesFromTheGlobsElseFromTheContents) {
    FakeXdgMime("editor.desktop");
    FakeEditor("editor");
    DesktopEntry("editor.desktop", "editor %f");
    setenv("ZORVI_NO_EXEC", "1", 1);
    EXPECT_EQ(Open("C:\\it's a memo.txt"), 33u);  // *.txt, case-insensitive, weight 50
    WriteFile(root + "/DATA.BIN", "?");
    EXPECT_EQ(Open("C:\\DATA.BIN"), 33u);  // no glob: by its contents
    EXPECT_EQ(MimeLog(), "[query][default][text/x-memo]\n[query][filetype][" + root +
                             "/DATA.BIN]\n[query][default][text/x-sniffed]\n");
}

TEST_F(ShellExecuteTest, TheAssociatedProgramIsStartedWithTheDocument) {
    FakeXdgMime("editor.desktop");
    FakeEditor("my editor");
    DesktopEntry("editor.desktop", "\"my editor\" --ratio=50%% %U --icon %i");
    EXPECT_EQ(Open("C:\\it's a memo.txt"), 33u);
    std::string path = root + "/it's a memo.txt";
    EXPECT_EQ(EditorLog(), "[--ratio=50%][" + path + "][--icon]");
    ASSERT_EQ(TracedLines.size(), 1u);
    EXPECT_EQ(TracedLines[0], "exec my editor --ratio=50% " + path + " --icon");
}

TEST_F(ShellExecuteTest, AMissingAssociatedProgramIsFileNotFound) {
    FakeXdgMime("editor.desktop");
    DesktopEntry("editor.desktop", "no-such-editor %f");
    EXPECT_EQ(Open("C:\\MEMO.TXT"), 2u);
    EXPECT_TRUE(TracedLines.empty());
}

TEST_F(ShellExecuteTest, OtherVerbsHaveNoAssociation) {
    FakeXdgMime("editor.desktop");
    FakeEditor("editor");
    DesktopEntry("editor.desktop", "editor %f");
    setenv("ZORVI_NO_EXEC", "1", 1);
    EXPECT_EQ(Open("C:\\MEMO.TXT", nullptr, "print"), 31u);
    EXPECT_EQ(Open("C:\\MEMO.TXT", nullptr, "OPEN"), 33u);
}

}  // namespace
