// The chains of the match finder, narrow (four bytes) and wide (six bytes and
// a table of the newest four-byte match): a match planted in noise is offered
// at its length and distance whatever its length, near or far.
#include "sample_data.h"

#include "../../../lha/common/memory_stream.h"
#include "../../../lha/encode/match_finder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace encode_test {
namespace {

using lha::enc::MatchFinder;

struct Planted {
    int length;
    uint32_t distance;
    uint32_t nearer_three;  // when not 0: a three-byte match this near as well
};

constexpr Planted kPlanted[] = {
    {3, 40, 0},     {4, 70, 0},      {5, 300, 0}, {6, 5000, 0}, {7, 12, 0},
    {40, 30000, 0}, {200, 65534, 0}, {4, 200, 7}, {5, 300, 10}, {6, 2000, 9},
};

constexpr uint32_t kAt = 66000;  // where each match is planted

// Noise with `p.length` bytes at kAt copied from p.distance before, and the
// byte after them different; and with the first three of them again nearer.
std::vector<uint8_t> WithPlanted(const Planted& p) {
    std::vector<uint8_t> data = MakeSample(Kind::Random, kAt + 1000, 3);
    for (int i = 0; i < p.length; ++i) data[kAt + i] = data[kAt - p.distance + i];
    data[kAt + p.length] = static_cast<uint8_t>(data[kAt - p.distance + p.length] ^ 0x55);
    if (p.nearer_three) {
        uint8_t* near = &data[kAt - p.nearer_three];
        for (int i = 0; i < 3; ++i) near[i] = data[kAt + i];
        near[3] = static_cast<uint8_t>(data[kAt + 3] ^ 0x55);
    }
    return data;
}

TEST(MatchFinder, ChainsOfferPlantedMatchesOfEveryLength) {
    for (int chain_bytes : {4, 6}) {
        for (const Planted& p : kPlanted) {
            SCOPED_TRACE("chain bytes " + std::to_string(chain_bytes) + ", length " +
                         std::to_string(p.length) + " at distance " + std::to_string(p.distance));
            const std::vector<uint8_t> data = WithPlanted(p);
            lha::MemorySource in(data.data(), data.size());
            MatchFinder finder(16, false, chain_bytes, in);
            uint32_t pos = 0;
            ASSERT_TRUE(finder.Refill(pos, MatchFinder::kMaxAhead));
            ASSERT_EQ(finder.end(), data.size());
            for (uint32_t at = 0; at < kAt; ++at) finder.Insert(at);
            const MatchFinder::Recent recent = finder.Insert(kAt);
            MatchFinder::Candidate out[24];
            const int n = finder.FindAll(kAt, recent, 4, 256, out, 24);
            bool found = false;
            for (int i = 0; i < n; ++i) {
                EXPECT_TRUE(i == 0 || out[i].length > out[i - 1].length) << "lengths must grow";
                found = found || (out[i].length == p.length && out[i].distance == p.distance);
            }
            EXPECT_TRUE(found) << n << " candidates, the longest " << (n ? out[n - 1].length : 0);
        }
    }
}

// A block of noise over and over, each time with other bytes here and there,
// read through a buffer that slides several times: the chains are walked to
// their full length, three periods back, and right after a slide the last
// links lead out of the buffer. Each candidate offered must be a real match
// inside the history, and the repeats must be found.
TEST(MatchFinder, ChainsStayInsideTheBufferAfterItSlides) {
    for (int dict_bits : {13, 16}) {
        const size_t period = dict_bits == 13 ? 2500 : 20000;  // three periods fit the history
        const std::vector<uint8_t> block = MakeSample(Kind::Random, period, 7);
        const std::vector<uint8_t> noise = MakeSample(Kind::Random, size_t{3} << 20, 8);
        std::vector<uint8_t> data;
        while (data.size() < noise.size()) data.insert(data.end(), block.begin(), block.end());
        data.resize(noise.size());
        for (size_t i = 0; i < data.size(); i += 50) data[i] = noise[i];
        for (int chain_bytes : {4, 6}) {
            SCOPED_TRACE("history bits " + std::to_string(dict_bits) + ", chain bytes " +
                         std::to_string(chain_bytes));
            lha::MemorySource in(data.data(), data.size());
            MatchFinder finder(dict_bits, false, chain_bytes, in);
            const uint32_t max_distance = (1u << dict_bits) - 1;
            uint64_t done = 0, repeats = 0;
            uint32_t pos = 0;
            for (;;) {
                ASSERT_TRUE(finder.Refill(pos));
                if (pos >= finder.end()) break;
                const MatchFinder::Recent recent = finder.Insert(pos);
                MatchFinder::Candidate out[24];
                const int n = finder.FindAll(pos, recent, 4, 256, out, 24);
                const uint8_t* here = finder.data() + pos;
                for (int i = 0; i < n; ++i) {
                    ASSERT_GE(out[i].distance, 1u);
                    ASSERT_LE(out[i].distance, max_distance);
                    ASSERT_LE(out[i].distance, pos);
                    ASSERT_LE(out[i].length, finder.end() - pos);
                    ASSERT_EQ(std::memcmp(here, here - out[i].distance, out[i].length), 0)
                        << "at " << done << ", distance " << out[i].distance;
                }
                if (n > 0 && out[n - 1].distance % period == 0) ++repeats;
                ++done;
                ++pos;
            }
            EXPECT_EQ(done, data.size());
            EXPECT_GT(repeats, done * 3 / 4);
        }
    }
}

}  // namespace
}  // namespace encode_test
