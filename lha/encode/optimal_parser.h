// The thorough parse: for a stretch of input at a time, every match length
// the chains offer at every position is weighed by its expected bit price,
// and the cheapest path of literals and matches through the stretch is taken.
#pragma once

#include "../common/status.h"
#include "block_writer.h"
#include "match_finder.h"
#include "method_params.h"
#include "search_tuning.h"

namespace lha::enc {

// Feeds the whole input through `finder` into `block` (without the last Flush).
// The first `start` bytes are history: entered for matches, not coded.
Status ParseOptimal(const MethodParams& params, const SearchTuning& tuning, MatchFinder& finder,
                    BlockWriter& block, uint32_t start = 0);

}  // namespace lha::enc
