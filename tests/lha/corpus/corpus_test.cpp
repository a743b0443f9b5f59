// Archives from 22 other archivers: every header against the corpus's dump,
// every entry decoded with its CRC-16 checked, the first file's CRC-32, the
// raw streams, and the damaged archives failing cleanly.
#include "corpus.h"
#include "crc32.h"
#include "hdr_dump.h"

#include "common/crc16.h"
#include "common/memory_stream.h"
#include "decode/decode.h"
#include "header/header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kLhasa = fs::path(zorvi_test::CorpusRoot()) / "lhasa";

std::vector<uint8_t> ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Where the first header is: at the start, or after a self-extractor's stub.
size_t ArchiveStart(const std::vector<uint8_t>& data) {
    lha::MemorySource src(data.data(), data.size());
    lha::Entry e;
    bool end = false;
    if (lha::ReadHeader(src, &e, &end) == lha::Status::Ok && !end) return 0;
    size_t off = 0;
    size_t scan = data.size() < lha::kSelfExtractScanBytes ? data.size() : lha::kSelfExtractScanBytes;
    return lha::FindArchiveStart(data.data(), scan, &off) ? off : 0;
}

struct ReadResult {
    std::vector<lha::Entry> entries;
    lha::Status status = lha::Status::Ok;
};

ReadResult ReadAllHeaders(const std::vector<uint8_t>& data) {
    ReadResult r;
    uint64_t pos = ArchiveStart(data);
    for (int guard = 0; guard < 10000; ++guard) {
        if (pos > data.size()) {
            r.status = lha::Status::Truncated;
            break;
        }
        lha::MemorySource src(data.data() + pos, data.size() - pos);
        lha::Entry e;
        bool end = false;
        r.status = lha::ReadHeaderAt(src, pos, &e, &end);
        if (r.status != lha::Status::Ok || end) break;
        r.entries.push_back(e);
        pos = e.data_offset + e.packed;
    }
    return r;
}

lha::Status DecodeToSink(const std::vector<uint8_t>& data, const lha::Entry& e, lha::Sink& out,
                         uint16_t* crc) {
    size_t off = e.data_offset < data.size() ? static_cast<size_t>(e.data_offset) : data.size();
    lha::MemorySource src(data.data() + off, data.size() - off);
    return lha::DecodeEntry(e.method, src, e.packed, out, e.original, crc);
}

// An MS-DOS stamp as a time in Europe/London, which is how the dumps were made.
int64_t LondonStamp(uint32_t dos) {
    if (dos == 0) return 0;
    setenv("TZ", "Europe/London", 1);
    tzset();
    std::tm tm{};
    tm.tm_sec = static_cast<int>((dos & 0x1F) * 2);
    tm.tm_min = static_cast<int>((dos >> 5) & 0x3F);
    tm.tm_hour = static_cast<int>((dos >> 11) & 0x1F);
    tm.tm_mday = static_cast<int>((dos >> 16) & 0x1F);
    tm.tm_mon = static_cast<int>(((dos >> 21) & 0xF)) - 1;
    tm.tm_year = 80 + static_cast<int>((dos >> 25) & 0x7F);
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Hex4(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04x", v & 0xFFFF);
    return b;
}

std::string Octal(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "0%o", v);
    return b;
}

// The fields of our entry in the dump's terms.
HdrBlock AsDump(const lha::Entry& e) {
    HdrBlock d;
    d["fullpath"] = e.path;
    if (e.is_link) d["symlink_target"] = e.link_target;
    d["compress_method"] = e.method;
    d["compressed_length"] = std::to_string(e.packed);
    d["length"] = std::to_string(e.original);
    d["header_level"] = std::to_string(e.level);
    d["os_type"] = std::to_string(e.os_id);
    d["crc"] = Hex4(e.crc);
    if (e.has_unix_time || e.dos_time != 0)
        d["timestamp"] = std::to_string(e.has_unix_time ? e.unix_time : LondonStamp(e.dos_time));
    if (e.has_unix_mode) d["unix_perms"] = Octal(e.unix_mode);
    if (e.has_unix_owner) {
        d["unix_uid"] = std::to_string(e.uid);
        d["unix_gid"] = std::to_string(e.gid);
    }
    if (e.has_os9_perms) d["os9_perms"] = Octal(e.os9_perms);
    if (e.has_header_crc) d["common_crc"] = Hex4(e.header_crc);
    if (e.has_win_times) {
        d["win_creation_time"] = std::to_string(e.win_create);
        d["win_modification_time"] = std::to_string(e.win_modify);
        d["win_access_time"] = std::to_string(e.win_access);
    }
    return d;
}

HdrBlock Normalise(HdrBlock b) {
    b["fullpath"] = b["path"] + b["filename"];
    b.erase("path");
    b.erase("filename");
    size_t paren = b["os_type"].find(' ');
    if (paren != std::string::npos) b["os_type"].resize(paren);
    return b;
}

// The dumps lower-case names that are all capitals in MS-DOS-style
// archives (as their tool does when extracting); we keep the stored bytes.
// Every other field must match exactly: no entry of the corpus differs.
bool SameName(const std::string& got, const std::string& want) {
    if (got == want) return true;
    bool has_lower = std::any_of(got.begin(), got.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return !has_lower && Lower(got) == want;
}

struct CorpusArchive {
    std::string name;  // group/archive
    fs::path file;
    fs::path dump;
};

void PrintTo(const CorpusArchive& a, std::ostream* os) {
    *os << a.name;
}

// Stands for the archives when the corpus is absent, so that the suites show
// as skipped rather than vanish.
const char kNoCorpus[] = "no_corpus";

// Every archive of the corpus; `dump` is empty when there is no -hdr.txt.
std::vector<CorpusArchive> CorpusArchives() {
    std::vector<CorpusArchive> out;
    if (!zorvi_test::CorpusPresent()) return {{kNoCorpus, {}, {}}};
    std::error_code ec;
    for (const auto& it : fs::recursive_directory_iterator(kLhasa / "archives", ec)) {
        if (!it.is_regular_file() || it.path().filename().string().rfind("README", 0) == 0) continue;
        std::string rel = fs::relative(it.path(), kLhasa / "archives").generic_string();
        fs::path dump = kLhasa / "output" / (rel + "-hdr.txt");
        out.push_back({rel, it.path(), fs::exists(dump) ? dump : fs::path()});
    }
    std::sort(out.begin(), out.end(),
              [](const CorpusArchive& a, const CorpusArchive& b) { return a.name < b.name; });
    return out;
}

std::string TestName(const testing::TestParamInfo<CorpusArchive>& info) {
    std::string s = info.param.name;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

bool HugeAllowed() {
    return std::getenv("ZORVI_CORPUS_HUGE") != nullptr;
}
constexpr uint64_t kHugeEntryBytes = uint64_t{1} << 30;

std::vector<CorpusArchive> CorpusArchivesWithDumps() {
    std::vector<CorpusArchive> all = CorpusArchives(), out;
    for (const CorpusArchive& a : all)
        if (!a.dump.empty() || a.name == kNoCorpus) out.push_back(a);
    return out;
}

class CorpusDumpTest : public testing::TestWithParam<CorpusArchive> {};
class CorpusArchiveTest : public testing::TestWithParam<CorpusArchive> {};

TEST_P(CorpusDumpTest, HeadersMatchTheDump) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    const CorpusArchive& a = GetParam();
    std::vector<uint8_t> data = ReadFile(a.file);
    std::vector<HdrBlock> expected = ReadHdrDump(a.dump.string());
    ReadResult r = ReadAllHeaders(data);
    if (a.name != "regression/truncated.lzh") {  // the end is missing: the reader says so
        EXPECT_EQ(r.status, lha::Status::Ok) << lha::StatusText(r.status);
    }
    ASSERT_EQ(r.entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        HdrBlock want = Normalise(expected[i]);
        HdrBlock got = AsDump(r.entries[i]);
        std::set<std::string> keys;
        for (auto& [k, v] : want) keys.insert(k);
        for (auto& [k, v] : got) keys.insert(k);
        std::string diffs;
        for (const std::string& k : keys) {
            std::string w = want.count(k) ? want[k] : "(absent)";
            std::string g = got.count(k) ? got[k] : "(absent)";
            bool same = k == "fullpath" ? SameName(g, w) : w == g;
            if (!same) diffs += " " + k + ": got '" + g + "' want '" + w + "';";
        }
        EXPECT_EQ(diffs, "") << "entry " << i << " (" << r.entries[i].path << ")";
    }
}

TEST_P(CorpusArchiveTest, EveryEntryDecodesWithItsCrc) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    const CorpusArchive& a = GetParam();
    std::vector<uint8_t> data = ReadFile(a.file);
    ReadResult r = ReadAllHeaders(data);
    EXPECT_FALSE(r.entries.empty());
    bool damaged = a.name == "regression/truncated.lzh";
    for (const lha::Entry& e : r.entries) {
        if (e.original > kHugeEntryBytes && !HugeAllowed()) continue;
        lha::NullSink out;
        uint16_t crc = 0;
        lha::Status s = DecodeToSink(data, e, out, &crc);
        if (damaged) {
            EXPECT_NE(s == lha::Status::Ok && crc == e.crc, true) << e.path;
            continue;
        }
        ASSERT_EQ(s, lha::Status::Ok) << e.path << " " << e.method << ": " << lha::StatusText(s);
        EXPECT_EQ(out.count, e.original) << e.path;
        if (e.has_crc) {
            EXPECT_EQ(Hex4(crc), Hex4(e.crc)) << e.path << " " << e.method;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lhasa, CorpusDumpTest, testing::ValuesIn(CorpusArchivesWithDumps()), TestName);
INSTANTIATE_TEST_SUITE_P(Lhasa, CorpusArchiveTest, testing::ValuesIn(CorpusArchives()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusDumpTest);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusArchiveTest);

class CorpusPresent : public testing::Test {
protected:
    void SetUp() override { ZORVI_SKIP_WITHOUT_CORPUS(); }
};

// CRC-32 of everything written, and of the data fork when the output starts
// with a MacBinary header (MacLHA stores one; the table's CRC-32 is of the
// fork inside it). Nothing is kept but the first 128 bytes.
class Crc32Sink : public lha::Sink {
public:
    bool write(const uint8_t* p, size_t n) override {
        all_ = Crc32(all_, p, n);
        size_t i = 0;
        for (; i < n && count_ < 128; ++i) {
            head_[count_++] = p[i];
            if (count_ == 128) DecideFork();
        }
        // The fork is bytes [128, 128 + fork_len_) of the output.
        uint64_t fork_end = 128 + fork_len_;
        if (fork_len_ && count_ < fork_end) {
            size_t take = static_cast<size_t>(std::min<uint64_t>(n - i, fork_end - count_));
            fork_ = Crc32(fork_, p + i, take);
        }
        count_ += n - i;
        return true;
    }
    uint64_t count() const { return count_; }
    uint32_t crc() const { return all_; }
    bool has_fork() const { return fork_len_ > 0; }
    uint32_t fork_crc() const { return fork_; }
    uint64_t fork_length() const { return fork_len_; }

private:
    void DecideFork() {
        const uint8_t* d = head_;
        if (d[0] != 0 || d[1] == 0 || d[1] > 63 || d[74] != 0) return;
        fork_len_ = (uint64_t{d[83]} << 24) | (uint64_t{d[84]} << 16) | (uint64_t{d[85]} << 8) | d[86];
    }
    uint8_t head_[128] = {};
    uint64_t count_ = 0, fork_len_ = 0;
    uint32_t all_ = 0, fork_ = 0;
};

TEST_F(CorpusPresent, FirstFileMatchesItsCrc32) {
    std::ifstream tsv(kLhasa / "expected-first-file-crc32.tsv");
    std::string line;
    int checked = 0;
    while (std::getline(tsv, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string name, crc_hex;
        uint64_t length = 0;
        ls >> name >> crc_hex >> length;
        if (length > kHugeEntryBytes && !HugeAllowed()) continue;
        SCOPED_TRACE(name);
        std::vector<uint8_t> data = ReadFile(kLhasa / "archives" / name);
        ReadResult r = ReadAllHeaders(data);
        const lha::Entry* first = nullptr;
        for (const lha::Entry& e : r.entries)
            if (!e.is_dir && !e.is_link) {
                first = &e;
                break;
            }
        ASSERT_NE(first, nullptr);
        Crc32Sink out;
        uint16_t crc16 = 0;
        ASSERT_EQ(DecodeToSink(data, *first, out, &crc16), lha::Status::Ok);
        uint32_t want = static_cast<uint32_t>(std::stoul(crc_hex, nullptr, 16));
        if (out.crc() != want && out.has_fork()) {
            EXPECT_EQ(out.fork_crc(), want);
            EXPECT_EQ(out.fork_length(), length);
        } else {
            EXPECT_EQ(out.crc(), want);
            EXPECT_EQ(out.count(), length);
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(CorpusPresent, RawStreamsDecodeToTheirExpectedData) {
    std::ifstream tsv(kLhasa / "compressed" / "EXPECTED.tsv");
    std::string line;
    while (std::getline(tsv, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string file, method, crc_hex;
        uint64_t length = 0;
        ls >> file >> method >> length >> crc_hex;
        SCOPED_TRACE(file + " " + method);
        std::vector<uint8_t> in = ReadFile(kLhasa / "compressed" / file);
        lha::MemorySource src(in.data(), in.size());
        lha::VectorSink out;
        uint16_t crc = 0;
        ASSERT_EQ(lha::DecodeEntry(method.c_str(), src, in.size(), out, length, &crc), lha::Status::Ok);
        EXPECT_EQ(out.bytes.size(), length);
        EXPECT_EQ(Crc32(0, out.bytes.data(), out.bytes.size()), std::stoul(crc_hex, nullptr, 16));
    }
}

TEST_F(CorpusPresent, PmarcMemoIsTheComment) {
    std::vector<uint8_t> data = ReadFile(kLhasa / "archives/pmarc2/comment.pma");
    ReadResult r = ReadAllHeaders(data);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].comment, "This is a comment attached to the file hello.txt.");
}

TEST_F(CorpusPresent, TruncatedArchiveListsButFailsToDecode) {
    std::vector<uint8_t> data = ReadFile(kLhasa / "archives/regression/truncated.lzh");
    ReadResult r = ReadAllHeaders(data);
    ASSERT_FALSE(r.entries.empty());
    lha::NullSink out;
    uint16_t crc = 0;
    lha::Status s = DecodeToSink(data, r.entries[0], out, &crc);
    EXPECT_TRUE(s == lha::Status::Truncated || s == lha::Status::BadData) << lha::StatusText(s);
}

}  // namespace
