// Host paths with blanks, long names and Japanese names, end to end: the built
// zorvi with the real engine opens, lists and extracts an archive kept in
// such a place, seeing only DOS short names, and the extracted files have
// their real names on disk.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "zorvi_run.h"

extern char** environ;

namespace {

class HostPathRun : public ZorviRun {
protected:
    void SetUp() override {
        ZorviRun::SetUp();
        if (IsSkipped()) return;
        for (const char* file : {"zorvi-lha", "lha.dll"})
            if (!Exists(Bin(file))) GTEST_SKIP() << file << " is not built";
        unsetenv("ZORVI_DLL_PATH");  // the real engine beside the program
    }
    static std::string Bin(const std::string& file) { return std::string(ZORVI_BIN_DIR) + "/" + file; }

    // Runs the command-line archiver in dir, its "added" lines dropped;
    // returns its exit status.
    static int Archiver(std::vector<std::string> args, const std::string& dir) {
        std::string path = Bin("zorvi-lha");
        args.insert(args.begin(), path);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? WaitForProgram(pid) : -1;
    }
    static std::set<std::string> Listing(const std::string& dir) {
        std::set<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.insert(e->d_name);
            closedir(d);
        }
        return names;
    }
};

const std::string LONG_JAPANESE = "長い名前のファイル.txt";
const std::string LONG_BLANKS = "a long name.txt";

TEST_F(HostPathRun, OpensListsAndExtractsAnArchiveAtALongPath) {
    // The archive, made by our own command-line archiver from files with real long names.
    std::string src = root + "/source files";
    mkdir(src.c_str(), 0700);
    WriteFile(src + "/" + LONG_JAPANESE, "japanese name\n");
    WriteFile(src + "/" + LONG_BLANKS, "blanks in the name\n");
    WriteFile(src + "/SHORT.TXT", "short\n");
    // In the home (drive C:), so that both paths fit the program's 79-character command line.
    std::string place = home + "/my archives";
    mkdir(place.c_str(), 0700);
    place += "/日本語 フォルダ";
    mkdir(place.c_str(), 0700);
    std::string archive = place + "/test archive.lzh";
    ASSERT_EQ(Archiver({"a", archive, LONG_JAPANESE, LONG_BLANKS, "SHORT.TXT"}, src), 0);
    ASSERT_TRUE(Exists(archive));

    // Opened and listed in the window, under its short name.
    EXPECT_EQ(Run({archive}, "dump\n"), 0) << Trace();
    std::string shown = Trace();
    EXPECT_EQ(shown.find("box "), std::string::npos) << shown;
    EXPECT_NE(shown.find("title TESTAR~1.LZH\n"), std::string::npos) << shown;
    // The list's name column shows the first 12 characters.
    EXPECT_NE(shown.find("row 0 C A LONG NAME. "), std::string::npos) << shown;
    EXPECT_NE(shown.find("row 1 - SHORT.TXT "), std::string::npos) << shown;
    EXPECT_NE(shown.find("row 2 - 長い名前のフ "), std::string::npos) << shown;
    EXPECT_NE(shown.find("status 3 files "), std::string::npos) << shown;

    // Extracted at once into a directory with blanks and Japanese in its path.
    std::string out = home + "/extract here";
    mkdir(out.c_str(), 0700);
    out += "/出力 フォルダ";
    mkdir(out.c_str(), 0700);
    EXPECT_EQ(Run({"-x", archive, out}, ""), 0) << Trace();
    EXPECT_EQ(Trace().find("box "), std::string::npos) << Trace();
    EXPECT_EQ(Listing(out), (std::set<std::string>{LONG_JAPANESE, LONG_BLANKS, "SHORT.TXT"}));
    EXPECT_EQ(ReadFile(out + "/" + LONG_JAPANESE), "japanese name\n");
    EXPECT_EQ(ReadFile(out + "/" + LONG_BLANKS), "blanks in the name\n");
    EXPECT_EQ(Listing(place), std::set<std::string>{"test archive.lzh"}) << "nothing left beside the archive";
}

TEST_F(HostPathRun, ASwitchIsNotAFileOfItsName) {
    WriteFile(root + "/-x", "a file named like the switch");
    std::string out = root + "/out";
    mkdir(out.c_str(), 0700);
    mkdir((root + "/src").c_str(), 0700);
    WriteFile(root + "/src/a.txt", "a\n");
    ASSERT_EQ(Archiver({"a", root + "/a.lzh", "a.txt"}, root + "/src"), 0);
    // Run in root, where "-x" exists: it still means "extract and quit".
    EXPECT_EQ(Run({"-x", "a.lzh", "out"}, "", root), 0) << Trace();
    EXPECT_EQ(Trace().find("title "), std::string::npos) << "no window was shown\n" << Trace();
    EXPECT_EQ(ReadFile(out + "/a.txt"), "a\n");
}

TEST_F(HostPathRun, TempNamingNoDirectoryIsOneWarning) {
    setenv("TEMP", (root + "/gone").c_str(), 1);
    setenv("TMP", (root + "/gone too").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    mkdir((root + "/src").c_str(), 0700);
    WriteFile(root + "/src/a.txt", "a\n");
    ASSERT_EQ(Archiver({"a", root + "/a.lzh", "a.txt"}, root + "/src"), 0);
    EXPECT_EQ(Run({root + "/a.lzh"}, "answer OK\ndump\n"), 0) << Trace();
    std::string shown = Trace();
    const std::string box = "box Zorvi | 環境変数 TEMP のディレクトリがありません\\n" + root +
                            "/gone\\n代わりに " + root + "/zorvi を使います | OK\nanswer OK\n";
    size_t at = shown.find(box);
    EXPECT_NE(at, std::string::npos) << shown;
    EXPECT_EQ(shown.find("box ", at + 1), std::string::npos) << "one warning only\n" << shown;
    EXPECT_NE(shown.find("row 0 "), std::string::npos) << "listed through the private directory\n" << shown;
}

}  // namespace
