// The command-line parser: switches anywhere and combined, the directory
// token, response-file text, and MS-DOS wildcards.
#include "command/command_line.h"
#include "command/cp932_text.h"
#include "command/entry_selection.h"

#include <gtest/gtest.h>

namespace lha {
namespace {

struct ParseCase {
    const char* line;
    char command;
    const char* archive;
    const char* base_dir;
    std::vector<std::string> names;
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, SortsTokens) {
    const ParseCase& c = GetParam();
    CommandLine cl = ParseCommandLine(c.line);
    EXPECT_EQ(cl.error, "");
    EXPECT_EQ(cl.command, c.command);
    EXPECT_EQ(cl.archive, c.archive);
    EXPECT_EQ(cl.base_dir, c.base_dir);
    EXPECT_EQ(cl.names, c.names);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseTable,
    ::testing::Values(
        ParseCase{"L -x C:\\WORK\\A.LZH -wC:\\TEMP\\", 'l', "C:\\WORK\\A.LZH", "", {}},
        ParseCase{"e -pmca1 C:\\A.LZH C:\\TEMP\\ DOC\\README.TXT -wC:\\TEMP\\",
                  'e',
                  "C:\\A.LZH",
                  "C:\\TEMP\\",
                  {"DOC\\README.TXT"}},
        ParseCase{"u -ca1prx C:\\A.LZH C:\\WORK\\ SUB\\*.* -wC:\\T\\",
                  'u',
                  "C:\\A.LZH",
                  "C:\\WORK\\",
                  {"SUB\\*.*"}},
        ParseCase{"a C:\\A.LZH -r B.TXT -x C.TXT", 'a', "C:\\A.LZH", "", {"B.TXT", "C.TXT"}},
        // The directory token only right after the archive, and only for commands that take one.
        ParseCase{"d -p C:\\A.LZH SRC\\ X.C", 'd', "C:\\A.LZH", "", {"SRC\\", "X.C"}},
        ParseCase{"e C:\\A.LZH X.C C:\\OUT\\", 'e', "C:\\A.LZH", "", {"X.C", "C:\\OUT\\"}},
        ParseCase{"x \"/tmp/my dir/a.lzh\" \"/tmp/out dir/\"", 'x', "/tmp/my dir/a.lzh", "/tmp/out dir/", {}},
        ParseCase{"e C:\\A.LZH C:\\OUT\\ @C:\\TEMP\\~ZORVI.TMP",
                  'e',
                  "C:\\A.LZH",
                  "C:\\OUT\\",
                  {"@C:\\TEMP\\~ZORVI.TMP"}},
        ParseCase{"t -- a.lzh -odd", 't', "a.lzh", "", {"-odd"}},
        // Inside quotes "" stands for one quote; "" alone is an empty name.
        ParseCase{"a x.lzh \"c\"\"d.txt\" \"\"\"\"\"\" \"\" \"a b\"c",
                  'a',
                  "x.lzh",
                  "",
                  {"c\"d.txt", "\"\"", "", "a bc"}}));

struct SwitchCase {
    const char* group;
    bool c, a1, p, x, r, m, n, jw;
    int level;
    const char* method;
    const char* work_dir;
};

class SwitchTable : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTable, SetsFlags) {
    const SwitchCase& c = GetParam();
    Switches sw;
    EXPECT_EQ(ApplySwitches(c.group, &sw), "");
    EXPECT_EQ(sw.no_date_check, c.c);
    EXPECT_EQ(sw.attributes, c.a1);
    EXPECT_EQ(sw.full_path_match, c.p);
    EXPECT_EQ(sw.keep_paths, c.x);
    EXPECT_EQ(sw.recurse, c.r);
    EXPECT_EQ(sw.no_questions, c.m);
    EXPECT_EQ(sw.no_progress, c.n);
    EXPECT_EQ(sw.window_sfx, c.jw);
    EXPECT_EQ(sw.header_level, c.level);
    EXPECT_EQ(sw.method, c.method);
    EXPECT_EQ(sw.work_dir, c.work_dir);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, SwitchTable,
    ::testing::Values(
        // The program's switch strings.
        SwitchCase{"pmca1", true, true, true, false, false, true, false, false, 2, "-lh5-", ""},
        SwitchCase{"pmca1n", true, true, true, false, false, true, true, false, 2, "-lh5-", ""},
        SwitchCase{"ca1o0nprx", true, true, true, true, true, false, true, false, 2, "-lh6-", ""},
        SwitchCase{"ca1o0npx", true, true, true, true, false, false, true, false, 2, "-lh6-", ""},
        SwitchCase{"jw", false, false, false, false, false, false, false, true, 2, "-lh5-", ""},
        SwitchCase{"wC:\\TEMP\\", false, false, false, false, false, false, false, false, 2, "-lh5-",
                   "C:\\TEMP\\"},
        SwitchCase{"a0", false, false, false, false, false, false, false, false, 2, "-lh5-", ""},
        SwitchCase{"h0lh7", false, false, false, false, false, false, false, false, 0, "-lh7-", ""},
        SwitchCase{"o7h1", false, false, false, false, false, false, false, false, 1, "-lh7-", ""},
        SwitchCase{"lh0", false, false, false, false, false, false, false, false, 2, "-lh0-", ""}));

TEST(Switches, UnknownOrIncompleteAreRefused) {
    for (const char* bad : {"k", "h3", "o9", "lh9", "lh", "jx"}) {
        Switches sw;
        EXPECT_NE(ApplySwitches(bad, &sw), "") << bad;
    }
    EXPECT_NE(ParseCommandLine("e -k a.lzh").error, "");
    EXPECT_NE(ParseCommandLine("e").error, "");
    EXPECT_NE(ParseCommandLine("").error, "");
    EXPECT_NE(ParseCommandLine("extract a.lzh").error, "");
}

TEST(ResponseFile, ReadsLinesWithCrLfOrLf) {
    EXPECT_EQ(ResponseFileNames("A.TXT\r\ndoc\\B.TXT\r\n\r\nlast one.txt"),
              (std::vector<std::string>{"A.TXT", "doc\\B.TXT", "last one.txt"}));
    EXPECT_EQ(ResponseFileNames("a\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ResponseFileNames(""), std::vector<std::string>{});
}

struct WildCase {
    const char* pattern;
    const char* name;
    bool match;
};

class WildcardTable : public ::testing::TestWithParam<WildCase> {};

TEST_P(WildcardTable, MatchesAsMsDos) {
    const WildCase& c = GetParam();
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardTable,
    ::testing::Values(WildCase{"*.*", "README", true}, WildCase{"*.*", "a.b.c", true},
                      WildCase{"*.TXT", "readme.txt", true}, WildCase{"*.txt", "readme.doc", false},
                      WildCase{"?.C", "a.c", true}, WildCase{"?.C", "ab.c", false},
                      WildCase{"A*B", "AxxB", true}, WildCase{"A*B", "AxxBx", false},
                      WildCase{"*.", "README", true}, WildCase{"*.", "README.TXT", false},
                      // A double-byte character counts as one for '?', and its
                      // second byte (here 0x5C) is not a separator or a letter.
                      WildCase{"?.TXT", "\x95\x5C.TXT", true}, WildCase{"\x83\x61*", "\x83\x61Z", true},
                      WildCase{"\x83\x41*", "\x83\x61Z", false}));

TEST(Cp932Text, BackslashInsideADoubleByteCharacterStays) {
    EXPECT_EQ(ForwardSlashes("dir\\\x95\x5C\\x"), "dir/\x95\x5C/x");
    EXPECT_EQ(FoldUpper("ab\x83\x61"), "AB\x83\x61");
}

struct SelectCase {
    const char* name;
    const char* stored;
    bool full_path;
    bool selects;
};

class SelectionTable : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectionTable, ComparesNames) {
    const SelectCase& c = GetParam();
    EXPECT_EQ(NameSelects(c.name, c.stored, c.full_path), c.selects) << c.name << " vs " << c.stored;
}

INSTANTIATE_TEST_SUITE_P(
    Names, SelectionTable,
    ::testing::Values(SelectCase{"readme.txt", "doc/README.TXT", false, true},
                      SelectCase{"readme.txt", "doc/README.TXT", true, false},
                      SelectCase{"DOC\\README.TXT", "doc/README.TXT", true, true},
                      SelectCase{"doc\\readme.txt", "doc/README.TXT", false, true},
                      SelectCase{"other\\readme.txt", "doc/README.TXT", false, false},
                      SelectCase{"*.TXT", "doc/a.txt", false, true},
                      SelectCase{"*.TXT", "doc/a.txt", true, true}, SelectCase{"SRC\\", "src/", true, true},
                      SelectCase{"SRC\\", "src/main.c", true, true},
                      SelectCase{"SRC\\", "srcx/main.c", true, false},
                      SelectCase{"\\tmp\\absolute_path.txt", "/tmp/absolute_path.txt", true, true}));

}  // namespace
}  // namespace lha
