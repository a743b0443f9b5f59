// Every method, on noise, repeats and text, at the sizes around its window
// and a few MiB, unpacked by a peer reader and compared with the input.
#include "encode_test_util.h"
#include "lhasa_check.h"
#include "sample_data.h"

#include "../../../lha/common/crc16.h"
#include "../../../lha/decode/decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace encode_test {
namespace {

struct MethodCase {
    const char* id;
    size_t window;
};

constexpr MethodCase kMethods[] = {
    {"-lh0-", 0},
    {"-lh5-", 8192},
    {"-lh6-", 32768},
    {"-lh7-", 65536},
};

constexpr Kind kKinds[] = {Kind::Random, Kind::Repetitive, Kind::Text};

// The fastest, the default, the first that parses by price, and the smallest.
constexpr int kLevels[] = {lha::kMinEncodeLevel, lha::kDefaultEncodeLevel, lha::kDefaultEncodeLevel + 1,
                           lha::kMaxEncodeLevel};

std::vector<size_t> SizesFor(const MethodCase& m) {
    const size_t w = m.window ? m.window : 8192;
    return {0, 1, 2, 3, w - 1, w, w + 1, 3 * 1024 * 1024 + 17};
}

void ExpectPeerReadsBack(const char* method, const std::vector<uint8_t>& data) {
    const Encoded e = Encode(method, data);
    ASSERT_EQ(e.status, lha::Status::Ok);
    ASSERT_EQ(e.result.original, data.size());
    ASSERT_EQ(e.result.packed, e.bytes.size());
    ASSERT_EQ(e.result.crc, lha::Crc16Update(0, data.data(), data.size()));
    const auto back = ExtractWithLhasa({method, &e.bytes, data.size(), e.result.crc});
    ASSERT_TRUE(back.has_value()) << "lhasa refused the entry";
    ASSERT_EQ(back->size(), data.size());
    EXPECT_TRUE(*back == data) << "lhasa unpacked other bytes";
}

void ExpectDecoderReadsBack(const char* method, const std::vector<uint8_t>& data, int level) {
    const Encoded e = Encode(method, data, {level});
    ASSERT_EQ(e.status, lha::Status::Ok);
    ASSERT_EQ(e.result.packed, e.bytes.size());
    lha::MemorySource in(e.bytes.data(), e.bytes.size());
    lha::VectorSink out;
    uint16_t crc = 0;
    ASSERT_EQ(lha::DecodeEntry(method, in, e.bytes.size(), out, data.size(), &crc), lha::Status::Ok);
    EXPECT_EQ(crc, e.result.crc);
    EXPECT_TRUE(out.bytes == data) << "the decoder gave other bytes";
}

TEST(EncodeRoundTrip, DecoderUnpacksEveryMethodKindSizeAndLevel) {
    for (const MethodCase& m : kMethods) {
        for (Kind kind : kKinds) {
            for (size_t size : SizesFor(m)) {
                for (int level : kLevels) {
                    SCOPED_TRACE(std::string(m.id, 5) + " " + KindName(kind) + " " + std::to_string(size) +
                                 " level " + std::to_string(level));
                    ExpectDecoderReadsBack(m.id, MakeSample(kind, size), level);
                }
            }
        }
    }
}

TEST(EncodeRoundTrip, LhasaUnpacksEveryMethodKindAndSize) {
    if (!LhasaAvailable()) GTEST_SKIP() << "lhasa is not installed";
    for (const MethodCase& m : kMethods) {
        for (Kind kind : kKinds) {
            for (size_t size : SizesFor(m)) {
                SCOPED_TRACE(std::string(m.id, 5) + " " + KindName(kind) + " " + std::to_string(size));
                ExpectPeerReadsBack(m.id, MakeSample(kind, size));
            }
        }
    }
}

// Long runs make blocks whose position tree, and sometimes literal/length
// tree, has one symbol; a period of one byte under the window reaches the
// furthest distance; alternating kinds of data make blocks end early.
TEST(EncodeRoundTrip, UnusualInputsUnpack) {
    for (const MethodCase& m : kMethods) {
        if (!m.window) continue;
        std::vector<std::vector<uint8_t>> inputs;
        inputs.emplace_back(2 * 1024 * 1024, 0);
        const std::vector<uint8_t> period = MakeSample(Kind::Random, m.window - 1, 9);
        inputs.emplace_back();
        for (int i = 0; i < 5; ++i) inputs.back().insert(inputs.back().end(), period.begin(), period.end());
        inputs.emplace_back(300000);
        for (size_t i = 0; i < inputs.back().size(); ++i)
            inputs.back()[i] = (i * 2654435761u >> 13) & 1 ? 'a' : 'b';
        inputs.emplace_back();
        for (int i = 0; i < 12; ++i) {
            const auto part = MakeSample(kKinds[i % 3], 20000 + 7919 * i, i);
            inputs.back().insert(inputs.back().end(), part.begin(), part.end());
        }
        for (size_t i = 0; i < inputs.size(); ++i) {
            for (int level : kLevels) {
                SCOPED_TRACE(std::string(m.id, 5) + " input " + std::to_string(i) + " level " +
                             std::to_string(level));
                ExpectDecoderReadsBack(m.id, inputs[i], level);
            }
            if (LhasaAvailable()) ExpectPeerReadsBack(m.id, inputs[i]);
        }
    }
}

// Entries of a few hundred bytes to a few KiB, the most common files: their
// blocks have few codes, so the decoder builds small tables, and it decodes
// them up to their last byte without a check per code.
TEST(EncodeRoundTrip, SmallEntriesOfManySizesUnpack) {
    for (const char* method : {"-lh5-", "-lh7-"}) {
        for (Kind kind : kKinds) {
            for (size_t size = 4; size <= 4200; size += size < 1100 ? 37 : 331) {
                SCOPED_TRACE(std::string(method) + " " + KindName(kind) + " " + std::to_string(size));
                ExpectDecoderReadsBack(method, MakeSample(kind, size, size), lha::kDefaultEncodeLevel);
            }
            for (size_t size : {1023, 1024, 1025, 1030}) {
                SCOPED_TRACE(std::string(method) + " " + KindName(kind) + " " + std::to_string(size));
                ExpectDecoderReadsBack(method, MakeSample(kind, size), lha::kDefaultEncodeLevel);
            }
        }
    }
}

}  // namespace
}  // namespace encode_test
