// The quick parse: at each position the longest match in reach, held back
// one byte in case the next position has a longer one.
#pragma once

#include "../common/status.h"
#include "block_writer.h"
#include "match_finder.h"
#include "search_tuning.h"

namespace lha::enc {

// Feeds the whole input through `finder` into `block` (without the last Flush).
// The first `start` bytes are history: entered for matches, not coded.
Status ParseLazy(const SearchTuning& tuning, MatchFinder& finder, BlockWriter& block, uint32_t start = 0);

}  // namespace lha::enc
