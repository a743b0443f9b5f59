// A command killed (SIGKILL) in the middle of its work leaves the old archive
// as it was, and no temporary file survives the next run in that directory:
// the new archive and each extracted file were unnamed until complete, and a
// named temporary that a killed run left is reaped by the next one.
#include "archive/temp_name.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace lha_test;

namespace {

std::vector<std::string> TempFilesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const std::string& p : Tree(dir))
        if (p.find("~lha") != std::string::npos) out.push_back(p);
    return out;
}

// True once process pid holds a file open for writing below dir (a named
// temporary, or an unnamed one, shown by /proc as "dir/#123 (deleted)").
bool WritesBelow(pid_t pid, const std::string& watched) {
    char real[PATH_MAX];
    if (!::realpath(watched.c_str(), real)) return false;
    const std::string dir = real;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const std::string& name : Tree(fds)) {
        const std::string fdinfo = "/proc/" + std::to_string(pid) + "/fdinfo/" + name;
        char target[PATH_MAX];
        ssize_t n = ::readlink((fds + "/" + name).c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = 0;
        if (std::string(target).rfind(dir + "/", 0) != 0) continue;
        std::string info = ReadFile(fdinfo);
        size_t at = info.find("flags:");
        if (at == std::string::npos) continue;
        const unsigned long flags = std::stoul(info.substr(at + 6), nullptr, 8);
        if (flags & (O_WRONLY | O_RDWR)) return true;
    }
    return false;
}

// Starts zorvi-lha with args and kills it once it writes below watch_dir.
// False when it finished first.
bool KillMidway(std::vector<std::string> args, const std::string& watch_dir) {
    args.insert(args.begin(), ZORVI_LHA_BIN);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    for (int i = 0; i < 200000; ++i) {
        if (WritesBelow(pid, watch_dir)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return true;
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
        ::usleep(200);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
}

std::string RandomBytes(size_t n, unsigned seed) {
    std::string big(n, 0);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < big.size(); i += 4) big[i] = static_cast<char>(rng());
    return big;
}

class KillSafety : public ::testing::Test {
protected:
    void SetUp() override {
        MakeDirs(d / "work");
        MakeDirs(d / "out");
        WriteFile(d / "small.txt", "small");
        WriteFile(d / "big.bin", RandomBytes(48u << 20, 5));
        ASSERT_EQ(RunLine("a " + archive + " " + d.path() + "/ small.txt big.bin").result, 0);
        before = ReadFile(archive);
    }
    // The archive is as it was and whole, and no temporary stays after the
    // next command that writes in those directories.
    void ExpectIntactAndNoTempsAfterNextRun() {
        EXPECT_EQ(ReadFile(archive), before);
        EXPECT_EQ(RunLine("t " + archive).result, 0);
        // Adding small.txt again writes the same archive.
        EXPECT_EQ(RunLine("a -w" + (d / "work") + " " + archive + " " + d.path() + "/ small.txt").result, 0);
        EXPECT_EQ(RunLine("x -m " + archive + " " + (d / "out") + "/ small.txt").result, 0);
        EXPECT_EQ(TempFilesIn(d.path()), std::vector<std::string>{});
    }
    TempDir d;
    std::string archive = d / "a.lzh";
    std::string before;
};

TEST_F(KillSafety, KilledAddLeavesTheOldArchiveAndNoTemporary) {
    WriteFile(d / "more.bin", RandomBytes(64u << 20, 6));
    if (!KillMidway({"a", "-lh7", "-w" + (d / "work"), archive, d.path() + "/", "more.bin"}, d / "work"))
        GTEST_SKIP() << "the command finished before it could be killed";
    ExpectIntactAndNoTempsAfterNextRun();
}

TEST_F(KillSafety, KilledDeleteLeavesTheOldArchiveAndNoTemporary) {
    if (!KillMidway({"d", archive, "small.txt"}, d.path()))
        GTEST_SKIP() << "the command finished before it could be killed";
    ExpectIntactAndNoTempsAfterNextRun();
}

TEST_F(KillSafety, KilledExtractionLeavesNoPartFile) {
    if (!KillMidway({"x", "-m", archive, d / "out" + "/"}, d / "out"))
        GTEST_SKIP() << "the command finished before it could be killed";
    EXPECT_FALSE(Exists(d / "out/big.bin") && ReadFile(d / "out/big.bin") != ReadFile(d / "big.bin"));
    ExpectIntactAndNoTempsAfterNextRun();
}

// Where the file system cannot make unnamed files, temporaries have names:
// one whose maker was killed is removed by the next run in that directory,
// one whose maker still runs is left alone.
TEST_F(KillSafety, StaleNamedTemporariesAreReapedLiveOnesKept) {
    for (const std::string& dir : {d / "work", d / "out"}) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string name;
            int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            int fd = lha::CreateTempFile(dfd, 0600, &name);
            char ok = fd >= 0 ? 1 : 0;
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ASSERT_EQ(ok, 1);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_EQ(TempFilesIn(d.path()).size(), 2u);
    std::string live_name;
    int work_fd = ::open((d / "work").c_str(), O_RDONLY | O_DIRECTORY);
    int live = lha::CreateTempFile(work_fd, 0600, &live_name);
    ASSERT_GE(live, 0);
    EXPECT_EQ(RunLine("a -w" + (d / "work") + " " + archive + " " + d.path() + "/ small.txt").result, 0);
    EXPECT_EQ(RunLine("x -m " + archive + " " + (d / "out") + "/ small.txt").result, 0);
    EXPECT_EQ(TempFilesIn(d.path()), std::vector<std::string>{"work/" + live_name});
    ::close(live);
    ::unlinkat(work_fd, live_name.c_str(), 0);
    ::close(work_fd);
    EXPECT_EQ(ReadFile(archive), before);
}

}  // namespace
