// Short names: every host name that is not a valid DOS 8.3 name is seen under
// a stable alias "BASE~N.EXT", and every lookup maps the alias back.
#include "dosfile.h"
#include "kernel/kernel_internal.h"
#include "kernel_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

class ShortNamesTest : public KernelTest {
protected:
    // The DOS name of a host path's last component (UTF-8 for reading).
    std::string DosName(const std::string& host) {
        std::string dos, utf8;
        if (!HostToDosPath(host, dos)) return "<none>";
        Cp932ToUtf8(dos.substr(win16::kernel::LastDosSeparator(dos) + 1), utf8);
        return utf8;
    }
    std::string Dos(const std::string& host) {
        std::string dos;
        return HostToDosPath(host, dos) ? dos : "<none>";
    }
    std::string Host(const std::string& dos) {
        std::string host;
        return DosToHostPath(dos.c_str(), host) ? host : "<refused>";
    }
    std::string Utf8Host(const std::string& dos_utf8) {
        std::string dos;
        Utf8ToCp932(dos_utf8, dos);
        return Host(dos);
    }
    // The names DosFindFirst lists for a pattern (UTF-8).
    static std::string Listing(const std::string& pattern) {
        DosFindData fd;
        std::string names;
        for (int r = DosFindFirst(pattern.c_str(), FA_DIREC, &fd); r == 0; r = DosFindNext(&fd)) {
            std::string utf8;
            Cp932ToUtf8(fd.name, utf8);
            names += (names.empty() ? "" : " ") + utf8;
        }
        DosFindClose(&fd);
        return names;
    }
    void Touch(const std::string& dir, const std::vector<std::string>& names) {
        MakeDir(dir);
        for (const auto& n : names) WriteFile(dir + "/" + n, n);
    }
};

// ASCII letters outside double-byte characters in the other case, every
// second one: an alias typed in any mixture of cases.
std::string MixCase(const std::string& cp932) {
    std::string out = cp932;
    bool flip = true;
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            if (flip) out[i] = static_cast<char>(c - 'A' + 'a');
            flip = !flip;
        }
    }
    return out;
}

TEST_F(ShortNamesTest, EachNameGetsItsDosName) {
    const struct {
        const char* what;
        std::vector<std::string> files;  // made in one directory
        std::vector<std::string> dos;    // their DOS names, in the same order
    } cases[] = {
        {"valid names keep theirs, in their case",
         {"a.lzh", "Data.LZH", "readme", "日本語.lzh", "x_y-z{1}.~$!", "ﾊﾝｶｸｶﾀｶﾅ.txt"},
         {"a.lzh", "Data.LZH", "readme", "日本語.lzh", "x_y-z{1}.~$!", "ﾊﾝｶｸｶﾀｶﾅ.txt"}},
        {"blanks", {"my archive.lzh", "   .txt"}, {"MYARCH~1.LZH", "_~1.TXT"}},
        {"long names and extensions", {"verylongname.txt", "page.html"}, {"VERYLO~1.TXT", "PAGE~1.HTM"}},
        {"several dots, leading and trailing dots",
         {"archive.tar.lzh", ".bashrc", "name."},
         {"ARCHIV~1.LZH", "BASHRC~1", "NAME~1"}},
        {"characters DOS forbids", {"a+b,c;d=e[f]g.txt"}, {"A_B_C_~1.TXT"}},
        {"no code page 932 form, or a backslash",
         {"a¥b.lzh", "back\\slash.lzh", "😀.lzh"},
         {"A_B~1.LZH", "BACK_S~1.LZH", "_~1.LZH"}},
        {"names differing only after the 6th character",
         {"abcdefgh2.txt", "abcdefgh1.txt", "abcdefgh1.doc"},
         {"ABCDEF~2.TXT", "ABCDEF~1.TXT", "ABCDEF~1.DOC"}},
        {"Japanese: code page 932 bytes count",
         {"長い名前のファイル.txt", "日本語 フォルダ", "file.日本語", "ﾊﾝｶｸｶﾀｶﾅﾃﾞｽ.txt"},
         {"長い名~1.TXT", "日本語~1", "FILE~1.日", "ﾊﾝｶｸｶﾀ~1.TXT"}},
        {"a real file named like an alias keeps its name",
         {"FOO~1.TXT", "foo .txt", "foo  .txt", "foo~3.txt", "foo   .txt"},
         {"FOO~1.TXT", "FOO~5.TXT", "FOO~4.TXT", "foo~3.txt", "FOO~2.TXT"}},  // byte order: blanks first
        {"a long name holding ~1", {"FOO~1 copy.TXT", "FOO~1.TXT.bak"}, {"FOO~1C~1.TXT", "FOO~1T~1.BAK"}},
        {"names differing only in case: the first in byte order keeps it",
         {"Readme.txt", "readme.txt", "README.TXT", "My File", "my file"},
         {"README~1.TXT", "README~2.TXT", "README.TXT", "MYFILE~1", "MYFILE~2"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string dir = home_ + "/case" + std::to_string(n++);
        Touch(dir, c.files);
        for (size_t i = 0; i < c.files.size(); ++i) {
            const std::string host = dir + "/" + c.files[i];
            EXPECT_EQ(DosName(host), c.dos[i]) << c.what << ": " << c.files[i];
            std::string dos = Dos(host);
            EXPECT_EQ(Host(dos), host) << c.what << ": " << c.files[i];
            if (c.dos[i] != c.files[i]) {  // an alias, in any letter case
                EXPECT_EQ(Host(MixCase(dos)), host) << c.what << ": " << c.files[i];
            }
        }
    }
}

TEST_F(ShortNamesTest, TheBaseShrinksAsTheNumberGrows) {
    std::vector<std::string> files;
    for (int i = 1; i <= 12; ++i) files.push_back("longname " + std::to_string(i));
    Touch(home_ + "/many", files);
    // Byte order: 1, 10, 11, 12, 2, ..., 9.
    EXPECT_EQ(DosName(home_ + "/many/longname 1"), "LONGNA~1");
    EXPECT_EQ(DosName(home_ + "/many/longname 10"), "LONGNA~2");
    EXPECT_EQ(DosName(home_ + "/many/longname 6"), "LONGNA~9");
    EXPECT_EQ(DosName(home_ + "/many/longname 7"), "LONGN~10");
    EXPECT_EQ(DosName(home_ + "/many/longname 9"), "LONGN~12");
    EXPECT_EQ(Host("C:\\MANY\\longn~12"), home_ + "/many/longname 9");
}

TEST_F(ShortNamesTest, SameContentsGiveTheSameAliasesOnEveryRun) {
    const std::vector<std::string> files = {"my file 10.txt", "My File 2.txt", "my file.txt", "MYFILE~2.TXT",
                                            "my file 1.txt",  "myfile",        "長い名前 1",  "長い名前 2"};
    std::vector<std::string> reversed(files.rbegin(), files.rend());
    Touch(home_ + "/one", files);
    Touch(home_ + "/two", reversed);  // the host lists them in another order
    std::string first = Listing("C:\\ONE\\*.*");
    EXPECT_EQ(
        first,
        ". .. MYFILE~1.TXT MYFILE~2.TXT MYFILE~3.TXT MYFILE~4.TXT MYFILE~5.TXT myfile 長い名~1 長い名~2");
    EXPECT_EQ(Listing("C:\\TWO\\*.*"), first);
    win16::kernel::ForgetShortNames();  // a new run
    EXPECT_EQ(Listing("C:\\TWO\\*.*"), first);
    EXPECT_EQ(Listing("C:\\ONE\\*.*"), first);
    // Which file is which: byte order of the host names.
    EXPECT_EQ(DosName(home_ + "/one/My File 2.txt"), "MYFILE~1.TXT");
    EXPECT_EQ(DosName(home_ + "/one/my file 1.txt"), "MYFILE~3.TXT");
    EXPECT_EQ(DosName(home_ + "/one/my file.txt"), "MYFILE~5.TXT");
}

TEST_F(ShortNamesTest, AnAliasGivenStaysWithItsFileForTheRun) {
    Touch(home_ + "/d", {"test archive.lzh"});
    const std::string held = Dos(home_ + "/d/test archive.lzh");
    EXPECT_EQ(held, "C:\\d\\TESTAR~1.LZH");
    WriteFile(home_ + "/d/test ar.lzh", "sorts before");
    EXPECT_EQ(Host(held), home_ + "/d/test archive.lzh") << "the program's path still names its file";
    EXPECT_EQ(DosName(home_ + "/d/test ar.lzh"), "TESTAR~2.LZH");
    win16::kernel::ForgetShortNames();  // the next run numbers afresh
    EXPECT_EQ(DosName(home_ + "/d/test ar.lzh"), "TESTAR~1.LZH");
    EXPECT_EQ(DosName(home_ + "/d/test archive.lzh"), "TESTAR~2.LZH");
}

TEST_F(ShortNamesTest, ASettledDirectoryIsReadAgainWhenItChanges) {
    Touch(home_ + "/old", {"first long name.txt"});
    struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001
    ASSERT_EQ(utimensat(AT_FDCWD, (home_ + "/old").c_str(), old_times, 0), 0);
    EXPECT_EQ(DosName(home_ + "/old/first long name.txt"), "FIRSTL~1.TXT");
    WriteFile(home_ + "/old/second long name.txt", "x");
    EXPECT_EQ(DosName(home_ + "/old/second long name.txt"), "SECOND~1.TXT");
    EXPECT_EQ(Host("C:\\OLD\\SECOND~1.TXT"), home_ + "/old/second long name.txt");
}

TEST_F(ShortNamesTest, ADeepPathOfLongNamesStaysShort) {
    std::string host = home_, dos = "C:";
    for (int i = 1; i <= 7; ++i) {
        host += "/a very long directory name " + std::to_string(i);
        MakeDir(host);
        dos += "\\AVERYL~1";
    }
    host += "/日本語のファイル名.lzh";
    WriteFile(host, "x");
    dos += "\\" + std::string("\x93\xfa\x96\x7b\x8c\xea~1.LZH");  // 日本語~1.LZH
    EXPECT_EQ(Dos(host), dos);
    EXPECT_LT(dos.size(), 80u);
    EXPECT_EQ(Host(dos), host);
    EXPECT_EQ(Host(MixCase(dos)), host);
}

TEST_F(ShortNamesTest, FilesMadeThroughAliasesKeepRealNames) {
    Touch(home_ + "/my directory", {"a long name.txt"});
    // A new name is created as it is, in the real long-named directory.
    FILE* f = DosOpenFile("C:\\MYDIRE~1\\NEW.TXT", "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(Exists(home_ + "/my directory/NEW.TXT"));
    // So is a name of the alias form that is nobody's alias.
    f = DosOpenFile("C:\\mydire~1\\ALONGN~2.TXT", "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(Exists(home_ + "/my directory/ALONGN~2.TXT"));
    // An alias writes the file it stands for.
    f = DosOpenFile("C:\\MYDIRE~1\\alongn~1.txt", "w");
    ASSERT_NE(f, nullptr);
    fputs("new", f);
    fclose(f);
    EXPECT_EQ(ReadFile(home_ + "/my directory/a long name.txt"), "new");
    EXPECT_EQ(Listing("C:\\MYDIRE~1\\*.TXT"), "ALONGN~1.TXT ALONGN~2.TXT NEW.TXT");
    // Directories too.
    EXPECT_EQ(DosMkDir("C:\\MYDIRE~1\\SUB"), 0);
    EXPECT_TRUE(Exists(home_ + "/my directory/SUB"));
    EXPECT_NE(DosMkDir("C:\\MYDIRE~1"), 0) << "the alias is the existing directory";
    // Renaming a file to its own alias leaves its real name.
    EXPECT_EQ(DosRename("C:\\MYDIRE~1\\ALONGN~1.TXT", "C:\\MYDIRE~1\\alongn~1.TXT"), 0);
    EXPECT_TRUE(Exists(home_ + "/my directory/a long name.txt"));
    EXPECT_EQ(DosRename("C:\\MYDIRE~1\\ALONGN~1.TXT", "C:\\MYDIRE~1\\SHORT.TXT"), 0);
    EXPECT_TRUE(Exists(home_ + "/my directory/SHORT.TXT"));
}

TEST_F(ShortNamesTest, CurrentDirectoryWithLongNames) {
    Touch(home_ + "/my archives", {"test archive.lzh"});
    ASSERT_EQ(chdir((home_ + "/my archives").c_str()), 0);
    char buf[DOS_PATH_MAX];
    ASSERT_NE(DosGetCwd(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "C:\\MYARCH~1");
    EXPECT_EQ(Host("testar~1.lzh"), home_ + "/my archives/test archive.lzh");
    EXPECT_EQ(DosChDir("C:\\"), 0);
    EXPECT_EQ(DosChDir("MYARCH~1"), 0);
    ASSERT_NE(DosGetCwd(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "C:\\MYARCH~1");
}

TEST_F(ShortNamesTest, ValidShortNames) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"A", true},
        {"ABCDEFGH.IJK", true},
        {"abc.d", true},
        {"ABCDEFGHI", false},
        {"A.ABCD", false},
        {"A.B.C", false},
        {"A.", false},
        {".A", false},
        {"A B", false},
        {"A+B", false},
        {"A;B", false},
        {"A[1]", false},
        {"~1", true},
        {"FOO~1.TXT", true},
        {"$!#%&'()", true},
        {"A\x7F", false},
        {"\x93\xfa\x96\x7b\x8c\xea\x8c\xea", true},
        {"\x93\xfa\x96\x7b\x8c\xea\x8c\xea"
         "A",
         false},
        {"\xca\xdd", true},
        {"\x93", false},
        {"", false},
        {"A\\B", false},
    };
    for (const auto& c : cases) EXPECT_EQ(win16::kernel::IsShortName(c.name), c.valid) << c.name;
}

}  // namespace
