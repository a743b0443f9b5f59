// Opening, adding, dropping and self-extracting archives with the real
// engines next to the program, driven through the headless script; every
// archive the program made is extracted by lhasa and compared byte for byte
// with the files it was made from.
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <dirent.h>

#include "zorvi_run.h"

extern char** environ;

namespace {

// Runs argv in dir with the environment given (nothing else), standard
// output into out when given; returns the exit status.
int Spawn(const std::vector<std::string>& args, const std::string& dir, const std::vector<std::string>& env,
          std::string* out = nullptr) {
    std::vector<char*> argv, envp;
    std::vector<std::string> a = args, e = env;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(fds[0]);
    if (out) *out = text;
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> PlainEnv() {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    for (const char* keep : {"HOME", "TEMP", "TMP", "XDG_CONFIG_HOME"})
        if (const char* v = getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    return env;
}

std::string Bytes(int n, int seed) {
    std::string s;
    unsigned x = unsigned(seed) * 2654435761u + 1;
    for (int i = 0; i < n; i++) {
        x = x * 1103515245u + 12345u;
        s += (i % 7 == 0) ? char('a' + (x >> 16) % 26) : char(" ZORVI\n"[(x >> 20) % 7]);
    }
    return s;
}

std::vector<std::string> Listing(const std::string& dir);

class RealOps : public ZorviRun {
protected:
    void SetUp() override {
        ZorviRun::SetUp();
        if (IsSkipped()) return;
        unsetenv("ZORVI_DLL_PATH");
        if (!Exists(std::string(ZORVI_BIN_DIR) + "/unlha.dll")) GTEST_SKIP() << "the engines are not built";
        if (access("/usr/bin/lhasa", X_OK) != 0) GTEST_SKIP() << "lhasa is not installed";
        mkdir((home + "/WORK").c_str(), 0700);
        mkdir((home + "/WORK/SUB").c_str(), 0700);
        files = {{"WORK/F.TXT", Bytes(150000, 1)},
                 {"WORK/G.TXT", Bytes(3000, 2)},
                 {"WORK/SUB/S.TXT", Bytes(70000, 3)},
                 {"ROOT.TXT", Bytes(500, 4)}};
        for (const auto& [name, bytes] : files) WriteFile(home + "/" + name, bytes);
    }
    // lhasa's extraction of the archive into a fresh directory (lhasa gives
    // names stored in upper case in lower case).
    std::string PeerExtract(const std::string& archive) {
        std::string out = root + "/peer" + std::to_string(++peer_runs);
        mkdir(out.c_str(), 0700);
        EXPECT_EQ(Spawn({"lhasa", "xqf", archive}, out, PlainEnv()), 0) << archive;
        return out;
    }
    std::vector<std::pair<std::string, std::string>> files;
    int peer_runs = 0;
};

}  // namespace

TEST_F(RealOps, CreateThroughTheOpenDialogAddAndDrop) {
    WriteSettings("[Zorvi]\nResponse=0\nMove_MSG=0\n");
    std::string script =
        "menu 200\nset 1152 C:\\NEW.LZH\npush 1\nanswer YES\n"          // a new archive
        "menu 210\nset 1152 C:\\WORK\\F.TXT\npush 1\n"                  // one file by the add dialog
        "menu 210\nset 1152 C:\\\npush 1\nset 1152 ROOT.TXT\npush 1\n"  // from the drive's root
        "drop " +
        home +
        "/WORK/SUB\n"  // a directory on the window
        "drop " +
        home +
        "/WORK/G.TXT list\n"  // a file on the list
        "dump\n";
    ASSERT_EQ(Run({}, script, home), 0) << Trace();
    EXPECT_EQ(Trace().find("box Zorvi"), std::string::npos) << Trace();
    ASSERT_TRUE(Exists(home + "/NEW.LZH")) << Trace();
    std::string out = PeerExtract(home + "/NEW.LZH");
    EXPECT_TRUE(ReadFile(out + "/f.txt") == files[0].second) << out + "/f.txt";
    EXPECT_TRUE(ReadFile(out + "/g.txt") == files[1].second) << out + "/g.txt";
    EXPECT_TRUE(ReadFile(out + "/sub/s.txt") == files[2].second) << out + "/sub/s.txt";
    EXPECT_TRUE(ReadFile(out + "/root.txt") == files[3].second) << out + "/root.txt";
    EXPECT_NE(Trace().find("title NEW.LZH"), std::string::npos) << Trace();
}

TEST_F(RealOps, DroppedArchiveIsExtractedOrOpened) {
    WriteSettings("[Zorvi]\nResponse=0\nMove_MSG=0\n");
    ASSERT_EQ(Run({},
                  "menu 200\nset 1152 C:\\WORK\\B.LZH\npush 1\nanswer YES\ndrop " + home +
                      "/WORK/F.TXT\ndrop " + home + "/WORK/SUB shift\n",
                  home),
              0)
        << Trace();
    EXPECT_FALSE(Exists(home + "/WORK/SUB/S.TXT")) << "moved with Shift";
    mkdir((home + "/OUT").c_str(), 0700);
    WriteSettings("[Zorvi]\nResponse=0\nDropUnpk=1\nEXTdir=C:\\OUT\n");
    ASSERT_EQ(Run({}, "drop " + home + "/WORK/B.LZH\n", home), 0) << Trace();
    EXPECT_TRUE(ReadFile(home + "/OUT/F.TXT") == files[0].second) << home + "/OUT/F.TXT";
    // Without DirPack the whole archive is extracted without its directories.
    EXPECT_TRUE(ReadFile(home + "/OUT/S.TXT") == files[2].second) << home + "/OUT/S.TXT";
    std::string out = PeerExtract(home + "/WORK/B.LZH");
    EXPECT_TRUE(ReadFile(out + "/sub/s.txt") == files[2].second) << out + "/sub/s.txt";
    WriteSettings("[Zorvi]\nResponse=0\nDropUnpk=0\n");
    ASSERT_EQ(Run({}, "drop " + home + "/WORK/B.LZH list\ndump\n", home), 0) << Trace();
    EXPECT_NE(Trace().find("title B.LZH\n"), std::string::npos) << Trace();
    EXPECT_NE(Trace().find("F.TXT"), std::string::npos) << Trace();
}

TEST_F(RealOps, SelfExtractorRunsAloneInAnEmptyDirectory) {
    WriteSettings("[Zorvi]\nResponse=0\nUseDLL=1\n");
    ASSERT_EQ(Run({},
                  "menu 200\nset 1152 C:\\S.LZH\npush 1\nanswer YES\ndrop " + home + "/WORK/F.TXT " + home +
                      "/WORK/SUB\nmenu 220\n",
                  home),
              0)
        << Trace();
    ASSERT_TRUE(Exists(home + "/S.EXE")) << Trace();
    std::string readelf;
    if (Spawn({"readelf", "-d", home + "/S.EXE"}, "", PlainEnv(), &readelf) == 0) {
        EXPECT_EQ(readelf.find("libwin16"), std::string::npos) << readelf;
        EXPECT_EQ(readelf.find("RUNPATH"), std::string::npos) << readelf;
        EXPECT_EQ(readelf.find("RPATH"), std::string::npos) << readelf;
    }
    std::string empty = root + "/empty";
    mkdir(empty.c_str(), 0700);
    WriteFile(empty + "/S.EXE", ReadFile(home + "/S.EXE"));
    chmod((empty + "/S.EXE").c_str(), 0755);
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + empty};
    EXPECT_EQ(Spawn({empty + "/S.EXE"}, empty, env), 0);
    EXPECT_TRUE(ReadFile(empty + "/F.TXT") == files[0].second) << empty + "/F.TXT";
    EXPECT_TRUE(ReadFile(empty + "/SUB/S.TXT") == files[2].second) << empty + "/SUB/S.TXT";
}

TEST_F(RealOps, WindowSelfExtractorAsksItsDestinationInAWindow) {
    WriteSettings("[Zorvi]\nResponse=0\nUseDLL=1\n");
    ASSERT_EQ(
        Run({}, "menu 200\nset 1152 C:\\W.LZH\npush 1\nanswer YES\ndrop " + home + "/WORK/G.TXT\nmenu 230\n",
            home),
        0)
        << Trace();
    ASSERT_TRUE(Exists(home + "/W.EXE")) << Trace();
    std::string empty = root + "/emptyw";
    mkdir(empty.c_str(), 0700);
    mkdir((empty + "/dest").c_str(), 0700);
    WriteFile(empty + "/W.EXE", ReadFile(home + "/W.EXE"));
    chmod((empty + "/W.EXE").c_str(), 0755);
    WriteFile(root + "/sfx-script.txt", "set 100 " + empty + "/dest\npush 1\n");
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + empty, "ZORVI_DRIVER=headless",
                                    "ZORVI_SCRIPT=" + root + "/sfx-script.txt",
                                    "ZORVI_TRACE=" + root + "/sfx-trace.txt"};
    EXPECT_EQ(Spawn({empty + "/W.EXE"}, empty, env), 0) << ReadFile(root + "/sfx-trace.txt");
    EXPECT_NE(ReadFile(root + "/sfx-trace.txt").find("dialog "), std::string::npos)
        << ReadFile(root + "/sfx-trace.txt");
    EXPECT_TRUE(ReadFile(empty + "/dest/G.TXT") == files[1].second) << empty + "/dest/G.TXT";
}

namespace {

// Names in a directory (not "." and "..").
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// A 50 MB file, stored (-lh0-) in an archive by jlha, so the engine's time
// goes into moving bytes.
class BigArchive : public RealOps {
protected:
    void SetUp() override {
        RealOps::SetUp();
        if (IsSkipped()) return;
        if (access("/usr/bin/jlha", X_OK) != 0) GTEST_SKIP() << "jlha is not installed";
        big = Bytes(1 << 20, 9);
        std::string all;
        for (int i = 0; i < 50; i++) all += big + std::to_string(i);
        big = all;
        WriteFile(home + "/WORK/BIG.BIN", big);
        ASSERT_EQ(Spawn({"jlha", "azq", "BIG.LZH", "BIG.BIN"}, home + "/WORK", PlainEnv()), 0);
        mkdir((home + "/OUT").c_str(), 0700);
    }
    std::string big;
};

}  // namespace

TEST_F(BigArchive, ProgressWindowShowsAndCancelLeavesNoFile) {
    WriteSettings("[Zorvi]\nResponse=0\nUseDLL=1\nGraph=1\nEXTdir=C:\\OUT\n");
    std::string picture = root + "/progress.png";
    ASSERT_EQ(Run({home + "/WORK/BIG.LZH"},
                  "key A\nanswer OK\nbusy 150 screenshot " + picture + "\nbusy push 2\n", home),
              0)
        << Trace();
    EXPECT_NE(Trace().find("dialog Unlha"), std::string::npos) << Trace();
    EXPECT_TRUE(Exists(picture)) << "taken while the engine worked";
    EXPECT_EQ(Listing(home + "/OUT"), std::vector<std::string>{}) << "nothing half-written";
    EXPECT_EQ(Listing(temp), std::vector<std::string>{});

    // Left to finish, the same extraction gives the file.
    ASSERT_EQ(Run({home + "/WORK/BIG.LZH"}, "key A\nanswer OK\n", home), 0) << Trace();
    EXPECT_TRUE(ReadFile(home + "/OUT/BIG.BIN") == big);
}

TEST_F(BigArchive, CancelledAddLeavesTheArchiveAsItWas) {
    ASSERT_EQ(Spawn({"jlha", "azq", "A.LZH", "G.TXT"}, home + "/WORK", PlainEnv()), 0);
    std::string before = ReadFile(home + "/WORK/A.LZH");
    WriteSettings("[Zorvi]\nResponse=0\nUseDLL=1\nGraph=1\nMove_MSG=0\n");
    ASSERT_EQ(Run({home + "/WORK/A.LZH"}, "drop " + home + "/WORK/BIG.BIN\nbusy 20 push 2\n", home), 0)
        << Trace();
    EXPECT_TRUE(ReadFile(home + "/WORK/A.LZH") == before) << "the archive is unchanged";
    std::vector<std::string> work = Listing(home + "/WORK");
    std::sort(work.begin(), work.end());
    EXPECT_EQ(work, (std::vector<std::string>{"A.LZH", "BIG.BIN", "BIG.LZH", "F.TXT", "G.TXT", "SUB"}));
    EXPECT_EQ(Listing(temp), std::vector<std::string>{}) << "no temporary file is left";
    EXPECT_TRUE(ReadFile(home + "/WORK/BIG.BIN") == big);
}

TEST_F(RealOps, FreeCommandIsRunByTheEngine) {
    WriteSettings("[Zorvi]\nResponse=0\n");
    ASSERT_EQ(Run({}, "menu 510\nset 100 a C:\\FREE.LZH C:\\WORK\\ G.TXT F.TXT\npush 1\npush 2\n", home), 0)
        << Trace();
    std::string out = PeerExtract(home + "/FREE.LZH");
    EXPECT_TRUE(ReadFile(out + "/g.txt") == files[1].second);
    EXPECT_TRUE(ReadFile(out + "/f.txt") == files[0].second);
}

TEST_F(RealOps, DamagedOrFalseArchivesGiveAClearMessage) {
    WriteFile(home + "/WORK/NOT.LZH", "this is not an archive at all, just text\n");
    ASSERT_EQ(Spawn({"jlha", "aq", "BAD.LZH", "F.TXT"}, home + "/WORK", PlainEnv()), 0);
    std::string bad = ReadFile(home + "/WORK/BAD.LZH");
    bad[bad.size() / 2] ^= 0x55;  // a byte of the compressed data
    WriteFile(home + "/WORK/BAD.LZH", bad);
    mkdir((home + "/OUT").c_str(), 0700);
    struct Case {
        const char* settings;
        const char* drop;
        const char* message;
    } cases[] = {
        {"DropUnpk=1", "NOT.LZH", "Lha.dllの実行エラーです"},
        {"DropUnpk=1", "BAD.LZH", "Lha.dllの実行エラーです"},
    };
    for (const Case& c : cases) {
        WriteSettings(std::string("[Zorvi]\nResponse=0\nEXTdir=C:\\OUT\n") + c.settings + "\n");
        // The end of the script closes whatever box is open.
        ASSERT_EQ(Run({}, std::string("drop ") + home + "/WORK/" + c.drop + "\n", home), 0) << Trace();
        EXPECT_NE(Trace().find(c.message), std::string::npos) << c.drop << "\n" << Trace();
        EXPECT_EQ(Listing(temp), std::vector<std::string>{}) << "no temporary file is left";
        EXPECT_EQ(Listing(home + "/OUT"), std::vector<std::string>{}) << "no half-written file";
    }
}
