// Files extracted on several threads: the same files and the same messages,
// in archive order, as one thread; an entry with a CRC error leaves no file
// under its name (nor a temporary), in a new directory as over an old file;
// a second entry of a name is written after the first, by the same rules
// for an existing file, asked on the command's thread.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace lha_test;

namespace {

std::string Contents(int i) {
    std::string text;
    for (int l = 0; l <= i % 23; ++l)
        text += "line " + std::to_string(l) + " of entry " + std::to_string(i) + "\n";
    return text;
}

std::string NameOf(int i) {
    return "d" + std::to_string(i / 50) + "/f" + std::to_string(i) + ".txt";
}

// Stored entries d0/f0.txt .. d2/f149.txt; those in `bad` have one byte of
// their data changed, so that their CRC is wrong.
std::string StoredArchive(const std::vector<int>& bad) {
    std::vector<RawEntry> entries;
    for (int i = 0; i < 150; ++i) entries.push_back(RawEntry{NameOf(i), Contents(i)});
    std::string bytes = RawArchive(entries);
    for (int i : bad) {
        size_t at = bytes.find(Contents(i));
        EXPECT_NE(at, std::string::npos);
        bytes[at] = '#';
    }
    return bytes;
}

void ExpectNoTemporaries(const std::string& dir) {
    for (const std::string& p : Tree(dir)) EXPECT_EQ(p.find("~lha"), std::string::npos) << p;
}

TEST(ParallelExtract, SameFilesAndMessagesAsOneThread) {
    TempDir d;
    std::mt19937 rng(3);
    MakeDirs(d / "src/a/b");
    for (int i = 0; i < 120; ++i) {
        std::string text;
        for (int n = static_cast<int>(rng() % 300); n > 0; --n) text += std::to_string(rng() % 1000) + " ";
        WriteFile(d / ((i % 2 ? "src/a/" : "src/a/b/") + std::to_string(i) + ".txt"), text);
    }
    std::string noise(600000, 0);  // more than one worker's share of packed bytes
    for (char& c : noise) c = static_cast<char>(rng());
    WriteFile(d / "src/a/noise.bin", noise);
    WriteFile(d / "src/a/empty.txt", "");
    ASSERT_EQ(RunLine("a -r " + (d / "x.lzh") + " " + d.path() + "/src/ *.*").result, 0);
    RunOutput one, four;
    {
        ThreadsScope scope(1);
        one = RunLine("x -m " + (d / "x.lzh") + " " + (d / "one") + "/");
    }
    {
        ThreadsScope scope(4);
        four = RunLine("x -m " + (d / "x.lzh") + " " + (d / "four") + "/");
    }
    ASSERT_EQ(one.result, 0) << one.text;
    EXPECT_EQ(four.result, 0) << four.text;
    EXPECT_EQ(four.text, one.text);
    ASSERT_EQ(Tree(d / "four"), Tree(d / "src"));
    for (const std::string& p : Tree(d / "src")) {
        if (p.back() == '/') continue;
        EXPECT_EQ(ReadFile(d / "four/" + p), ReadFile(d / "src/" + p)) << p;
    }
}

TEST(ParallelExtract, CrcErrorLeavesNoFileUnderItsName) {
    const std::vector<int> bad = {0, 17, 49, 50, 103, 149};
    for (int threads : {1, 4}) {
        for (bool over_old_files : {false, true}) {
            SCOPED_TRACE(std::to_string(threads) + " threads" + (over_old_files ? ", over old files" : ""));
            ThreadsScope scope(threads);
            TempDir d;
            WriteFile(d / "bad.lzh", StoredArchive(bad));
            if (over_old_files) {
                for (int i = 0; i < 150; ++i) {
                    MakeDirs(d / ("out/d" + std::to_string(i / 50)));
                    WriteFile(d / ("out/" + NameOf(i)), "old");
                    SetMtime(d / ("out/" + NameOf(i)), 946684800);
                }
            }
            RunOutput x = RunLine("x -m " + (d / "bad.lzh") + " " + (d / "out") + "/");
            EXPECT_NE(x.result, 0);
            for (int i = 0; i < 150; ++i) {
                const std::string path = d / ("out/" + NameOf(i));
                const bool is_bad = std::find(bad.begin(), bad.end(), i) != bad.end();
                if (!is_bad) {
                    EXPECT_EQ(ReadFile(path), Contents(i)) << i;
                } else if (over_old_files) {
                    EXPECT_EQ(ReadFile(path), "old") << i;
                } else {
                    EXPECT_FALSE(Exists(path)) << i;
                }
            }
            ExpectNoTemporaries(d / "out");
            // One message per entry, in archive order; the bad ones name the CRC.
            size_t at = 0;
            for (int i = 0; i < 150; ++i) {
                at = x.text.find(NameOf(i) + " - ", at);
                ASSERT_NE(at, std::string::npos) << i << "\n" << x.text;
                const size_t eol = x.text.find('\n', at);
                const bool crc = x.text.substr(at, eol - at).find("CRC") != std::string::npos;
                EXPECT_EQ(crc, std::find(bad.begin(), bad.end(), i) != bad.end())
                    << x.text.substr(at, eol - at);
            }
        }
    }
}

TEST(ParallelExtract, SecondEntryOfANameFollowsTheRulesForAnExistingFile) {
    std::vector<RawEntry> entries = {{"dup.txt", "first"}};
    for (int i = 0; i < 40; ++i) entries.push_back(RawEntry{NameOf(i), Contents(i)});
    entries.push_back(RawEntry{"dup.txt", "second"});
    entries.push_back(RawEntry{"last.txt", "last"});
    struct Case {
        const char* switches;
        std::vector<lha::Answer> answers;
        const char* kept;
        size_t questions;
    };
    for (const Case& c : {Case{"-m", {}, "second", 0}, Case{"", {lha::Answer::Yes}, "second", 1},
                          Case{"", {lha::Answer::No}, "first", 1}}) {
        std::string text[2];
        for (int threads : {1, 4}) {
            SCOPED_TRACE(std::string(c.switches) + ", " + std::to_string(threads) + " threads");
            ThreadsScope scope(threads);
            TempDir d;
            WriteFile(d / "dup.lzh", RawArchive(entries));
            TestHost host;
            host.answers.assign(c.answers.begin(), c.answers.end());
            RunOutput x = RunLine(
                std::string("x ") + c.switches + " " + (d / "dup.lzh") + " " + (d / "out") + "/", host);
            EXPECT_EQ(ReadFile(d / "out/dup.txt"), c.kept);
            EXPECT_EQ(ReadFile(d / "out/last.txt"), "last");
            EXPECT_EQ(host.asked, std::vector<std::string>(c.questions, "dup.txt"));
            ExpectNoTemporaries(d / "out");
            text[threads == 1 ? 0 : 1] = x.text;
        }
        EXPECT_EQ(text[1], text[0]);
    }
}

}  // namespace
