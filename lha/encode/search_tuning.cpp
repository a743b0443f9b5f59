// The level table: levels up to 6 parse lazily with growing chains, levels 7
// to 9 weigh every candidate by price, finding them in ever deeper trees.
#include "search_tuning.h"

#include "encode.h"

namespace lha::enc {
namespace {

constexpr SearchTuning kLevels[] = {
    // chain good nice lazy far-3 optimal tree chain-bytes
    {4, 4, 16, 4, 256, false, false, 4},       // 1
    {8, 4, 32, 8, 512, false, false, 4},       // 2
    {16, 8, 64, 16, 1024, false, false, 4},    // 3
    {24, 8, 96, 24, 1024, false, false, 4},    // 4
    {32, 16, 128, 32, 2048, false, false, 4},  // 5
    {64, 32, 256, 64, 2048, false, false, 4},  // 6
    {16, 32, 128, 0, 0, true, true, 4},        // 7
    {32, 64, 256, 0, 0, true, true, 4},        // 8
    {64, 128, 256, 0, 0, true, true, 4},       // 9
};

// Far matches cost the most bits in the longest history, and a lazy parse
// takes them too eagerly: there the default level weighs prices, on short
// chains (which are cheaper than trees at this little depth). The chains link
// positions that share six bytes, so that few steps reach the long matches;
// the newest three- and four-byte matches come from tables of their own.
// Inside matches of 22 bytes the search rests: that costs little in size for
// its time.
constexpr SearchTuning kLongHistoryDefault = {4, 22, 128, 0, 0, true, false, 6};

}  // namespace

SearchTuning TuningForLevel(int level, int dict_bits) {
    if (level < kMinEncodeLevel) level = kMinEncodeLevel;
    if (level > kMaxEncodeLevel) level = kMaxEncodeLevel;
    if (dict_bits >= 16 && level == kDefaultEncodeLevel) return kLongHistoryDefault;
    return kLevels[level - kMinEncodeLevel];
}

}  // namespace lha::enc
