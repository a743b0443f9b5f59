// The DOS file namespace: full paths, DOS <-> host conversion through the
// drive table, the current directory.
#include "dosfile.h"
#include "kernel_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

namespace {

const std::string NIHONGO = Sjis({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA});  // 日本語
const std::string FAIRU_TXT =
    Sjis({0x83, 0x74, 0x83, 0x40, 0x83, 0x43, 0x83, 0x8B}) + ".TXT";  // ファイル.TXT
const std::string HYOU = Sjis({0x95, 0x5C});                          // 表, second byte '\'

class DosPathTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        MakeDir(home_ + "/Work");
        WriteFile(home_ + "/Work/Data.LZH", "x");
        MakeDir(home_ + "/日本語");
        WriteFile(home_ + "/日本語/ファイル.txt", "x");
        WriteFile(home_ + "/abc", "lower");
        WriteFile(home_ + "/ABC", "upper");
        WriteFile(home_ + "/mIxEd", "x");
        ASSERT_EQ(chdir((home_ + "/Work").c_str()), 0);
    }
    std::string Full(const std::string& path) {
        char buf[DOS_PATH_MAX];
        return DosFullPath(buf, path.c_str(), sizeof buf) ? std::string(buf) : std::string("<refused>");
    }
    std::string Host(const std::string& dos) {
        std::string host;
        return DosToHostPath(dos.c_str(), host) ? host : std::string("<refused>");
    }
    std::string Dos(const std::string& host) {
        std::string dos;
        return HostToDosPath(host, dos) ? dos : std::string("<refused>");
    }
};

TEST_F(DosPathTest, FullPathResolvesAgainstCurrentDirectory) {
    const struct {
        std::string path, full;
    } cases[] = {
        {"A.LZH", "C:\\Work\\A.LZH"},
        {"..\\x", "C:\\x"},
        {"\\x", "C:\\x"},
        {"c:\\a\\.\\b\\..\\c", "c:\\a\\c"},  // the caller's drive letter keeps its case
        {"c:sub", "c:\\Work\\sub"},
        {"C:", "C:\\Work"},
        {"C:\\..\\..", "C:\\"},
        {"Z:x", "Z:\\x"},
        {"sub/dir", "C:\\Work\\sub\\dir"},
        {"C:\\WORK\\", "C:\\WORK\\"},
        {"C:\\a\\\\b", "C:\\a\\b"},
        {"", "C:\\Work"},
        {HYOU + "\\a", "C:\\Work\\" + HYOU + "\\a"},
        {"C:\\" + HYOU, "C:\\" + HYOU},
        {"Q:\\x", "<refused>"},
    };
    for (const auto& c : cases) EXPECT_EQ(Full(c.path), c.full) << c.path;
}

TEST_F(DosPathTest, FullPathRefusesWhatDoesNotFit) {
    char small[8];
    EXPECT_EQ(DosFullPath(small, "C:\\Work\\long.name", sizeof small), nullptr);
    EXPECT_EQ(Full("C:\\" + std::string(DOS_PATH_MAX, 'a')), "<refused>");
    // ".." that brings a long text back under the limit is still refused:
    // the caller's text itself is too long to be a DOS path.
    EXPECT_EQ(Full(std::string(DOS_PATH_MAX - 2, 'a') + "\\.."), "<refused>");
}

TEST_F(DosPathTest, DosToHostMatchesIgnoringCaseExactWins) {
    const struct {
        std::string dos, host;
    } cases[] = {
        {"C:\\WORK\\DATA.LZH", "/Work/Data.LZH"},
        {"c:\\work\\data.lzh", "/Work/Data.LZH"},
        {"C:\\abc", "/abc"},
        {"C:\\ABC", "/ABC"},
        {"C:\\Abc", "/ABC"},  // no exact match: the first in byte order
        {"C:\\MIXED", "/mIxEd"},
        {"C:\\work\\NEW\\x.txt", "/Work/NEW/x.txt"},  // missing parts keep the caller's spelling
        {"C:\\" + NIHONGO + "\\" + FAIRU_TXT, "/日本語/ファイル.txt"},
        {"data.lzh", "/Work/Data.LZH"},
        {"C:\\", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Host(c.dos), home_ + c.host) << c.dos;
    EXPECT_EQ(Host("Z:\\"), "/");
    EXPECT_EQ(Host("Z:\\ETC"), "/etc");
}

TEST_F(DosPathTest, DosToHostRefusals) {
    EXPECT_EQ(Host("Q:\\x"), "<refused>");                                  // no such drive
    EXPECT_EQ(Host("C:\\" + Sjis({0x80})), "<refused>");                    // no Unicode form
    EXPECT_EQ(Host("C:\\" + std::string(DOS_PATH_MAX, 'a')), "<refused>");  // too long
}

TEST_F(DosPathTest, HostToDosKeepsCaseAndConvertsNames) {
    const struct {
        std::string host, dos;
    } cases[] = {
        {home_ + "/Work/Data.LZH", "C:\\Work\\Data.LZH"},
        {home_, "C:\\"},
        {home_ + "/", "C:\\"},
        {home_ + "/日本語/ファイル.txt",
         "C:\\" + NIHONGO + "\\" + Sjis({0x83, 0x74, 0x83, 0x40, 0x83, 0x43, 0x83, 0x8B}) + ".txt"},
        {home_ + "/./Work/../ABC", "C:\\ABC"},
        {home_ + "/./Work/../abc", "C:\\ABC~1"},  // "ABC" has the name: "abc" gets an alias
        {"/", "Z:\\"},
        {"/etc/passwd", "Z:\\etc\\passwd"},
        {"Data.LZH", "C:\\Work\\Data.LZH"},  // relative to the host's current directory
    };
    for (const auto& c : cases) EXPECT_EQ(Dos(c.host), c.dos) << c.host;
}

// Names that are not there have no alias: only a valid 8.3 name has a DOS form.
TEST_F(DosPathTest, HostToDosRefusesNewNamesWithoutDosForm) {
    EXPECT_EQ(Dos(home_ + "/a¥b"), "<refused>");  // would read as a\b
    EXPECT_EQ(Dos(home_ + "/a\\b"), "<refused>");
    EXPECT_EQ(Dos(home_ + "/😀.lzh"), "<refused>");
    EXPECT_EQ(Dos(home_ + "/" + std::string(DOS_PATH_MAX, 'a')), "<refused>");
}

TEST_F(DosPathTest, DriveTableFromPlatformSettings) {
    MakeDir(home_ + "/deep");
    MakeDir(home_ + "/deep/dir");
    WritePlatformIni("[Drives]\nd = ~/deep/dir\nE=" + root_ + "\nF=relative/ignored\n");
    EXPECT_EQ(Dos(home_ + "/deep/dir/f.lzh"), "D:\\f.lzh");  // the shortest form wins
    EXPECT_EQ(Dos(home_ + "/deep"), "C:\\deep");
    EXPECT_EQ(Host("D:\\F.LZH"), home_ + "/deep/dir/F.LZH");
    EXPECT_EQ(Host("e:\\home\\abc"), home_ + "/abc");
    EXPECT_EQ(Host("F:\\x"), "<refused>");

    WritePlatformIni("[Drives]\nZ=\n");  // an empty value removes a drive
    EXPECT_EQ(Host("Z:\\etc"), "<refused>");
    EXPECT_EQ(Dos("/etc"), "<refused>");
    EXPECT_EQ(Dos(home_ + "/mIxEd"), "C:\\mIxEd");
}

TEST_F(DosPathTest, HomeReachedThroughALinkIsStillDriveC) {
    ASSERT_EQ(symlink(home_.c_str(), (root_ + "/link").c_str()), 0);
    SetEnv("HOME", root_ + "/link");
    EXPECT_EQ(Dos(home_ + "/Work/Data.LZH"), "C:\\Work\\Data.LZH");  // the link's target
    EXPECT_EQ(Dos(root_ + "/link/Work"), "C:\\Work");
    char buf[DOS_PATH_MAX];
    ASSERT_NE(DosGetCwd(buf, sizeof buf), nullptr);  // the host gives the physical path
    EXPECT_STREQ(buf, "C:\\Work");
}

TEST_F(DosPathTest, CurrentDirectoryIsTheHostOnes) {
    char buf[DOS_PATH_MAX];
    ASSERT_NE(DosGetCwd(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "C:\\Work");
    EXPECT_EQ(DosGetCwd(buf, 7), nullptr);  // "C:\Work" needs 8 bytes

    ASSERT_EQ(DosChDir(("C:\\" + NIHONGO).c_str()), 0);
    char host[PATH_MAX];
    ASSERT_NE(getcwd(host, sizeof host), nullptr);
    EXPECT_EQ(std::string(host), home_ + "/日本語");
    ASSERT_NE(DosGetCwd(buf, sizeof buf), nullptr);
    EXPECT_EQ(std::string(buf), "C:\\" + NIHONGO);
    EXPECT_EQ(DosChDir("C:\\NO\\SUCH"), -1);
}

// Names whose code page 932 form has a trail byte 0x5C ('\\') or other
// traps come back to the same host file.
TEST_F(DosPathTest, HostNamesSurviveTheWayThereAndBack) {
    for (const std::string name :
         {"表.txt", "ソフト", "ｱｲｳ.LZH", "～波.doc", "①②", "Mixed Case.Lzh", "a;b,c"}) {
        std::string host = home_ + "/Work/" + name;
        WriteFile(host, "x");
        std::string dos = Dos(host);
        ASSERT_NE(dos, "<refused>") << name;
        EXPECT_EQ(Host(dos), host) << name;
        std::string full = Full(dos);
        EXPECT_EQ(full, dos) << name;
    }
}

}  // namespace
