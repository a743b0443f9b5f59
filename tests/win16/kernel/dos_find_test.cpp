// DosFindFirst/Next: DOS wildcards, attributes and Japanese names.
#include "dosfile.h"
#include "kernel_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class DosFindTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        MakeDir(home_ + "/W");
        for (const char* name : {"a.lzh", "B.LZH", "readme", "c.txt", "ab.lzh", "日本語.lzh"})
            WriteFile(home_ + "/W/" + name, "12345");
        MakeDir(home_ + "/W/Sub");
        MakeDir(home_ + "/W/.cache");  // hidden on the host
        WriteFile(home_ + "/W/.profile", "12345");
        WriteFile(home_ + "/W/a¥b.lzh", "12345");  // no code page 932 form: listed by its alias
        WriteFile(home_ + "/W/back\\slash.lzh", "12345");
    }
    std::string Find(const std::string& pattern, unsigned attr = 0) {
        DosFindData fd;
        std::string names;
        for (int r = DosFindFirst(pattern.c_str(), attr, &fd); r == 0; r = DosFindNext(&fd))
            names += (names.empty() ? "" : " ") + std::string(fd.name);
        DosFindClose(&fd);
        return names;
    }
};

const std::string NIHONGO_LZH = Sjis({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}) + ".lzh";

TEST_F(DosFindTest, WildcardsMatchIgnoringCase) {
    const struct {
        std::string pattern;
        unsigned attr;
        std::string names;
    } cases[] = {
        {"C:\\W\\*.*", 0, "A_B~1.LZH B.LZH BACK_S~1.LZH a.lzh ab.lzh c.txt readme " + NIHONGO_LZH},
        {"C:\\W\\*.LZH", 0, "A_B~1.LZH B.LZH BACK_S~1.LZH a.lzh ab.lzh " + NIHONGO_LZH},
        {"c:\\w\\?.lzh", 0, "B.LZH a.lzh"},
        {"C:\\W\\A*", 0, "A_B~1.LZH a.lzh ab.lzh"},
        {"C:\\W\\*~1.*", 0, "A_B~1.LZH BACK_S~1.LZH"},  // aliases are matched as the names they are
        {"C:\\W\\README.*", 0, "readme"},
        {"C:\\W\\*.", 0, "readme"},
        {"C:\\W\\A.LZH", 0, "a.lzh"},
        {"C:\\W\\???.lzh", 0, "B.LZH a.lzh ab.lzh " + NIHONGO_LZH},  // trailing '?'s may match nothing
        {"C:\\W\\??.lzh", 0, "B.LZH a.lzh ab.lzh"},
        {"C:\\W\\?b.lzh", 0, "ab.lzh"},
        {"C:\\W\\" + Sjis({0x93, 0xFA}) + "?" + Sjis({0x8C, 0xEA}) + ".*", 0,
         NIHONGO_LZH},  // '?' takes a double-byte character
        {"C:\\W\\c.t?", 0, ""},
        {"C:\\W\\c.t??", 0, "c.txt"},
        {"C:\\W\\c.t???", 0, "c.txt"},
        {"C:\\W\\*.*", FA_DIREC,
         ". .. A_B~1.LZH B.LZH BACK_S~1.LZH Sub a.lzh ab.lzh c.txt readme " + NIHONGO_LZH},
        {"C:\\W\\SUB", FA_DIREC, "Sub"},
        {"C:\\W\\*~1", FA_DIREC, ""},  // hidden files only when asked for
        {"C:\\W\\*~1", FA_HIDDEN, "PROFIL~1"},
        {"C:\\W\\*~1", FA_HIDDEN | FA_DIREC, "CACHE~1 PROFIL~1"},
        {"C:\\W\\SUB", 0, ""},
        {"C:\\W\\*.zip", 0, ""},
        {"C:\\NONE\\*.*", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(c.pattern, c.attr), c.names) << c.pattern;
}

TEST_F(DosFindTest, DriveRootHasNoDotEntries) {
    std::string names = Find("C:\\*.*", FA_DIREC);
    EXPECT_EQ(names, "W");
}

TEST_F(DosFindTest, ReportsSizeAttributesAndTime) {
    ASSERT_EQ(chmod((home_ + "/W/c.txt").c_str(), 0444), 0);
    DosFindData fd;
    ASSERT_EQ(DosFindFirst("C:\\W\\C.TXT", 0, &fd), 0);
    EXPECT_EQ(fd.size, 5);
    EXPECT_EQ(fd.attr, unsigned{FA_ARCH | FA_RDONLY});
    struct stat st;
    ASSERT_EQ(stat((home_ + "/W/c.txt").c_str(), &st), 0);
    EXPECT_EQ(fd.mtime, st.st_mtime);
    EXPECT_NE(DosFindNext(&fd), 0);
    EXPECT_NE(DosFindNext(&fd), 0);  // stays at its end
    DosFindClose(&fd);
}

TEST_F(DosFindTest, JapaneseNameIsSeenAndOpenedAsShiftJis) {
    DosFindData fd;
    ASSERT_EQ(DosFindFirst("C:\\W\\*.LZH", 0, &fd), 0);
    std::string found;
    do {
        if (static_cast<unsigned char>(fd.name[0]) >= 0x80) found = fd.name;
    } while (DosFindNext(&fd) == 0);
    ASSERT_EQ(found, NIHONGO_LZH);
    FILE* f = DosOpenFile(("C:\\W\\" + found).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    EXPECT_EQ(fread(buf, 1, sizeof buf, f), 5u);
    fclose(f);
    EXPECT_STREQ(buf, "12345");
}

}  // namespace
