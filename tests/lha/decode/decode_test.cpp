// Decoders: the method table, entries of small archives at sizes around the
// window sizes (made by another archiver), short reads, truncated and
// corrupted streams, failing sinks. The raw streams of the corpus give the
// older methods the same treatment when the corpus is present.
#include "corpus.h"

#include "common/crc16.h"
#include "common/memory_stream.h"
#include "decode/decode.h"
#include "header/header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";
const fs::path kRawStreams = fs::path(zorvi_test::CorpusRoot()) / "lhasa" / "compressed";

std::vector<uint8_t> ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// One compressed stream and what it must decode to.
struct Stream {
    std::string name;
    std::string method;
    std::vector<uint8_t> packed;
    uint64_t original = 0;
    uint16_t crc = 0;
    bool has_crc = true;
};

std::vector<Stream> FixtureStreams() {
    std::vector<Stream> out;
    for (const char* file : {"sizes_lh5.lzh", "sizes_lh6.lzh", "sizes_lh7.lzh"}) {
        std::vector<uint8_t> data = ReadFile(kFixtures / file);
        uint64_t pos = 0;
        while (pos < data.size()) {
            lha::MemorySource src(data.data() + pos, data.size() - pos);
            lha::Entry e;
            bool end = false;
            if (lha::ReadHeaderAt(src, pos, &e, &end) != lha::Status::Ok || end) break;
            if (e.data_offset + e.packed > data.size()) break;
            Stream s{std::string(file) + ":" + e.path, e.method, {}, e.original, e.crc};
            s.packed.assign(data.begin() + static_cast<long>(e.data_offset),
                            data.begin() + static_cast<long>(e.data_offset + e.packed));
            out.push_back(std::move(s));
            pos = e.data_offset + e.packed;
        }
    }
    return out;
}

// The corpus's raw streams (no header): all decode to the same text except pm2.
std::vector<Stream> RawStreams() {
    std::vector<Stream> out;
    if (!fs::is_directory(kRawStreams)) return out;
    std::vector<uint8_t> text = ReadFile(kRawStreams / "lh0.bin");
    uint16_t text_crc = lha::Crc16Update(0, text.data(), text.size());
    struct Raw {
        const char* file;
        const char* method;
    } raws[] = {{"lh1.bin", "-lh1-"}, {"lh5.bin", "-lh5-"}, {"lh6.bin", "-lh6-"}, {"lh7.bin", "-lh7-"},
                {"lzs.bin", "-lzs-"}, {"lz5.bin", "-lz5-"}, {"lh0.bin", "-lz4-"}, {"lh0.bin", "-pm0-"}};
    for (const Raw& r : raws)
        out.push_back(
            {std::string("raw:") + r.file, r.method, ReadFile(kRawStreams / r.file), text.size(), text_crc});
    Stream pm2{"raw:pm2.bin", "-pm2-", ReadFile(kRawStreams / "pm2.bin"), 18176, 0, false};
    out.push_back(pm2);
    return out;
}

std::vector<Stream> AllStreams() {
    std::vector<Stream> all = FixtureStreams();
    std::vector<Stream> raw = RawStreams();
    all.insert(all.end(), raw.begin(), raw.end());
    return all;
}

struct Result {
    lha::Status status;
    std::vector<uint8_t> bytes;
    uint16_t crc = 0;
};

Result Decode(const Stream& s, size_t packed_bytes, size_t chunk = 0) {
    lha::MemorySource mem(s.packed.data(), packed_bytes);
    lha::ShortReadSource shorter(mem, chunk);
    lha::Source& src = chunk ? static_cast<lha::Source&>(shorter) : mem;
    lha::VectorSink out;
    Result r;
    r.status = lha::DecodeEntry(s.method.c_str(), src, packed_bytes, out, s.original, &r.crc);
    r.bytes = std::move(out.bytes);
    return r;
}

bool DecodedRight(const Result& r, const Stream& s) {
    return r.status == lha::Status::Ok && r.bytes.size() == s.original && (!s.has_crc || r.crc == s.crc);
}

TEST(DecodeTable, KnowsEachMethodItDecodes) {
    for (const char* m : {"-lh0-", "-lhd-", "-lz4-", "-pm0-", "-lh1-", "-lh2-", "-lh3-", "-lh4-", "-lh5-",
                          "-lh6-", "-lh7-", "-lhx-", "-lk7-", "-lzs-", "-lz5-", "-pm1-", "-pm2-"})
        EXPECT_TRUE(lha::CanDecode(m)) << m;
    for (const char* m : {"-lh8-", "-xyz-", "lh5--"}) {
        EXPECT_FALSE(lha::CanDecode(m)) << m;
        uint8_t none = 0;
        lha::MemorySource src(&none, 0);
        lha::NullSink out;
        EXPECT_EQ(lha::DecodeEntry(m, src, 0, out, 10, nullptr), lha::Status::Unsupported) << m;
    }
}

TEST(Decode, FixturesAndRawStreamsDecode) {
    std::vector<Stream> streams = AllStreams();
    ASSERT_FALSE(streams.empty());
    for (const Stream& s : streams) {
        Result r = Decode(s, s.packed.size());
        EXPECT_TRUE(DecodedRight(r, s)) << s.name << ": " << lha::StatusText(r.status);
    }
}

TEST(Decode, ShortReadsGiveTheSameOutput) {
    for (const Stream& s : AllStreams()) {
        Result whole = Decode(s, s.packed.size());
        for (size_t chunk : {1, 3, 4095}) {
            Result part = Decode(s, s.packed.size(), chunk);
            EXPECT_EQ(part.status, whole.status) << s.name << " chunk " << chunk;
            EXPECT_TRUE(part.bytes == whole.bytes) << s.name << " chunk " << chunk;
        }
    }
}

TEST(Decode, TruncatedStreamsFailOrMismatch) {
    for (const Stream& s : AllStreams()) {
        if (s.original == 0) continue;
        size_t n = s.packed.size();
        // PMarc streams are padded to 128-byte CP/M records, so their tail may be unused.
        bool padded = s.method.rfind("-pm", 0) == 0;
        for (size_t cut : {size_t{0}, size_t{1}, n / 3, n / 2, n > 16 && !padded ? n - 16 : 0}) {
            if (cut >= n) continue;
            Result r = Decode(s, cut);
            EXPECT_FALSE(DecodedRight(r, s)) << s.name << " cut at " << cut;
            EXPECT_LE(r.bytes.size(), s.original);
        }
    }
}

TEST(Decode, CorruptedStreamsStayInBounds) {
    for (const Stream& s : AllStreams()) {
        if (s.packed.empty()) continue;
        for (size_t at : {size_t{0}, size_t{1}, size_t{2}, s.packed.size() / 2, s.packed.size() - 1}) {
            if (at >= s.packed.size()) continue;
            for (uint8_t flip : {0x01, 0x80, 0xFF}) {
                Stream bad = s;
                bad.packed[at] ^= flip;
                Result r = Decode(bad, bad.packed.size());
                if (r.status == lha::Status::Ok)
                    EXPECT_EQ(r.bytes.size(), s.original) << s.name;
                else
                    EXPECT_LE(r.bytes.size(), s.original) << s.name;
            }
        }
    }
}

TEST(Decode, EmptyEntriesNeedNoInput) {
    for (const char* m : {"-lh0-", "-lh1-", "-lh2-", "-lh3-", "-lh5-", "-lh7-", "-lhx-", "-lzs-", "-lz5-",
                          "-pm1-", "-pm2-"}) {
        lha::MemorySource src(nullptr, 0);
        lha::VectorSink out;
        uint16_t crc = 1;
        EXPECT_EQ(lha::DecodeEntry(m, src, 0, out, 0, &crc), lha::Status::Ok) << m;
        EXPECT_EQ(crc, 0) << m;
        EXPECT_TRUE(out.bytes.empty()) << m;
    }
}

class FailingSink : public lha::Sink {
public:
    bool write(const uint8_t*, size_t) override { return false; }
};

TEST(Decode, SinkFailureIsAnIoError) {
    for (const Stream& s : FixtureStreams()) {
        if (s.original == 0) continue;
        lha::MemorySource src(s.packed.data(), s.packed.size());
        FailingSink out;
        uint16_t crc = 0;
        EXPECT_EQ(lha::DecodeEntry(s.method.c_str(), src, s.packed.size(), out, s.original, &crc),
                  lha::Status::Io)
            << s.name;
    }
}

// Refuses everything after `limit` bytes.
class CappedSink : public lha::Sink {
public:
    explicit CappedSink(size_t limit) : left_(limit) {}
    bool write(const uint8_t*, size_t n) override {
        if (n > left_) return false;
        left_ -= n;
        return true;
    }

private:
    size_t left_;
};

TEST(Decode, HugeStatedSizesStayInBounds) {
    for (const Stream& s : AllStreams()) {
        for (uint64_t original : {uint64_t{1} << 40, ~uint64_t{0} - 100, ~uint64_t{0}}) {
            lha::MemorySource src(s.packed.data(), s.packed.size());
            CappedSink out(100000);
            uint16_t crc = 0;
            lha::Status st = lha::DecodeEntry(s.method.c_str(), src, s.packed.size(), out, original, &crc);
            EXPECT_NE(st, lha::Status::Ok) << s.name << " " << original;
        }
    }
}

// Writes values most significant bit first.
class BitWriter {
public:
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (count_ % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> (count_ % 8));
            ++count_;
        }
    }
    std::vector<uint8_t> bytes;

private:
    size_t count_ = 0;
};

// An -lh5- block whose tables each hold a single symbol, so that its codes
// take no bits: `count` copies of `byte`.
void PutSingleByteBlock(BitWriter& w, uint32_t count, uint8_t byte) {
    w.Put(count, 16);
    w.Put(0, 5), w.Put(0, 5);     // code-length code: one symbol
    w.Put(0, 9), w.Put(byte, 9);  // byte/length code: one symbol, the byte
    w.Put(0, 4), w.Put(0, 4);     // position code: one symbol
}

TEST(Decode, BlockCountZeroMeans65536Codes) {
    BitWriter w;
    PutSingleByteBlock(w, 0, 'A');
    PutSingleByteBlock(w, 4464, 'B');
    lha::MemorySource src(w.bytes.data(), w.bytes.size());
    lha::VectorSink out;
    uint16_t crc = 0;
    ASSERT_EQ(lha::DecodeEntry("-lh5-", src, w.bytes.size(), out, 70000, &crc), lha::Status::Ok);
    std::vector<uint8_t> want(65536, 'A');
    want.resize(70000, 'B');
    EXPECT_TRUE(out.bytes == want);
}

TEST(Decode, StoredDataShorterThanTheEntryIsTruncated) {
    std::vector<uint8_t> data(100, 'x');
    lha::MemorySource src(data.data(), data.size());
    lha::NullSink out;
    EXPECT_EQ(lha::DecodeEntry("-lh0-", src, 100, out, 200, nullptr), lha::Status::Truncated);
}

}  // namespace
