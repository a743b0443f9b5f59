// Where and how a changed archive is written: through a symbolic link the
// file it points at is replaced and the link stays; when the new archive
// cannot be written the message names the real cause once and says what was
// kept.
#include "fault_io.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>

using namespace lha_test;

namespace {

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(ArchiveThroughLink, TheTargetIsReplacedAndTheLinkStays) {
    TempDir d;
    MakeDirs(d / "real");
    MakeDirs(d / "links");
    WriteFile(d / "a.txt", "aaa\n");
    WriteFile(d / "b.txt", "bbb\n");
    ASSERT_EQ(RunLine("a " + (d / "real/x.lzh") + " " + d.path() + "/ a.txt").result, 0);
    // A relative link, and a link to that link.
    ASSERT_EQ(::symlink("../real/x.lzh", (d / "links/one.lzh").c_str()), 0);
    ASSERT_EQ(::symlink((d / "links/one.lzh").c_str(), (d / "two.lzh").c_str()), 0);
    struct Case {
        std::string line;
        std::string listed;  // a name the real archive then holds ("" : none)
        std::string gone;    // a name it no longer holds
    } cases[] = {
        {"a " + (d / "links/one.lzh") + " " + d.path() + "/ b.txt", "b.txt", ""},
        {"d " + (d / "two.lzh") + " a.txt", "b.txt", "a.txt"},
        {"a " + (d / "two.lzh") + " " + d.path() + "/ a.txt", "a.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RunOutput out = RunLine(c.line);
        EXPECT_EQ(out.result, 0) << out.text;
        EXPECT_TRUE(IsLink(d / "links/one.lzh"));
        EXPECT_TRUE(IsLink(d / "two.lzh"));
        RunOutput l = RunLine("l " + (d / "real/x.lzh"));
        EXPECT_NE(l.text.find("\n" + c.listed + "\n"), std::string::npos) << l.text;
        if (!c.gone.empty()) EXPECT_EQ(l.text.find("\n" + c.gone + "\n"), std::string::npos) << l.text;
    }
    EXPECT_EQ(Tree(d / "links"), std::vector<std::string>{"one.lzh"}) << "no temporary file left";
}

// A small file system behind the engine's I/O: the files it creates may hold
// `room` bytes in all, and creating one can be made to fail with an errno.
class SmallDiskIo : public lha::FileIo {
public:
    size_t room = SIZE_MAX;
    int create_error = 0;
    int CreateNew(int dir, const std::string& name, mode_t mode) override {
        if (create_error) return errno = create_error, -1;
        int fd = FileIo::CreateNew(dir, name, mode);
        if (fd >= 0) created_.insert(fd);
        return fd;
    }
    int CreateUnnamed(int dir, mode_t mode) override {
        if (create_error) return errno = create_error, -1;
        int fd = FileIo::CreateUnnamed(dir, mode);
        if (fd >= 0) created_.insert(fd);
        return fd;
    }
    bool Write(int fd, const void* b, size_t n) override {
        if (created_.count(fd)) {
            if (n > room) {
                room = 0;
                errno = ENOSPC;
                return false;
            }
            room -= n;
        }
        return FileIo::Write(fd, b, n);
    }
    bool Close(int fd) override {
        created_.erase(fd);
        return FileIo::Close(fd);
    }

private:
    std::set<int> created_;
};

TEST(WriteFailure, TheRealCauseIsSaidOnceWithWhatWasKept) {
    struct Case {
        const char* what;
        bool old_archive;
        size_t room;
        int create_error;
        std::string command;  // "a" adds big.txt, "d" deletes small.txt
        std::string cause;
        std::string kept;
    } cases[] = {
        {"full disk, new archive", false, 1000, 0, "a", "the disk is full", "no archive was made"},
        {"full disk, old archive", true, 1000, 0, "a", "the disk is full", "the archive is kept unchanged"},
        {"full disk while deleting", true, 0, 0, "d", "the disk is full", "the archive is kept unchanged"},
        {"read-only file system", true, SIZE_MAX, EROFS, "a", "the file system is read-only",
         "the archive is kept unchanged"},
        {"no permission", false, SIZE_MAX, EACCES, "a", "permission denied", "no archive was made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        std::string big;
        for (int i = 0; big.size() < 300000; ++i) big += std::to_string(i * 7919 % 100003) + " ";
        WriteFile(d / "big.txt", big);
        WriteFile(d / "small.txt", "small\n");
        if (c.old_archive)
            ASSERT_EQ(RunLine("a " + (d / "x.lzh") + " " + d.path() + "/ small.txt").result, 0);
        std::string before = c.old_archive ? ReadFile(d / "x.lzh") : "";
        SmallDiskIo io;
        io.room = c.room;
        io.create_error = c.create_error;
        RunOutput out;
        {
            IoScope scope(&io);
            out = RunLine(c.command == "a" ? "a " + (d / "x.lzh") + " " + d.path() + "/ big.txt"
                                           : "d " + (d / "x.lzh") + " small.txt");
        }
        EXPECT_EQ(out.result, lha::kResultIo) << out.text;
        EXPECT_EQ(Count(out.text, c.cause), 1) << out.text;
        EXPECT_EQ(Count(out.text, c.kept), 1) << out.text;
        EXPECT_EQ(Count(out.text, "\n"), 1) << "one message\n" << out.text;
        EXPECT_EQ(out.text.find("cannot be read"), std::string::npos) << out.text;
        EXPECT_EQ(out.text.find("added"), std::string::npos) << out.text;
        if (c.old_archive)
            EXPECT_EQ(ReadFile(d / "x.lzh"), before);
        else
            EXPECT_FALSE(Exists(d / "x.lzh"));
        for (const std::string& p : Tree(d.path())) EXPECT_EQ(p.find("~lha"), std::string::npos) << p;
    }
}

TEST(WriteFailure, AnUnreadableFileIsNamedAndTheArchiveKept) {
    TempDir d;
    WriteFile(d / "small.txt", "small\n");
    WriteFile(d / "locked.txt", "locked\n");
    ASSERT_EQ(RunLine("a " + (d / "x.lzh") + " " + d.path() + "/ small.txt").result, 0);
    std::string before = ReadFile(d / "x.lzh");
    // The file is found, then cannot be opened (as a file without read permission).
    struct LockedIo : lha::FileIo {
        std::string locked;
        int OpenRead(const std::string& p) override {
            if (p.size() >= locked.size() && p.compare(p.size() - locked.size(), locked.size(), locked) == 0)
                return errno = EACCES, -1;
            return FileIo::OpenRead(p);
        }
    } io;
    io.locked = "locked.txt";
    RunOutput out;
    {
        IoScope scope(&io);
        out = RunLine("a " + (d / "x.lzh") + " " + d.path() + "/ locked.txt");
    }
    EXPECT_EQ(out.result, lha::kResultIo) << out.text;
    EXPECT_EQ(out.text, "locked.txt - cannot be read: permission denied\nThe archive " + (d / "x.lzh") +
                            " is unchanged\n");
    EXPECT_EQ(ReadFile(d / "x.lzh"), before);
}

}  // namespace
