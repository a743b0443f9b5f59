// zorvi-lha as people run it: a command line, its exact output and exit
// status, with the time zone fixed (TZ=UTC).
#include "test_support.h"

#include "corpus.h"

#include <gtest/gtest.h>

using namespace lha_test;

namespace {

struct GoldenCase {
    const char* name;
    std::vector<std::string> args;  // "$C" = corpus archives, "$T" = a scratch directory
    std::string out;
    int status;
};

std::string Expand(const std::string& arg, const std::string& scratch) {
    std::string s = arg;
    for (auto [key, value] : {std::pair<std::string, std::string>{"$C", CorpusDir()}, {"$T", scratch}})
        for (size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), value);
    return s;
}

class CliGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(CliGolden, PrintsExactly) {
    const GoldenCase& c = GetParam();
    for (const std::string& a : c.args)
        if (a.find("$C") != std::string::npos) ZORVI_SKIP_WITHOUT_CORPUS();
    TempDir scratch;
    std::vector<std::string> argv{ZORVI_LHA_BIN};
    for (const std::string& a : c.args) argv.push_back(Expand(a, scratch.path()));
    ProcessResult r = RunProgram(argv, {"TZ=UTC", "ZORVI_DRIVER=headless"}, scratch.path());
    EXPECT_EQ(r.out, Expand(c.out, scratch.path()));
    EXPECT_EQ(r.status, c.status);
}

const char kTitles[] =
    "Name\n"
    " Host           Original    Packed  Ratio   Date     Time   Attr Type  CRC\n"
    "---------------------------------------------------------------------------\n";
const char kSep[] = "---------------------------------------------------------------------------\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CliGolden,
    ::testing::Values(
        GoldenCase{"ListLevel0",
                   {"l", "$C/lha213/lh5.lzh"},
                   std::string(kTitles) + "GPL-2\n" +
                       " [MS-DOS]          18092      7004  38.7% 10-01-01 00:00:00 a--w -lh5- A33A\n" +
                       kSep + "  1 file           18092      7004  38.7% 10-01-01 00:00:00\n",
                   0},
        GoldenCase{
            "ExtractIntoAGivenDirectory", {"x", "$C/lha213/lh5.lzh", "$T/out/"}, "GPL-2 - extracted\n", 0},
        GoldenCase{"ExtractIntoTheCurrentDirectoryTwice", {"e", "$C/regression/dir.lzh"}, "", 0},
        GoldenCase{"MissingArchive", {"l", "$T/none.lzh"}, "Archive not found: $T/none.lzh\n", 5},
        GoldenCase{"UnknownSwitch", {"l", "-k", "x.lzh"}, "Command not understood: unknown switch -k\n", 6},
        GoldenCase{"UnknownCommand", {"q", "x.lzh"}, "Command not understood: unknown command q\n", 6},
        GoldenCase{"TestDamaged",
                   {"t", "$C/regression/truncated.lzh"},
                   "GPL-2 - failed: the archive ends too early\n",
                   3},
        GoldenCase{"RenameWithoutAnswerCancels",
                   {"n", "$C/lha213/lh5.lzh"},
                   "Cancelled\nThe archive $C/lha213/lh5.lzh is unchanged\n",
                   9}));

TEST(Cli, NoArgumentsPrintsUsageAndFails) {
    ProcessResult r = RunProgram({ZORVI_LHA_BIN});
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.out, "");
}

TEST(Cli, JapaneseNamesArePrintedInUtf8) {
    TempDir d;
    WriteFile(d / "日本語.txt", "nihongo\n");
    ProcessResult r = RunProgram({ZORVI_LHA_BIN, "a", d / "j.lzh", d.path() + "/", "日本語.txt"});
    ASSERT_EQ(r.status, 0) << r.out;
    r = RunProgram({ZORVI_LHA_BIN, "l", d / "j.lzh"}, {"TZ=UTC"});
    EXPECT_NE(r.out.find("\n日本語.txt\n"), std::string::npos) << r.out;
}

TEST(Cli, EveryNameOnDiskArrivesIntact) {
    // The front end joins its arguments into one line that the engine splits
    // again: blanks, quotes, tabs and line feeds must survive that.
    TempDir d;
    const std::vector<std::string> names = {"a b.txt",   "c\"d.txt",   "\"q\"",
                                            "tab\there", "two\nlines", "x\"\" y"};
    std::vector<std::string> argv = {ZORVI_LHA_BIN, "a", d / "q.lzh", d.path() + "/"};
    for (const std::string& n : names) {
        WriteFile(d / n, n);
        argv.push_back(n);
    }
    ProcessResult r = RunProgram(argv);
    ASSERT_EQ(r.status, 0) << r.out;
    MakeDirs(d / "out");
    r = RunProgram({ZORVI_LHA_BIN, "x", d / "q.lzh", d.path() + "/out/"});
    ASSERT_EQ(r.status, 0) << r.out;
    // Control bytes in stored names are written as '_' on extraction.
    for (const std::string& n : names) {
        std::string on_disk = n;
        for (char& c : on_disk)
            if (c == '\t' || c == '\n') c = '_';
        EXPECT_EQ(ReadFile(d / ("out/" + on_disk)), n) << n;
    }
    // Addressed by the same names.
    r = RunProgram({ZORVI_LHA_BIN, "d", d / "q.lzh", "c\"d.txt", "a b.txt"});
    EXPECT_EQ(r.status, 0) << r.out;
    r = RunProgram({ZORVI_LHA_BIN, "l", d / "q.lzh"});
    EXPECT_NE(r.out.find("  4 files"), std::string::npos) << r.out;
}

TEST(Cli, ExistingFileIsKeptWithoutM) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    TempDir d;
    WriteFile(d / "GPL-2", "mine");
    SetMtime(d / "GPL-2", 0);  // older than the entry
    ProcessResult r = RunProgram({ZORVI_LHA_BIN, "e", CorpusDir() + "/lha213/lh5.lzh"}, {}, d.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(d / "GPL-2"), "mine");
    r = RunProgram({ZORVI_LHA_BIN, "e", "-m", CorpusDir() + "/lha213/lh5.lzh"}, {}, d.path());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadFile(d / "GPL-2").size(), 18092u);
}

}  // namespace
