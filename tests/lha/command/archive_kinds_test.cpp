// Archives that are not regular files: a pipe is read as a stream by the
// commands that only read; a directory, a device, or a pipe given to a
// command that changes the archive is refused with its own message and a
// failing result, never taken for an empty archive.
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using namespace lha_test;

namespace {

// Writes bytes into the pipe at path once a reader has opened it.
std::thread FeedPipe(const std::string& path, const std::string& bytes) {
    return std::thread([path, bytes] {
        int fd = ::open(path.c_str(), O_WRONLY);
        if (fd < 0) return;
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::close(fd);
    });
}

class ArchiveKinds : public ::testing::Test {
protected:
    void SetUp() override {
        MakeDirs(d / "in");
        WriteFile(d / "in/a.txt", std::string(5000, 'a'));
        WriteFile(d / "in/b.txt", "bee\n");
        ASSERT_EQ(RunLine("a " + (d / "x.lzh") + " " + d.path() + "/in/ a.txt b.txt").result, 0);
        archive = ReadFile(d / "x.lzh");
        ASSERT_EQ(::mkfifo((d / "pipe.lzh").c_str(), 0600), 0);
    }
    TempDir d;
    std::string archive;
};

TEST_F(ArchiveKinds, PipeIsReadAsAStreamByReadingCommands) {
    std::thread feed = FeedPipe(d / "pipe.lzh", archive);
    RunOutput l = RunLine("l " + (d / "pipe.lzh"));
    feed.join();
    EXPECT_EQ(l.result, 0) << l.text;
    EXPECT_NE(l.text.find("\na.txt\n"), std::string::npos) << l.text;
    EXPECT_NE(l.text.find("  2 files"), std::string::npos) << l.text;

    feed = FeedPipe(d / "pipe.lzh", archive);
    RunOutput t = RunLine("t " + (d / "pipe.lzh"));
    feed.join();
    EXPECT_EQ(t.result, 0) << t.text;

    MakeDirs(d / "out");
    feed = FeedPipe(d / "pipe.lzh", archive);
    RunOutput x = RunLine("x " + (d / "pipe.lzh") + " " + d.path() + "/out/");
    feed.join();
    EXPECT_EQ(x.result, 0) << x.text;
    EXPECT_EQ(ReadFile(d / "out/a.txt"), std::string(5000, 'a'));
    EXPECT_EQ(ReadFile(d / "out/b.txt"), "bee\n");

    // Garbage through a pipe is damage, not an empty archive.
    feed = FeedPipe(d / "pipe.lzh", std::string(3000, 'z'));
    l = RunLine("l " + (d / "pipe.lzh"));
    feed.join();
    EXPECT_EQ(l.result, lha::kResultDamaged) << l.text;
    EXPECT_EQ(l.text.find("no file"), std::string::npos) << l.text;
}

TEST_F(ArchiveKinds, OthersAreRefusedWithTheirOwnMessage) {
    WriteFile(d / "new.txt", "new\n");
    MakeDirs(d / "dir.lzh");
    struct Case {
        std::string line;
        std::string said;
    } cases[] = {
        // Changing commands never open the pipe (no writer comes: they would wait).
        {"a " + (d / "pipe.lzh") + " " + d.path() + "/ new.txt",
         "is a pipe: only a regular file can be changed"},
        {"d " + (d / "pipe.lzh") + " a.txt", "is a pipe"},
        {"n " + (d / "pipe.lzh") + " a.txt", "is a pipe"},
        {"s " + (d / "pipe.lzh"), "is a pipe"},
        {"l /dev/null", "/dev/null is a device, not an archive file"},
        {"x /dev/zero " + d.path() + "/", "/dev/zero is a device"},
        {"l " + (d / "dir.lzh"), "dir.lzh is a directory, not an archive file"},
        {"t " + (d / "dir.lzh"), "is a directory"},
        {"a " + (d / "dir.lzh") + " " + d.path() + "/ new.txt", "is a directory"},
        {"d " + (d / "dir.lzh") + " a.txt", "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RunOutput out = RunLine(c.line);
        EXPECT_EQ(out.result, lha::kResultIo) << out.text;
        EXPECT_NE(out.text.find(c.said), std::string::npos) << out.text;
        EXPECT_EQ(out.text.find("added"), std::string::npos) << out.text;
        EXPECT_EQ(out.text.find("no file"), std::string::npos) << out.text;
        EXPECT_EQ(out.text.find("not found"), std::string::npos) << out.text;
    }
    struct stat st;
    ASSERT_EQ(::lstat((d / "pipe.lzh").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is still a pipe";
    EXPECT_EQ(Tree(d / "dir.lzh"), std::vector<std::string>{});
}

}  // namespace
