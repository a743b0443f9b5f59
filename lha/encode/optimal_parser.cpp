// Per stretch: list the candidates of each position (one per length gained
// along the chain), run a shortest-path pass over positions with the prices
// the previous stretch taught, walk the path back, and emit it. The first
// stretch has no previous one: a greedy parse of its candidates (the longest
// at each position) teaches the prices it is solved with.
#include "optimal_parser.h"

#include "price_model.h"

#include <cstring>
#include <memory>

namespace lha::enc {
namespace {

constexpr int kStretch = 1 << 14;
constexpr int kStretchRoom = kStretch + kMaxMatch;  // a stretch may run on to finish a match
constexpr int kMaxPerPosition = 24;
constexpr uint32_t kPrefetchAhead = 8;  // positions: about the latency of a fetch from memory
constexpr int kCandidateRoom = kStretch * 4;
constexpr int kLaneSlack = 3;  // a group of four lengths may reach past the last
static_assert(kLaneSlack <= PriceModel::kLengthSlack, "the length prices must have the same room");
static_assert(kStretchRoom < (1 << 16), "a step's start must fit 16 bits");

using Candidate = MatchFinder::Candidate;

class OptimalParser {
public:
    OptimalParser(const MethodParams& params, const SearchTuning& tuning, MatchFinder& finder,
                  BlockWriter& block)
        : params_(params),
          tuning_(tuning),
          finder_(finder),
          block_(block),
          prices_(params.position_codes),
          count_(MakeScratch<uint8_t>(kStretchRoom + 1)),
          coasting_(MakeScratch<uint8_t>(kStretchRoom + 1)),
          candidates_(MakeScratch<Candidate>(kCandidateRoom + kMaxPerPosition)),
          price_(MakeScratch<int32_t>(kStretchRoom + 1 + kLaneSlack)),
          step_(MakeScratch<uint32_t>(kStretchRoom + 1 + kLaneSlack)),
          path_(MakeScratch<Step>(kStretchRoom + 1)) {}

    Status Run(uint32_t start);

private:
    struct Step {
        uint16_t length;  // 1: a literal
        uint16_t distance;
    };

    void Solve(const uint8_t* data, int n);
    int TracePath(int n);  // fills path_ back to front; returns the first index used
    void CountPath(const uint8_t* data, int from, int n, uint32_t* c_freq, uint32_t* p_freq) const;
    // Counts the symbols of a greedy parse of the first n positions: the
    // longest candidate where there is one, else a literal.
    void CountGreedy(const uint8_t* data, int n, uint32_t* c_freq, uint32_t* p_freq) const;
    void Emit(const uint8_t* data, int from, int n);
    // Lists the candidates of the stretch from pos (at most `limit`
    // positions; `avail` bytes are in the buffer); returns its length. One
    // loop per form of the finder, so that each keeps its state in registers.
    template <bool kTree>
    int Collect(uint32_t pos, int limit, int avail);
    // The candidates of a position, from the trees or the chains.
    template <bool kTree>
    int Search(uint32_t at, Candidate* out) {
        if (kTree) return finder_.TreeStep(at, tuning_.max_chain, tuning_.nice_length, out, kMaxPerPosition);
        const MatchFinder::Recent recent = finder_.Insert(at);
        return finder_.FindAll(at, recent, tuning_.max_chain, tuning_.nice_length, out, kMaxPerPosition);
    }
    // A position that is only entered, not searched.
    template <bool kTree>
    void Skip(uint32_t at) {
        if (kTree)
            finder_.TreeStep(at, tuning_.max_chain, tuning_.nice_length, nullptr, 0);
        else
            finder_.Insert(at);
    }
    void PutMatch(int length, uint32_t distance) {
        block_.Match(length, static_cast<int>(distance));
        if (block_.count() == block_.review_at()) block_.Review();
    }
    void PutLiteral(uint8_t byte) {
        block_.Literal(byte);
        if (block_.count() == block_.review_at()) block_.Review();
    }

    const MethodParams params_;
    const SearchTuning tuning_;
    MatchFinder& finder_;
    BlockWriter& block_;
    PriceModel prices_;

    // Per position of the stretch; every entry is written before it is read.
    ScratchPtr<uint8_t> count_;     // number of candidates
    ScratchPtr<uint8_t> coasting_;  // its one candidate continues a long match
    ScratchPtr<Candidate> candidates_;
    // The cheapest way to reach it: its price and its last step (Solve);
    // lengths are weighed four at a time, so a few more entries follow.
    ScratchPtr<int32_t> price_;
    ScratchPtr<uint32_t> step_;
    ScratchPtr<Step> path_;
};

// Each position's cheapest way so far is its price and, beside it, a word
// with where its last step began and the step's distance (0 for a literal).
// Positions are scanned in order and a way is replaced only by a strictly
// cheaper one, so of equally cheap ways the one whose step began first
// stays. Within one position no two steps reach the same place (each length
// belongs to one candidate), so the lengths of a match are weighed four at a
// time, branch-free.
namespace {
using Lanes = int32_t __attribute__((vector_size(16)));

Lanes LoadLanes(const void* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void StoreLanes(void* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}
constexpr int32_t kUnreached = INT32_MAX;
// Selects, not branches: which way is cheaper is hard to foresee.
inline void TakeIfCheaper(int32_t* price, uint32_t* step, int32_t new_price, uint32_t new_step) {
    const int32_t old_price = *price;
    const uint32_t old_step = *step;
    const bool cheaper = new_price < old_price;
    *price = cheaper ? new_price : old_price;
    *step = cheaper ? new_step : old_step;
}
constexpr uint32_t StepWord(int from, uint16_t distance) {
    return static_cast<uint32_t>(from) << 16 | distance;
}
}  // namespace

void OptimalParser::Solve(const uint8_t* data, int n) {
    // Local restrict pointers: the stores into the ways cannot alias the
    // prices and candidates, so those stay in registers.
    int32_t* __restrict price = price_.get();
    uint32_t* __restrict step = step_.get();
    const uint8_t* __restrict count = count_.get();
    const uint8_t* __restrict coasting = coasting_.get();
    const Candidate* __restrict candidates = candidates_.get();
    const int32_t* __restrict length_price = prices_.LengthPrices();

    price[0] = 0;
    for (int k = 1; k <= n + kLaneSlack; ++k) price[k] = kUnreached;
    for (int k = 0; k < n; ++k) {
        const int32_t here = price[k];
        const int32_t lit = here + prices_.Literal(data[k]);
        TakeIfCheaper(price + k + 1, step + k + 1, lit, StepWord(k, 0));
        // The candidates of the positions lie one after the other.
        const Candidate* c = candidates;
        candidates += count[k];
        const int room = n - k;
        if (coasting[k]) {
            // Shorter lengths of this match were weighed where it began. (A
            // solution of part of a stretch may cut the match short.)
            const int l = c[0].length <= room ? c[0].length : room;
            if (l < kMinMatch) continue;
            const int32_t t = here + prices_.Distance(c[0].distance) + length_price[l];
            TakeIfCheaper(price + k + l, step + k + l, t, StepWord(k, c[0].distance));
            continue;
        }
        int shorter = kMinMatch - 1;
        const int candidates_here = count[k];
        int32_t* __restrict target_price = price + k;
        uint32_t* __restrict target_step = step + k;
        for (int j = 0; j < candidates_here; ++j) {
            const int longest = c[j].length <= room ? c[j].length : room;
            if (longest <= shorter) continue;
            const uint16_t dist = c[j].distance;
            const Lanes base = Lanes{} + (here + prices_.Distance(dist));
            const Lanes word = Lanes{} + static_cast<int32_t>(StepWord(k, dist));
            const Lanes last = Lanes{} + longest;
            Lanes length = Lanes{0, 1, 2, 3} + (shorter + 1);
            for (int l = shorter + 1; l <= longest; l += 4) {
                const Lanes t = LoadLanes(length_price + l) + base;
                const Lanes old = LoadLanes(target_price + l);
                const Lanes take = (t < old) & (length <= last);
                StoreLanes(target_price + l, (t & take) | (old & ~take));
                const Lanes old_step = LoadLanes(target_step + l);
                StoreLanes(target_step + l, (word & take) | (old_step & ~take));
                length += 4;
            }
            shorter = longest;
        }
    }
}

int OptimalParser::TracePath(int n) {
    int at = n;
    int slot = n;
    while (at > 0) {
        const uint32_t w = step_[at];
        const int from = static_cast<int>(w >> 16);
        const uint16_t l = static_cast<uint16_t>(at - from);
        path_[--slot] = Step{l, l == 1 ? uint16_t{0} : static_cast<uint16_t>(w & 0xFFFF)};
        at = from;
    }
    return slot;
}

void OptimalParser::CountPath(const uint8_t* data, int from, int n, uint32_t* c_freq,
                              uint32_t* p_freq) const {
    int k = 0;
    for (int s = from; s < n; ++s) {
        const Step st = path_[s];
        if (st.length == 1) {
            ++c_freq[data[k]];
        } else {
            ++c_freq[256 + st.length - kMinMatch];
            ++p_freq[BlockWriter::PositionCode(st.distance - 1u)];
        }
        k += st.length;
    }
}

void OptimalParser::CountGreedy(const uint8_t* data, int n, uint32_t* c_freq, uint32_t* p_freq) const {
    const uint8_t* count = count_.get();
    const Candidate* cands = candidates_.get();
    int k = 0;
    int used = 0;  // candidates of the positions before k
    while (k < n) {
        int length = 1;
        uint16_t dist = 0;
        if (count[k] > 0) {
            const Candidate c = cands[used + count[k] - 1];
            length = c.length <= n - k ? c.length : n - k;
            dist = c.distance;
        }
        if (length < kMinMatch) {
            ++c_freq[data[k]];
            used += count[k];
            ++k;
            continue;
        }
        ++c_freq[256 + length - kMinMatch];
        ++p_freq[BlockWriter::PositionCode(dist - 1u)];
        for (int e = k + length; k < e; ++k) used += count[k];
    }
}

void OptimalParser::Emit(const uint8_t* data, int from, int n) {
    int k = 0;
    for (int s = from; s < n; ++s) {
        const Step st = path_[s];
        if (st.length == 1)
            PutLiteral(data[k]);
        else
            PutMatch(st.length, st.distance);
        k += st.length;
    }
}

// Candidates of each position, until the stretch or the room ends. Inside a
// long match the chains are not walked: the match itself, one byte shorter
// each step, stands for them ("coasting").
template <bool kTree>
int OptimalParser::Collect(uint32_t pos, int limit, int avail) {
    uint8_t* __restrict count = count_.get();
    uint8_t* __restrict coasting = coasting_.get();
    Candidate* __restrict candidates = candidates_.get();
    const int good_length = tuning_.good_length;
    int n = 0;
    uint32_t used = 0;
    int coast_until = 0;
    int coast_end = 0;  // where that long match ends
    uint16_t coast_dist = 0;
    for (int i = 0; i < limit; ++i) {
        finder_.PrefetchHeads(pos + static_cast<uint32_t>(i) + 2 * kPrefetchAhead);
        finder_.PrefetchChain(pos + static_cast<uint32_t>(i) + kPrefetchAhead);
        if (!kTree) finder_.PrefetchOlder(pos + static_cast<uint32_t>(i) + kPrefetchAhead / 2);
        int k;
        if (i < coast_until) {
            Skip<kTree>(pos + static_cast<uint32_t>(i));
            candidates[used] = Candidate{static_cast<uint16_t>(coast_end - i), coast_dist};
            k = 1;
            coasting[i] = 1;
        } else {
            k = Search<kTree>(pos + static_cast<uint32_t>(i), candidates + used);
            coasting[i] = 0;
            if (k > 0 && candidates[used + k - 1].length >= good_length) {
                coast_end = i + candidates[used + k - 1].length;
                coast_until = coast_end - kMinMatch;
                coast_dist = candidates[used + k - 1].distance;
            }
        }
        count[i] = static_cast<uint8_t>(k);
        used += static_cast<uint32_t>(k);
        n = i + 1;
        if (used + kMaxPerPosition > static_cast<uint32_t>(kCandidateRoom)) break;
    }
    // A stretch ending inside a long match would cut it: end it where
    // the match ends instead, when that is still in the buffer.
    if (coast_end > n && coast_end <= avail) {
        for (int i = n; i < coast_end; ++i) {
            Skip<kTree>(pos + static_cast<uint32_t>(i));
            count[i] = 0;
            coasting[i] = 0;
        }
        n = coast_end;
    }
    return n;
}

Status OptimalParser::Run(uint32_t start) {
    uint32_t pos = 0;
    if (!finder_.Refill(pos, start + MatchFinder::kLookahead)) return Status::Io;
    for (; pos < start; ++pos) {
        if (tuning_.tree)
            Skip<true>(pos);
        else
            Skip<false>(pos);
    }
    bool first_stretch = true;
    for (;;) {
        // Room for the stretch, a match running on past it, and a full match
        // length after each of its positions.
        if (!finder_.Refill(pos, kStretchRoom + MatchFinder::kLookahead)) return Status::Io;
        const uint32_t end = finder_.end();
        if (pos >= end) break;
        const uint8_t* data = finder_.data() + pos;
        const int limit =
            end - pos < static_cast<uint32_t>(kStretch) ? static_cast<int>(end - pos) : kStretch;

        const int n = tuning_.tree ? Collect<true>(pos, limit, static_cast<int>(end - pos))
                                   : Collect<false>(pos, limit, static_cast<int>(end - pos));

        // The first stretch has no path before it to learn prices from: it
        // learns them from a greedy parse of its own candidates instead.
        uint32_t c_freq[kLiteralLengthCodes] = {};
        uint32_t p_freq[kMaxPositionCodes] = {};
        if (first_stretch) {
            CountGreedy(data, n, c_freq, p_freq);
            prices_.Learn(c_freq, p_freq);
            std::memset(c_freq, 0, sizeof c_freq);
            std::memset(p_freq, 0, sizeof p_freq);
        }
        Solve(data, n);
        const int from = TracePath(n);
        CountPath(data, from, n, c_freq, p_freq);
        prices_.Learn(c_freq, p_freq);
        Emit(data, from, n);
        pos += static_cast<uint32_t>(n);
        first_stretch = false;
    }
    return Status::Ok;
}

}  // namespace

Status ParseOptimal(const MethodParams& params, const SearchTuning& tuning, MatchFinder& finder,
                    BlockWriter& block, uint32_t start) {
    auto parser = std::make_unique<OptimalParser>(params, tuning, finder, block);
    return parser->Run(start);
}

}  // namespace lha::enc
