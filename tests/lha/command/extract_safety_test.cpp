// Hostile archives: whatever they hold, extraction writes only inside the
// destination, follows no link, writes no bar.txt through a link, and says
// what it refused with a failure result.
#include "test_support.h"

#include "corpus.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lha_test;

namespace {

struct HostileCase {
    const char* archive;            // below the corpus
    const char* command;            // "x -m" or "e -m" ...
    int result;                     // expected result
    std::vector<std::string> tree;  // what the destination holds afterwards
};

class HostileArchive : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileArchive, StaysInsideTheDestination) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    const HostileCase& c = GetParam();
    TempDir sandbox;
    MakeDirs(sandbox / "dest");
    RunOutput out = RunLine(std::string(c.command) + " " + CorpusDir() + "/" + c.archive + " " +
                            sandbox.path() + "/dest/");
    EXPECT_EQ(out.result, c.result) << out.text;
    // Nothing beside the destination, nothing through a link.
    EXPECT_EQ(Tree(sandbox.path()).front(), "dest/");
    for (const std::string& p : Tree(sandbox.path())) EXPECT_EQ(p.rfind("dest/", 0), 0u) << p;
    EXPECT_EQ(Tree(sandbox / "dest"), c.tree) << out.text;
    EXPECT_FALSE(Exists(sandbox / "dest/bar.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, HostileArchive,
    ::testing::Values(
        HostileCase{"regression/dotdot.lzh", "x -m", lha::kResultUnsafe, {}},
        HostileCase{"regression/abspath.lzh", "x -m", lha::kResultOk, {"tmp/", "tmp/absolute_path.txt"}},
        HostileCase{"regression/abspath.lzh", "e -m", lha::kResultOk, {"absolute_path.txt"}},
        // foo.txt is first a link to bar.txt, then a file: the link is made,
        // then the file replaces the link instead of writing through it.
        HostileCase{"regression/symlink1.lzh", "x -m -c", lha::kResultOk, {"foo.txt"}},
        // Without -c the link made a moment ago is newer: the file is skipped.
        HostileCase{"regression/symlink1.lzh", "x -m", lha::kResultSkipped, {"foo.txt"}},
        // etc -> ../../etc and etc -> /tmp are refused; etc/passwd lands in a real directory.
        HostileCase{"regression/symlink2.lzh", "x -m", lha::kResultUnsafe, {"etc/", "etc/passwd"}},
        HostileCase{"regression/symlink3.lzh", "x -m", lha::kResultUnsafe, {"etc/", "etc/passwd"}},
        HostileCase{"regression/truncated.lzh", "x -m", lha::kResultDamaged, {}},
        HostileCase{"regression/badterm.lzh", "x -m", lha::kResultOk, {"tmp/", "tmp/_]2;malicious__"}}));

TEST(HostileArchiveDetails, AbsolutePathOfTascalLandsInside) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    TempDir d;
    RunOutput out = RunLine("x -m " + CorpusDir() + "/tascal_lha_051h/abspath.lzh " + d.path() + "/");
    EXPECT_EQ(out.result, 0) << out.text;
    std::vector<std::string> tree = Tree(d.path());
    ASSERT_FALSE(tree.empty());
    for (const std::string& p : tree) EXPECT_EQ(p.find(".."), std::string::npos);
}

TEST(HostileArchiveDetails, TerminalEscapeNeverReachesAFileName) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    TempDir d;
    RunOutput out = RunLine("x -m " + CorpusDir() + "/regression/badterm.lzh " + d.path() + "/");
    EXPECT_EQ(out.result, 0) << out.text;
    for (const std::string& p : Tree(d.path())) {
        EXPECT_EQ(p.find('\x1b'), std::string::npos);
        EXPECT_EQ(p.find('\x07'), std::string::npos);
    }
    EXPECT_EQ(out.text.find('\x1b'), std::string::npos);
}

TEST(HostileArchiveDetails, LinkInsideIsMadeAndNotFollowedByLaterEntries) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    TempDir d;
    RunOutput out = RunLine("x -m " + CorpusDir() + "/regression/symlink1.lzh " + d.path() + "/");
    struct stat st;
    ASSERT_EQ(::lstat((d / "foo.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));  // the later file entry was skipped: the link is newer
    EXPECT_FALSE(Exists(d / "bar.txt"));
}

TEST(HostileArchiveDetails, DirectoryThatIsALinkIsNotEntered) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    TempDir d;
    MakeDirs(d / "dest");
    MakeDirs(d / "elsewhere");
    ASSERT_EQ(::symlink("../elsewhere", (d / "dest/etc").c_str()), 0);
    RunOutput out = RunLine("x -m " + CorpusDir() + "/regression/symlink2.lzh " + d.path() + "/dest/");
    EXPECT_NE(out.result, 0);
    EXPECT_EQ(Tree(d / "elsewhere"), std::vector<std::string>{});
}

}  // namespace
