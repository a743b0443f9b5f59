// The process entry, run as a process: the DOS command line WINMAIN gets, and
// the refusal of a path the program could not hold.
#include "kernel_fixture.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class MainEntryTest : public KernelTest {
protected:
    struct Run {
        int status;
        std::string out;
    };
    static Run Start(std::vector<std::string> args) {
        std::string out_path = std::string(getenv("HOME")) + "/probe.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        args.insert(args.begin(), KERNEL_MAIN_PROBE);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid;
        Run run{-1, ""};
        if (posix_spawn(&pid, KERNEL_MAIN_PROBE, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = ReadFile(out_path);
        return run;
    }
};

TEST_F(MainEntryTest, WinMainGetsTheDosCommandLine) {
    MakeDir(home_ + "/arc");
    WriteFile(home_ + "/arc/日本語.lzh", "x");
    Run run = Start({"-x", home_ + "/arc/日本語.lzh"});
    EXPECT_EQ(run.status, 70);  // WINMAIN's 7 through the driver's exit status
    EXPECT_EQ(run.out, "winmain 1 0 " + std::to_string(SW_SHOWNORMAL) + "|-x C:\\arc\\" +
                           Sjis({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}) + ".lzh\n");
}

TEST_F(MainEntryTest, LongNamesReachWinMainAsAliases) {
    MakeDir(home_ + "/my archives");
    WriteFile(home_ + "/my archives/test archive.lzh", "x");
    Run run = Start({home_ + "/my archives/test archive.lzh"});
    EXPECT_EQ(run.status, 70);
    EXPECT_EQ(run.out, "winmain 1 0 " + std::to_string(SW_SHOWNORMAL) + "|C:\\MYARCH~1\\TESTAR~1.LZH\n");
}

TEST_F(MainEntryTest, OverlongPathIsRefusedWithAMessage) {
    std::string path = home_;
    for (int i = 0; i < 9; ++i) {  // 89 characters in all
        path += "/DIRNAME" + std::to_string(i);
        MakeDir(path);
    }
    path += "/a.lzh";
    Run run = Start({path});
    EXPECT_EQ(run.status, 1);
    // "パスが長すぎます" in code page 932, owner none, MB_OK | MB_ICONEXCLAMATION.
    std::string expected = "box 0 Zorvi|" +
                           Sjis({0x83, 0x70, 0x83, 0x58, 0x82, 0xAA, 0x92, 0xB7, 0x82, 0xB7, 0x82, 0xAC, 0x82,
                                 0xDC, 0x82, 0xB7}) +
                           "\n" + path + "|" + std::to_string(MB_OK | MB_ICONEXCLAMATION) + "\n";
    EXPECT_EQ(run.out, expected);
}

}  // namespace
