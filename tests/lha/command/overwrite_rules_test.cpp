// When an extracted file may replace one that exists: never a newer one
// without -c, never without asking unless -m; the answers Yes, No, All and
// Cancel.
#include "test_support.h"

#include "corpus.h"

#include <gtest/gtest.h>

using namespace lha_test;

namespace {

// Extracts over files whose times are set before or after the archived entry's, with scripted
// answers from the test host, then checks the file's content, the number of questions and the
// result code. The table runs one extraction per row, and the last test checks how one answer
// carries over to later files.
constexpr int64_t kOlder = 946684800;   // 2000-01-01, before the entry (2010-01-01)
constexpr int64_t kNewer = 1577836800;  // 2020-01-01, after it

struct RuleCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    int64_t existing_time;
    const char* switches;
    // Given to the host in advance; a row may supply an answer that must stay unused.
    std::vector<lha::Answer> answers;
    bool replaced;
    size_t questions;
    int result;
};

class OverwriteRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(OverwriteRules, Apply) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    const RuleCase& c = GetParam();
    TempDir d;
    WriteFile(d / "GPL-2", "mine");
    SetMtime(d / "GPL-2", c.existing_time);
    TestHost host;
    host.answers.assign(c.answers.begin(), c.answers.end());
    RunOutput out = RunLine(
        std::string("e ") + c.switches + " " + CorpusDir() + "/lha213/lh5.lzh " + d.path() + "/", host);
    // The archived text differs from "mine", so any other content means the file was replaced.
    EXPECT_EQ(ReadFile(d / "GPL-2") != "mine", c.replaced) << out.text;
    EXPECT_EQ(host.asked.size(), c.questions);
    EXPECT_EQ(out.result, c.result) << out.text;
}

// -m removes the question and -c the age rule, independently: a newer file is kept with -m alone,
// asked about with -c alone, and replaced unasked with both. NewerKept offers a Yes but expects 0
// questions, so the age rule decides before anyone is asked.
INSTANTIATE_TEST_SUITE_P(
    Table, OverwriteRules,
    ::testing::Values(RuleCase{"OlderAskedYes", kOlder, "", {lha::Answer::Yes}, true, 1, 0},
                      RuleCase{"OlderAskedNo", kOlder, "", {lha::Answer::No}, false, 1, lha::kResultSkipped},
                      RuleCase{
                          "OlderCancel", kOlder, "", {lha::Answer::Cancel}, false, 1, lha::kResultCancelled},
                      RuleCase{"OlderWithM", kOlder, "-m", {}, true, 0, 0},
                      RuleCase{"NewerKept", kNewer, "", {lha::Answer::Yes}, false, 0, lha::kResultSkipped},
                      RuleCase{"NewerKeptEvenWithM", kNewer, "-m", {}, false, 0, lha::kResultSkipped},
                      RuleCase{"NewerWithCAsked", kNewer, "-c", {lha::Answer::Yes}, true, 1, 0},
                      RuleCase{"NewerWithCM", kNewer, "-cm", {}, true, 0, 0},
                      RuleCase{"ProgramsViewSwitches", kNewer, "-pmca1", {}, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverwriteRulesAll, AllStopsTheQuestions) {
    TempDir d;
    RunOutput made;
    WriteFile(d / "a.txt", "1");
    WriteFile(d / "b.txt", "2");
    ASSERT_EQ(RunLine("a " + (d / "x.lzh") + " " + d.path() + "/ a.txt b.txt").result, 0);
    // Backdated after packing, so the entries keep their later times and both files on disk count
    // as older, each open to a question.
    SetMtime(d / "a.txt", kOlder);
    SetMtime(d / "b.txt", kOlder);
    TestHost host;
    host.answers = {lha::Answer::All};
    RunOutput out = RunLine("e -c " + (d / "x.lzh") + " " + d.path() + "/", host);
    EXPECT_EQ(out.result, 0) << out.text;
    // Only the first file is asked about; b.txt is covered by the same All.
    EXPECT_EQ(host.asked, std::vector<std::string>{"a.txt"});
}

}  // namespace
