// Lazy parsing: the match found at a position is held back one byte, and
// dropped for a literal when the next position has a longer one.
#include "lazy_parser.h"

namespace lha::enc {
namespace {

void PutLiteral(BlockWriter& block, uint8_t byte) {
    block.Literal(byte);
    if (block.count() == block.review_at()) block.Review();
}

void PutMatch(BlockWriter& block, int length, uint32_t distance) {
    block.Match(length, static_cast<int>(distance));
    if (block.count() == block.review_at()) block.Review();
}

}  // namespace

Status ParseLazy(const SearchTuning& tuning, MatchFinder& finder, BlockWriter& block, uint32_t start) {
    uint32_t pos = 0;
    if (!finder.Refill(pos, start + MatchFinder::kLookahead)) return Status::Io;
    for (; pos < start; ++pos) finder.Insert(pos);
    bool held = false;  // a literal or match starting at pos - 1 waits
    int held_len = 0;   // its match length (below kMinMatch: a literal)
    uint32_t held_dist = 0;
    for (;;) {
        if (!finder.Refill(pos)) return Status::Io;
        if (pos >= finder.end()) break;
        const uint8_t* data = finder.data();
        const uint32_t near3 = finder.Insert(pos).three;

        int len = 0;
        uint32_t dist = 0;
        if (held_len < tuning.max_lazy) {
            const int chain = held_len >= tuning.good_length ? tuning.max_chain >> 2 : tuning.max_chain;
            len = finder.Find(pos, near3, held_len, chain > 0 ? chain : 1, tuning.nice_length, &dist);
            if (len == kMinMatch && dist > static_cast<uint32_t>(tuning.far_three)) len = 0;
        }

        if (held && held_len >= kMinMatch && len <= held_len) {
            PutMatch(block, held_len, held_dist);
            const uint32_t stop = pos - 1 + static_cast<uint32_t>(held_len);
            for (uint32_t p = pos + 1; p < stop; ++p) finder.Insert(p);
            pos = stop;
            held = false;
            held_len = 0;
            continue;
        }
        if (held) PutLiteral(block, data[pos - 1]);
        held = true;
        held_len = len;
        held_dist = dist;
        ++pos;
    }
    if (held) {
        if (held_len >= kMinMatch)
            PutMatch(block, held_len, held_dist);
        else
            PutLiteral(block, finder.data()[pos - 1]);
    }
    return Status::Ok;
}

}  // namespace lha::enc
