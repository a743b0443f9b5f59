// The listing text, byte for byte: titles, separators, name and detail
// lines with their fields at fixed positions, the totals line, "  no file",
// and the output buffer's bounds.
#include "test_support.h"

#include "corpus.h"

#include <gtest/gtest.h>

#include <random>

#include <cstring>
#include <memory>
#include <time.h>

using namespace lha_test;

namespace {

// Each fixture test builds a small archive from files with fixed times, runs a listing command on
// it and compares the text and the result code. SetUp prepares the input tree, and Make must run
// before a test lists anything, as it packs that tree and returns the archive's path. The bounds
// tests call the engine directly with their own buffers. The later tests go without the fixture
// and list corpus archives or bytes damaged on purpose.
constexpr int64_t kStamp = 1262349296;         // 2010-01-01 12:34:56 UTC
constexpr int64_t kArchiveStamp = 1325376000;  // 2012-01-01 00:00:00 UTC

class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        // Listed times are formatted in local time, so the zone is pinned before any command runs;
        // otherwise the expected 12:34:56 would shift with the machine.
        setenv("TZ", "UTC", 1);
        tzset();
        MakeDirs(dir / "in/doc");
        WriteFile(dir / "in/hello.txt", "hello world\n");
        WriteFile(dir / "in/doc/empty.dat", "");
        SetMtime(dir / "in/hello.txt", kStamp);
        SetMtime(dir / "in/doc/empty.dat", kStamp);
        // The directory is stamped last because creating empty.dat inside it updates its
        // modification time.
        SetMtime(dir / "in/doc", kStamp);
    }
    // Packs hello.txt and doc relative to in/, so names are stored without the temporary path. A
    // failed add is reported but does not stop the calling test.
    std::string Make(const std::string& switches) {
        std::string archive = dir / "a.lzh";
        RunOutput made = RunLine("a " + switches + " " + archive + " " + dir.path() + "/in/ hello.txt doc");
        EXPECT_EQ(made.result, 0) << made.text;
        // The archive gets a time two years after its entries. The totals line is expected to show
        // 10-01-01, so a listing that took that time from the archive file would fail.
        SetMtime(archive, kArchiveStamp);
        return archive;
    }
    TempDir dir;
};

const char kTitles[] =
    "Name\n"
    " Host           Original    Packed  Ratio   Date     Time   Attr Type  CRC\n"
    "---------------------------------------------------------------------------\n";
const char kSeparator[] = "---------------------------------------------------------------------------\n";

TEST_F(Listing, GoldenTextWithPaths) {
    std::string archive = Make("-lh0");
    RunOutput out = RunLine("L -x " + archive);
    EXPECT_EQ(out.result, 0);
    // The directory counts as a file, which makes three. An entry with an original size of 0 has
    // no ratio and shows asterisks, while 12 packed of 12 gives 100.0%.
    EXPECT_EQ(out.text, std::string(kTitles) +
                            "hello.txt\n"
                            " [MS-DOS]             12        12 100.0% 10-01-01 12:34:56 a--w -lh0- 9778\n"
                            "doc/\n"
                            " [MS-DOS]              0         0 ****** 10-01-01 12:34:56 d--w -lhd- ----\n"
                            "doc/empty.dat\n"
                            " [MS-DOS]              0         0 ****** 10-01-01 12:34:56 a--w -lh0- 0000\n" +
                            kSeparator + "  3 files             12        12 100.0% 10-01-01 12:34:56\n");
}

TEST_F(Listing, WithoutXNamesLoseTheirDirectories) {
    std::string archive = Make("-lh0");
    RunOutput out = RunLine("l " + archive);
    // The newlines on both sides make this match a whole line, not the tail of a longer path.
    EXPECT_NE(out.text.find("\nempty.dat\n"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("doc/empty.dat"), std::string::npos);
}

TEST_F(Listing, FieldsStandAtTheirPositions) {
    std::string archive = Make("-lh5 -h1");
    RunOutput out = RunLine("L -x " + archive);
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits at each newline and drops it. Three title lines, two lines for each of three entries,
    // a separator and the totals give 11.
    for (size_t nl; (nl = out.text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(out.text.substr(start, nl - start));
    ASSERT_EQ(lines.size(), 11u) << out.text;
    const std::string& detail = lines[4];  // hello.txt's detail line
    ASSERT_EQ(detail.size(), 75u);
    EXPECT_EQ(detail[0], ' ');
    // Numbers are right-aligned: the original size fills columns 15 to 23, so 12 is preceded by
    // seven spaces.
    EXPECT_EQ(detail.substr(15, 9), "       12");
    EXPECT_EQ(detail[24], ' ');
    EXPECT_EQ(detail.substr(41, 9), " 10-01-01");
    EXPECT_EQ(detail.substr(50, 9), " 12:34:56");
    // The CRC is taken over the uncompressed data, so it equals the one in the -lh0- listing
    // although this archive uses -lh5-.
    EXPECT_EQ(detail.substr(70, 5), " 9778");
    EXPECT_EQ(detail.substr(34, 1), " ");
    EXPECT_EQ(detail[40], '%');
    const std::string& totals = lines[10];
    EXPECT_EQ(totals.substr(2, 12), "3 files     ");
    EXPECT_EQ(totals.substr(15, 9), "       12");
}

TEST_F(Listing, EmptyArchiveSaysNoFile) {
    // Both a file of no bytes and one holding just the zero byte that ends an archive count as
    // empty, not as damaged.
    for (std::string bytes : {std::string(), std::string(1, '\0')}) {
        WriteFile(dir / "empty.lzh", bytes);
        RunOutput out = RunLine("L -x " + (dir / "empty.lzh"));
        EXPECT_EQ(out.result, 0);
        EXPECT_EQ(out.text, std::string(kTitles) + "  no file\n" + kSeparator);
    }
}

TEST_F(Listing, MissingArchiveFails) {
    RunOutput out = RunLine("L -x " + (dir / "none.lzh"));
    EXPECT_EQ(out.result, lha::kResultNotFound);
    EXPECT_EQ(out.text.find("-----"), std::string::npos);
}

TEST_F(Listing, NeverWritesBeyondTheBuffer) {
    std::string archive = Make("-lh0");
    std::string whole = RunLine("L -x " + archive).text;
    lha_test::TestHost host;
    struct Case {
        uint32_t size;
        int result;
    };
    // The terminating NUL needs room too: a size equal to the text length is one byte short, and
    // one more fits exactly. Size 100 cuts the text inside the title block.
    for (Case c : {Case{0, lha::kResultNoRoom}, Case{1, lha::kResultNoRoom}, Case{100, lha::kResultNoRoom},
                   Case{static_cast<uint32_t>(whole.size()), lha::kResultNoRoom},
                   Case{static_cast<uint32_t>(whole.size() + 1), lha::kResultOk}}) {
        // The 64 extra bytes are a guard area the engine is not told about; a changed '#' there
        // reveals a write past the given size.
        std::vector<char> buf(c.size + 64, '#');
        int r = lha::RunEngine(("L -x " + archive).c_str(), buf.data(), c.size, host);
        EXPECT_EQ(r, c.result) << c.size;
        for (size_t i = c.size; i < buf.size(); ++i)
            ASSERT_EQ(buf[i], '#') << "byte " << i << " of size " << c.size;
        // With size 0 not even a terminator may be written, so there is no string to read.
        // Otherwise the text is cut to size - 1 characters: 99 for size 100, none for size 1.
        if (c.size > 0) {
            EXPECT_EQ(std::strlen(buf.data()), std::min<size_t>(c.size - 1, whole.size()));
            EXPECT_EQ(std::string(buf.data()), whole.substr(0, c.size - 1));
        }
    }
}

TEST_F(Listing, SixteenMillionByteBufferIsUsedWhole) {
    std::string archive = Make("-lh0");
    constexpr uint32_t kSize = 16000000;
    std::unique_ptr<char[]> buf(new char[kSize]);
    std::memset(buf.get(), 'x', kSize);
    lha_test::TestHost host;
    EXPECT_EQ(lha::RunEngine(("L -x " + archive).c_str(), buf.get(), kSize, host), 0);
    EXPECT_EQ(std::string(buf.get()), RunLine("L -x " + archive).text);
    // The last byte keeps its fill, so the engine neither clears nor pads the buffer to its end.
    EXPECT_EQ(buf[kSize - 1], 'x');
}

TEST(ListingHostile, ControlBytesInNamesArePrintedAsQuestionMarks) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    RunOutput out = RunLine("L -x " + CorpusDir() + "/regression/badterm.lzh");
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.text.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.text.find('\x07'), std::string::npos);
    // The escape and bell bytes around a terminal title sequence each become one '?', and the
    // printable text between them stays.
    EXPECT_NE(out.text.find("?]2;malicious?"), std::string::npos) << out.text;
}

TEST(ListingHostile, TruncatedArchiveListsItsIntactHeader) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    RunOutput out = RunLine("L -x " + CorpusDir() + "/regression/truncated.lzh");
    EXPECT_EQ(out.result, 0) << out.text;
    // This cut still gives a totals line and result 0, unlike a cut inside a header, which is
    // reported as damage in the test further down.
    EXPECT_NE(out.text.find("  1 file"), std::string::npos) << out.text;
}

}  // namespace

namespace {

// A listing of an archive that is not whole never reads as an empty or a
// complete one: the entry region stays open (one separator, no "  no file",
// no totals) and the message follows the entries read before the damage.
TEST(ListingDamage, DamageLeavesTheEntryRegionOpen) {
    TempDir d;
    WriteFile(d / "a.txt", "aaaa");
    WriteFile(d / "b.txt", "bbbb");
    ASSERT_EQ(RunLine("a -lh0 " + (d / "x.lzh") + " " + d.path() + "/ a.txt b.txt").result, 0);
    const std::string good = ReadFile(d / "x.lzh");
    // The method id starts two bytes into a header, so stepping back 2 from its second occurrence
    // gives the second header's start. Offset second + 5 is then the digit in -lh0-, and a cut at
    // second + 10 leaves ten bytes of that header.
    const size_t second = good.find("-lh0-", good.find("-lh0-") + 1) - 2;
    // The fixed seed gives the same noise on every run.
    std::mt19937 rng(5);
    std::string noise(65536, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        std::vector<std::string> listed;
    } cases[] = {
        {"text", "this is no archive at all, just some text\n", lha::kResultDamaged, {}},
        {"64 KiB of random bytes", noise, lha::kResultDamaged, {}},
        {"first header damaged", good.substr(0, 2) + "-lh\x01-" + good.substr(7), lha::kResultDamaged, {}},
        {"second header damaged",
         good.substr(0, second + 5) + "\x55" + good.substr(second + 6),
         lha::kResultDamaged,
         {"a.txt"}},
        {"cut inside the second header", good.substr(0, second + 10), lha::kResultDamaged, {"a.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(d / "bad.lzh", c.bytes);
        RunOutput out = RunLine("L -x " + (d / "bad.lzh"));
        EXPECT_EQ(out.result, c.result) << out.text;
        size_t seps = 0;
        // Only a dash run at the start of a line counts, so each separator counts once. The one
        // expected belongs to the titles; a finished listing would have two.
        for (size_t at = 0; (at = out.text.find("\n-----", at)) != std::string::npos; ++at) ++seps;
        EXPECT_EQ(seps, 1u) << out.text;
        EXPECT_EQ(out.text.find("no file"), std::string::npos) << out.text;
        EXPECT_EQ(out.text.find(" file"), std::string::npos) << "no totals line\n" << out.text;
        EXPECT_NE(out.text.find("is damaged"), std::string::npos) << out.text;
        for (const std::string& name : c.listed)
            EXPECT_NE(out.text.find("\n" + name + "\n"), std::string::npos);
        // With nothing readable before the damage, no entry name may appear as a line ending.
        if (c.listed.empty()) EXPECT_EQ(out.text.find(".txt\n"), std::string::npos) << out.text;
    }
}

}  // namespace
