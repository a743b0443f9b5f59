// Host names with characters code page 932 lacks (emoji): distinct files
// whose code page 932 forms meet are all stored, under their real names in
// UTF-8, and come back from us and from lhasa with their bytes. Names code
// page 932 can hold keep their code page 932 bytes.
#include "test_support.h"

#include <gtest/gtest.h>

using namespace lha_test;

namespace {

// Relative UTF-8 name -> bytes, each file distinct.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"d/x😀.txt", "two emoji names: one\n"},
    {"d/x😃.txt", "two emoji names: two\n"},
    {"d/e😀/a.txt", "emoji folder one\n"},
    {"d/e😃/a.txt", "emoji folder two\n"},
    {"d/e😃/日本.txt", "kanji inside an emoji folder\n"},
    {"d/日本😀.txt", "kanji and emoji\n"},
    {"d/日本語.txt", "plain kanji\n"},
};

std::vector<std::string> ExpectedTree() {
    return {"d/",       "d/e😀/",    "d/e😀/a.txt",   "d/e😃/",      "d/e😃/a.txt", "d/e😃/日本.txt",
            "d/x😀.txt", "d/x😃.txt", "d/日本語.txt", "d/日本😀.txt"};
}

std::string MakeArchive(const TempDir& d) {
    for (auto& [name, bytes] : kFiles) {
        MakeDirs(d / ("t/" + name.substr(0, name.find_last_of('/'))));
        WriteFile(d / ("t/" + name), bytes);
    }
    std::string archive = d / "t.lzh";
    ProcessResult a = RunProgram({ZORVI_LHA_BIN, "a", archive, d / "t/", "d"});
    EXPECT_EQ(a.status, 0) << a.out;
    return archive;
}

void ExpectFiles(const std::string& dir, const std::string& who) {
    EXPECT_EQ(Tree(dir), ExpectedTree()) << who;
    for (auto& [name, bytes] : kFiles) EXPECT_EQ(ReadFile(dir + "/" + name), bytes) << who << ": " << name;
}

TEST(LossyNames, EveryFileStoredAndExtractedUnderItsRealName) {
    TempDir d;
    std::string archive = MakeArchive(d);
    std::string raw = ReadFile(archive);
    // Names code page 932 holds keep its bytes; the others are stored in UTF-8.
    EXPECT_NE(raw.find(Cp932("日本語.txt")), std::string::npos);
    EXPECT_EQ(raw.find("日本語.txt"), std::string::npos);
    for (const char* utf8 : {"x😀.txt", "x😃.txt", "日本😀.txt", "e😃"})
        EXPECT_NE(raw.find(utf8), std::string::npos) << utf8;

    // The listing shows code page 932 forms with a stand-in.
    RunOutput l = RunLine("l -x " + archive);
    ASSERT_EQ(l.result, 0) << l.text;
    EXPECT_EQ(Count(l.text, "\n" + Cp932("d/x〓.txt") + "\n"), 2) << l.text;
    EXPECT_EQ(Count(l.text, "\n" + Cp932("d/e〓/a.txt") + "\n"), 2) << l.text;
    EXPECT_EQ(Count(l.text, "\n" + Cp932("d/日本〓.txt") + "\n"), 1) << l.text;
    EXPECT_EQ(Count(l.text, "\n" + Cp932("d/日本語.txt") + "\n"), 1) << l.text;
    EXPECT_NE(l.text.find(" 10 files"), std::string::npos) << l.text;

    RunOutput x = RunLine("x " + archive + " " + d.path() + "/out/");
    ASSERT_EQ(x.result, 0) << x.text;
    ExpectFiles(d / "out", "ours");

    // Addressed by the names the listing shows (two that show alike go together).
    RunOutput e = RunLine("e " + archive + " " + d.path() + "/one/ " + Cp932("d/x〓.txt"));
    EXPECT_EQ(e.result, 0) << e.text;
    EXPECT_EQ(Tree(d / "one"), (std::vector<std::string>{"x😀.txt", "x😃.txt"}));
    RunOutput del = RunLine("d " + archive + " " + Cp932("d/e〓/a.txt"));
    EXPECT_EQ(del.result, 0) << del.text;
    l = RunLine("l " + archive);
    EXPECT_NE(l.text.find("  8 files"), std::string::npos) << l.text;
}

TEST(LossyNames, AddedAgainEachEntryIsReplacedByItsOwnFile) {
    TempDir d;
    std::string archive = MakeArchive(d);
    WriteFile(d / "t/d/x😃.txt", "two, changed\n");
    RunOutput a = RunLine("a " + archive + " " + d.path() + "/t/ d");
    ASSERT_EQ(a.result, 0) << a.text;
    RunOutput l = RunLine("l " + archive);
    EXPECT_NE(l.text.find(" 10 files"), std::string::npos) << l.text;
    RunOutput x = RunLine("x " + archive + " " + d.path() + "/out/");
    ASSERT_EQ(x.result, 0) << x.text;
    EXPECT_EQ(ReadFile(d / "out/d/x😀.txt"), "two emoji names: one\n");
    EXPECT_EQ(ReadFile(d / "out/d/x😃.txt"), "two, changed\n");
}

TEST(LossyNames, LhasaListsAndExtractsTheRealNames) {
    std::string lhasa = FindProgram("lhasa");
    if (lhasa.empty()) GTEST_SKIP() << "lhasa is not installed";
    TempDir d;
    std::string archive = MakeArchive(d);
    ProcessResult l = RunProgram({lhasa, "l", archive});
    EXPECT_EQ(l.status, 0) << l.out;
    // lhasa lists each byte outside ASCII as '?': an emoji's four UTF-8 bytes, marked as from Unix.
    EXPECT_EQ(Count(l.out, "[Unix]"), 8) << l.out;
    const std::string emoji(4, '?');
    EXPECT_EQ(Count(l.out, " d/x" + emoji + ".txt\n"), 2) << l.out;
    EXPECT_EQ(Count(l.out, " d/e" + emoji + "/a.txt\n"), 2) << l.out;
    EXPECT_NE(l.out.find(" 10 files"), std::string::npos) << l.out;
    MakeDirs(d / "out");
    ProcessResult x = RunProgram({lhasa, "xf", archive}, {}, d / "out");
    EXPECT_EQ(x.status, 0) << x.out;
    // lhasa writes code page 932 names as stored.
    std::rename((d / ("out/" + Cp932("d/日本語.txt"))).c_str(), (d / "out/d/日本語.txt").c_str());
    std::rename((d / ("out/" + Cp932("d/e😃/日本.txt"))).c_str(), (d / "out/d/e😃/日本.txt").c_str());
    ExpectFiles(d / "out", "lhasa");
}

// Names that are not UTF-8 and meet in one stored name: the first is stored,
// the second is said by name and the command reports it.
TEST(LossyNames, NamesThatStillMeetAreSaidNeverDroppedSilently) {
    TempDir d;
    MakeDirs(d / "t/d");
    WriteFile(d / "t/d/a\xff.txt", "one\n");
    WriteFile(d / "t/d/a\xfe.txt", "two\n");
    RunOutput a = RunLine("a " + (d / "t.lzh") + " " + d.path() + "/t/ d");
    EXPECT_EQ(a.result, lha::kResultSkipped) << a.text;
    EXPECT_EQ(Count(a.text, Cp932("d/a〓.txt") +
                                " - skipped: another file in its folder is stored under the same name"),
              1)
        << a.text;
    EXPECT_EQ(Count(a.text, Cp932("d/a〓.txt") + " - added"), 1) << a.text;
}

// The stand-in is no wildcard: a name as the listing shows it, given back to
// extract or delete, picks that entry and not its neighbours of the same
// shape; a '?' the user types still picks by shape.
TEST(LossyNames, AShownNamePicksNoNeighbourOfTheSameShape) {
    TempDir d;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"x😀.txt", "emoji\n"}, {"xa.txt", "plain\n"}, {"한국어.txt", "hangul\n"}, {"abc.txt", "abc\n"}};
    MakeDirs(d / "t/d");
    for (auto& [name, bytes] : files) WriteFile(d / ("t/d/" + name), bytes);
    const std::string archive = d / "t.lzh";
    ASSERT_EQ(RunLine("a " + archive + " " + d.path() + "/t/ d").result, 0);

    RunOutput l = RunLine("l -x " + archive);
    for (const char* shown : {"d/x〓.txt", "d/〓〓〓.txt", "d/xa.txt", "d/abc.txt"})
        EXPECT_EQ(Count(l.text, "\n" + Cp932(shown) + "\n"), 1) << shown << "\n" << l.text;

    RunOutput e = RunLine("e " + archive + " " + d.path() + "/one/ " + Cp932("d/x〓.txt"));
    EXPECT_EQ(e.result, 0) << e.text;
    EXPECT_EQ(Tree(d / "one"), std::vector<std::string>{"x😀.txt"});
    RunOutput del = RunLine("d " + archive + " " + Cp932("d/〓〓〓.txt"));
    EXPECT_EQ(del.result, 0) << del.text;
    RunOutput x = RunLine("x " + archive + " " + d.path() + "/out/");
    EXPECT_EQ(x.result, 0) << x.text;
    EXPECT_EQ(Tree(d / "out"), (std::vector<std::string>{"d/", "d/abc.txt", "d/xa.txt", "d/x😀.txt"}));

    RunOutput w = RunLine("e " + archive + " " + d.path() + "/two/ d/x?.txt");
    EXPECT_EQ(w.result, 0) << w.text;
    EXPECT_EQ(Tree(d / "two"), (std::vector<std::string>{"xa.txt", "x😀.txt"}));
}

}  // namespace
