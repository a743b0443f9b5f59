// Names stored in UTF-8 (archivers on Unix write them so): listed and
// selected in their code page 932 form ("〓" for what it lacks), extracted
// under their real names. Code page 932 names stay as they are, even where
// their bytes would also be UTF-8.
#include "test_support.h"

#include <gtest/gtest.h>

using namespace lha_test;

namespace {

TEST(Utf8Names, RecognisedListedSelectedAndExtractedUnderTheirNames) {
    TempDir d;
    WriteFile(d / "u.lzh", RawArchive({
                               {"日本語ファイル.txt", "nihongo\n", 'U'},
                               {"資料/한국어.txt", "hangul\n", 'U'},
                               {"café.txt", "latin\n", 'U', 1},
                               {Cp932("日本語.txt"), "sjis\n", 'M'},
                               {Cp932("ﾃｱ.txt"), "kana\n", 'M'},  // C3 B1: also UTF-8 "ñ"
                               {"plain.txt", "ascii\n", 'U'},
                           }));
    RunOutput l = RunLine("l -x " + (d / "u.lzh"));
    ASSERT_EQ(l.result, 0) << l.text;
    for (const std::string& shown : {Cp932("日本語ファイル.txt"), Cp932("資料/〓〓〓.txt"),
                                     Cp932("café.txt"), Cp932("日本語.txt"), Cp932("ﾃｱ.txt")})
        EXPECT_NE(l.text.find("\n" + shown + "\n"), std::string::npos) << shown << "\n" << l.text;

    RunOutput x = RunLine("x " + (d / "u.lzh") + " " + d.path() + "/out/");
    ASSERT_EQ(x.result, 0) << x.text;
    EXPECT_EQ(Tree(d / "out"),
              (std::vector<std::string>{"café.txt", "plain.txt", "日本語.txt", "日本語ファイル.txt", "資料/",
                                        "資料/한국어.txt", "ﾃｱ.txt"}));
    EXPECT_EQ(ReadFile(d / "out/資料/한국어.txt"), "hangul\n");

    // Addressed by their code page 932 names, as the program and zorvi-lha send them.
    RunOutput e = RunLine("e " + (d / "u.lzh") + " " + d.path() + "/one/ " + Cp932("日本語ファイル.txt") +
                          " " + Cp932("café.txt"));
    EXPECT_EQ(e.result, 0) << e.text;
    EXPECT_EQ(Tree(d / "one"), (std::vector<std::string>{"café.txt", "日本語ファイル.txt"}));
    RunOutput del = RunLine("d " + (d / "u.lzh") + " " + Cp932("日本語ファイル.txt"));
    EXPECT_EQ(del.result, 0) << del.text;
    l = RunLine("l " + (d / "u.lzh"));
    EXPECT_NE(l.text.find("  5 files"), std::string::npos) << l.text;
}

TEST(Utf8Names, ZorviLhaShowsAndExtractsThemInUtf8) {
    TempDir d;
    WriteFile(d / "u.lzh", RawArchive({{"日本語ファイル.txt", "nihongo\n", 'U'}}));
    ProcessResult r = RunProgram({ZORVI_LHA_BIN, "l", d / "u.lzh"}, {"TZ=UTC"});
    EXPECT_NE(r.out.find("\n日本語ファイル.txt\n"), std::string::npos) << r.out;
    r = RunProgram({ZORVI_LHA_BIN, "e", d / "u.lzh", d.path() + "/out/", "日本語ファイル.txt"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadFile(d / "out/日本語ファイル.txt"), "nihongo\n");
}

}  // namespace
