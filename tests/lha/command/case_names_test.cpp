// Names that differ only in letter case: distinct files on this system are
// all stored, a later add replaces an entry that differs only in case only
// when the entry comes from a system that ignores case, and extraction
// restores every one of them.
#include "test_support.h"

#include <gtest/gtest.h>

using namespace lha_test;

namespace {

TEST(CaseNames, OneAddStoresEveryFileAndExtractionRestoresThem) {
    TempDir d;
    MakeDirs(d / "cs/d");
    WriteFile(d / "cs/d/Index.html", "one\n");
    WriteFile(d / "cs/d/index.html", "two\n");
    WriteFile(d / "cs/d/INDEX.HTML", "three\n");
    RunOutput a = RunLine("a " + (d / "cs.lzh") + " " + d.path() + "/cs/ d");
    ASSERT_EQ(a.result, 0) << a.text;
    RunOutput l = RunLine("l -x " + (d / "cs.lzh"));
    EXPECT_NE(l.text.find("\nd/Index.html\n"), std::string::npos) << l.text;
    EXPECT_NE(l.text.find("\nd/index.html\n"), std::string::npos) << l.text;
    EXPECT_NE(l.text.find("\nd/INDEX.HTML\n"), std::string::npos) << l.text;
    EXPECT_NE(l.text.find("  4 files"), std::string::npos) << l.text;

    // The same folder added again replaces each entry by its own file.
    WriteFile(d / "cs/d/index.html", "two, changed\n");
    a = RunLine("a " + (d / "cs.lzh") + " " + d.path() + "/cs/ d");
    ASSERT_EQ(a.result, 0) << a.text;
    l = RunLine("l -x " + (d / "cs.lzh"));
    EXPECT_NE(l.text.find("  4 files"), std::string::npos) << l.text;

    MakeDirs(d / "out");
    RunOutput x = RunLine("x " + (d / "cs.lzh") + " " + d.path() + "/out/");
    ASSERT_EQ(x.result, 0) << x.text;
    EXPECT_EQ(ReadFile(d / "out/d/Index.html"), "one\n");
    EXPECT_EQ(ReadFile(d / "out/d/index.html"), "two, changed\n");
    EXPECT_EQ(ReadFile(d / "out/d/INDEX.HTML"), "three\n");
}

TEST(CaseNames, LaterAddReplacesACaseOnlyMatchOnlyFromCaseInsensitiveSystems) {
    struct Case {
        char os_id;
        bool replaced;
    } cases[] = {{'M', true}, {'w', true}, {'2', true}, {'U', false}, {'J', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("OS ") + c.os_id);
        TempDir d;
        WriteFile(d / "old.lzh", RawArchive({{"README.TXT", "old\n", c.os_id}, {"other", "x", c.os_id}}));
        WriteFile(d / "readme.txt", "new\n");
        RunOutput a = RunLine("a " + (d / "old.lzh") + " " + d.path() + "/ readme.txt");
        ASSERT_EQ(a.result, 0) << a.text;
        RunOutput l = RunLine("l " + (d / "old.lzh"));
        EXPECT_EQ(Count(l.text, "\nREADME.TXT\n"), c.replaced ? 0 : 1) << l.text;
        EXPECT_EQ(Count(l.text, "\nreadme.txt\n"), 1) << l.text;
        EXPECT_NE(l.text.find(c.replaced ? "  2 files" : "  3 files"), std::string::npos) << l.text;
        if (c.replaced) EXPECT_LT(l.text.find("readme.txt"), l.text.find("other")) << "replaced in place";
    }
}

}  // namespace
