// Entries coded in chunks: the bit joiner against a bit-by-bit reference;
// chunks coded apart, in any order, and joined give the bytes of the
// streamed entry, which our decoder and lhasa unpack; a chunk's matches reach
// back into the chunk before it; a stream coded through a runner on threads
// gives the same bytes.
#include "encode_test_util.h"
#include "lhasa_check.h"
#include "sample_data.h"

#include "../../../lha/common/crc16.h"
#include "../../../lha/decode/decode.h"
#include "../../../lha/encode/chunk_encode.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace encode_test {
namespace {

using lha::ChunkBits;

// Appends bits one at a time: the reference the joiner must match.
struct NaiveBits {
    std::vector<uint8_t> bytes;
    uint64_t bits = 0;
    void Append(const ChunkBits& c) {
        for (uint64_t i = 0; i < c.bits; ++i) {
            const int bit = c.bytes[i / 8] >> (7 - i % 8) & 1;
            if (bits % 8 == 0) bytes.push_back(0);
            bytes.back() |= static_cast<uint8_t>(bit << (7 - bits % 8));
            ++bits;
        }
    }
};

ChunkBits RandomBits(std::mt19937& rng, uint64_t bits) {
    ChunkBits c;
    c.bits = bits;
    c.bytes.resize(static_cast<size_t>((bits + 7) / 8));
    for (uint8_t& b : c.bytes) b = static_cast<uint8_t>(rng());
    if (bits % 8) c.bytes.back() &= static_cast<uint8_t>(0xFF << (8 - bits % 8));
    return c;
}

TEST(BitJoiner, JoinsStringsAtEveryBitOffset) {
    // Lengths that leave every offset, short and long (the word-wide path).
    const std::vector<std::vector<uint64_t>> cases = {
        {},
        {0, 0},
        {1},
        {3, 5, 8},
        {7, 1, 9, 15, 16, 17},
        {64, 63, 65, 1, 127, 129},
        {8 * 70000 + 5, 3, 8 * 65536 + 7, 8 * 1000, 11},
    };
    std::mt19937 rng(5);
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        lha::VectorSink sink;
        lha::BitJoiner joiner(sink);
        NaiveBits naive;
        for (uint64_t bits : cases[k]) {
            const ChunkBits c = RandomBits(rng, bits);
            ASSERT_TRUE(joiner.Append(c));
            naive.Append(c);
        }
        ASSERT_TRUE(joiner.Finish());
        EXPECT_EQ(joiner.bytes(), naive.bytes.size());
        EXPECT_TRUE(sink.bytes == naive.bytes) << "joined bits differ";
    }
}

struct MethodCase {
    const char* id;
};
constexpr MethodCase kMethods[] = {{"-lh5-"}, {"-lh6-"}, {"-lh7-"}};

// Text with a long repeat straddling each chunk boundary: a match that a
// single pass would run across the end of a chunk.
std::vector<uint8_t> RepeatAcrossBoundaries(size_t chunk, size_t size) {
    std::vector<uint8_t> data = MakeSample(Kind::Text, size, 3);
    const std::vector<uint8_t> unit = MakeSample(Kind::Random, 1500, 4);
    for (size_t b = chunk; b < size; b += chunk)
        for (size_t i = b > 40000 ? b - 40000 : 0; i < b + 40000 && i < size; ++i)
            data[i] = unit[i % unit.size()];
    return data;
}

// The chunks coded on threads, in reverse order, and joined.
std::vector<uint8_t> CodeApartAndJoin(const char* method, const std::vector<uint8_t>& data, int level) {
    const size_t chunk = lha::EncodeChunkBytes(method);
    const size_t n = (data.size() + chunk - 1) / chunk;
    std::vector<ChunkBits> parts(n);
    std::vector<lha::Status> status(n, lha::Status::Io);
    std::vector<std::thread> threads;
    for (size_t i = n; i-- > 0;) {
        threads.emplace_back([&, i] {
            const size_t end = data.size() - i * chunk > chunk ? (i + 1) * chunk : data.size();
            status[i] = lha::EncodeChunk(method, data.data(), i * chunk, end, {level}, &parts[i]);
        });
    }
    for (std::thread& t : threads) t.join();
    lha::VectorSink sink;
    lha::BitJoiner joiner(sink);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(status[i], lha::Status::Ok);
        joiner.Append(parts[i]);
    }
    joiner.Finish();
    return sink.bytes;
}

void ExpectUnpacks(const char* method, const std::vector<uint8_t>& packed, const std::vector<uint8_t>& data) {
    lha::MemorySource in(packed.data(), packed.size());
    lha::VectorSink out;
    uint16_t crc = 0;
    ASSERT_EQ(lha::DecodeEntry(method, in, packed.size(), out, data.size(), &crc), lha::Status::Ok);
    EXPECT_EQ(crc, lha::Crc16Update(0, data.data(), data.size()));
    EXPECT_TRUE(out.bytes == data) << "the decoder gave other bytes";
    if (!LhasaAvailable()) return;
    const auto back = ExtractWithLhasa({method, &packed, data.size(), crc});
    ASSERT_TRUE(back.has_value()) << "lhasa refused the entry";
    EXPECT_TRUE(*back == data) << "lhasa unpacked other bytes";
}

TEST(ChunkedEncode, ChunksCodedApartMakeTheStreamedEntry) {
    for (const MethodCase& m : kMethods) {
        const size_t chunk = lha::EncodeChunkBytes(m.id);
        ASSERT_GT(chunk, lha::ChunkHistoryBytes(m.id));
        for (size_t size : {chunk - 1, chunk, chunk + 1, 2 * chunk + chunk / 2}) {
            // Every parse at one size, the default one at all.
            std::vector<int> levels = {lha::kDefaultEncodeLevel};
            if (size == chunk + 1)
                levels = {lha::kMinEncodeLevel, lha::kDefaultEncodeLevel, lha::kMaxEncodeLevel};
            for (int level : levels) {
                SCOPED_TRACE(std::string(m.id) + " " + std::to_string(size) + " level " +
                             std::to_string(level));
                const std::vector<uint8_t> data = RepeatAcrossBoundaries(chunk, size);
                // Streamed in odd-sized reads.
                lha::MemorySource mem(data.data(), data.size());
                lha::ShortReadSource dribble(mem, 70001);
                lha::VectorSink streamed;
                lha::EncodeResult r;
                ASSERT_EQ(lha::EncodeEntry(m.id, dribble, streamed, &r, {level}), lha::Status::Ok);
                ASSERT_EQ(r.packed, streamed.bytes.size());
                const std::vector<uint8_t> joined = CodeApartAndJoin(m.id, data, level);
                EXPECT_TRUE(joined == streamed.bytes) << "chunks coded apart differ from the stream";
                if (level == lha::kDefaultEncodeLevel) ExpectUnpacks(m.id, joined, data);
            }
        }
    }
}

TEST(ChunkedEncode, MatchesReachIntoThePreviousChunk) {
    for (const MethodCase& m : kMethods) {
        SCOPED_TRACE(m.id);
        const size_t chunk = lha::EncodeChunkBytes(m.id);
        const size_t history = lha::ChunkHistoryBytes(m.id);
        // The second chunk opens with the last half-history of the first.
        std::vector<uint8_t> data = MakeSample(Kind::Random, chunk + history, 8);
        std::copy(data.begin() + chunk - history / 2, data.begin() + chunk, data.begin() + chunk);
        ChunkBits with_history, alone;
        ASSERT_EQ(lha::EncodeChunk(m.id, data.data(), chunk, data.size(), {}, &with_history),
                  lha::Status::Ok);
        const std::vector<uint8_t> second(data.begin() + chunk, data.end());
        ASSERT_EQ(lha::EncodeChunk(m.id, second.data(), 0, second.size(), {}, &alone), lha::Status::Ok);
        EXPECT_LT(with_history.bits, alone.bits * 6 / 10);
    }
}

// Each job on a thread of its own; a few chunks in flight.
class ThreadRunner : public lha::ChunkRunner {
public:
    ~ThreadRunner() override {
        for (auto& [ticket, t] : threads_) t.join();
    }
    size_t Start(std::function<void()> job) override {
        threads_.emplace(next_, std::thread(std::move(job)));
        ++started;
        return next_++;
    }
    void Wait(size_t ticket) override {
        auto it = threads_.find(ticket);
        ASSERT_NE(it, threads_.end()) << "waited twice or for no job";
        it->second.join();
        threads_.erase(it);
    }
    int ChunksInFlight() const override { return 3; }
    int started = 0;

private:
    std::map<size_t, std::thread> threads_;
    size_t next_ = 0;
};

// Reads `limit` bytes of the data, then fails.
class FailingSource : public lha::Source {
public:
    FailingSource(const std::vector<uint8_t>& data, size_t limit) : data_(data), limit_(limit) {}
    long read(uint8_t* buf, size_t n) override {
        if (pos_ >= limit_) return -1;
        if (n > limit_ - pos_) n = limit_ - pos_;
        std::copy(data_.begin() + pos_, data_.begin() + pos_ + n, buf);
        pos_ += n;
        return static_cast<long>(n);
    }

private:
    const std::vector<uint8_t>& data_;
    size_t limit_;
    size_t pos_ = 0;
};

TEST(ChunkedEncode, ARunnerCodesTheSameStream) {
    for (const MethodCase& m : kMethods) {
        const size_t chunk = lha::EncodeChunkBytes(m.id);
        for (size_t size : {chunk / 2, 5 * chunk + 3}) {
            SCOPED_TRACE(std::string(m.id) + " " + std::to_string(size));
            const std::vector<uint8_t> data = RepeatAcrossBoundaries(chunk, size);
            lha::MemorySource plain_in(data.data(), data.size());
            lha::VectorSink plain;
            lha::EncodeResult plain_r;
            ASSERT_EQ(lha::EncodeEntry(m.id, plain_in, plain, &plain_r), lha::Status::Ok);
            ThreadRunner runner;
            lha::MemorySource in(data.data(), data.size());
            lha::VectorSink out;
            lha::EncodeResult r;
            ASSERT_EQ(lha::EncodeEntry(m.id, in, out, &r, {}, &runner), lha::Status::Ok);
            EXPECT_EQ(runner.started, static_cast<int>((size + chunk - 1) / chunk));
            EXPECT_TRUE(out.bytes == plain.bytes) << "coded through the runner: other bytes";
            EXPECT_EQ(r.crc, plain_r.crc);
            EXPECT_EQ(r.original, data.size());
            EXPECT_EQ(r.packed, out.bytes.size());
        }
    }
}

TEST(ChunkedEncode, AReadFailureWithChunksInFlightIsReported) {
    const size_t chunk = lha::EncodeChunkBytes("-lh5-");
    const std::vector<uint8_t> data = RepeatAcrossBoundaries(chunk, 6 * chunk);
    ThreadRunner runner;
    FailingSource in(data, 4 * chunk + 10);
    lha::VectorSink out;
    lha::EncodeResult r;
    EXPECT_EQ(lha::EncodeEntry("-lh5-", in, out, &r, {}, &runner), lha::Status::Io);
}

TEST(ChunkedEncode, StoredIsNotCodedInChunks) {
    EXPECT_EQ(lha::EncodeChunkBytes("-lh0-"), 0u);
    EXPECT_EQ(lha::EncodeChunkBytes("-lh1-"), 0u);
    ChunkBits out;
    const uint8_t byte = 'x';
    EXPECT_EQ(lha::EncodeChunk("-lh0-", &byte, 0, 1, {}, &out), lha::Status::Unsupported);
}

}  // namespace
}  // namespace encode_test
