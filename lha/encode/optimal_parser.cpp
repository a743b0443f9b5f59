// Per stretch: list the candidates of each position (one per length gained
// along the chain), run a shortest-path pass over positions with the prices
// the previous stretch taught, walk the path back, and emit it. The first
// stretch is solved twice, the second time with prices learnt from the first
// solution.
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
          first_(MakeScratch<uint32_t>(kStretchRoom + 1)),
          count_(MakeScratch<uint8_t>(kStretchRoom + 1)),
          coasting_(MakeScratch<uint8_t>(kStretchRoom + 1)),
          candidates_(MakeScratch<Candidate>(kCandidateRoom + kMaxPerPosition)),
          way_(MakeScratch<uint64_t>(kStretchRoom + 1)),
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
    void Emit(const uint8_t* data, int from, int n);
    // The candidates of a position, from the trees or the chains.
    int Search(uint32_t at, Candidate* out) {
        if (tuning_.tree)
            return finder_.TreeStep(at, tuning_.max_chain, tuning_.nice_length, out, kMaxPerPosition);
        const MatchFinder::Recent recent = finder_.Insert(at);
        return finder_.FindAll(at, recent, tuning_.max_chain, tuning_.nice_length, out, kMaxPerPosition);
    }
    // A position that is only entered, not searched.
    void Skip(uint32_t at) {
        if (tuning_.tree)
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
    ScratchPtr<uint32_t> first_;    // index of its first candidate
    ScratchPtr<uint8_t> count_;     // number of candidates
    ScratchPtr<uint8_t> coasting_;  // its one candidate continues a long match
    ScratchPtr<Candidate> candidates_;
    ScratchPtr<uint64_t> way_;  // the cheapest way to reach it (Way)
    ScratchPtr<Step> path_;
};

// Each position's cheapest way so far is one 64-bit word: the price in the
// high half, then where its last step began and the step's distance (0 for
// a literal). A smaller word is a cheaper way, and of equally cheap ways the
// one whose step began first, which is the way a scan in position order
// meets first: so one branch-free minimum per length keeps the choice a
// strict "cheaper than" comparison would make.
namespace {
constexpr uint64_t Way(uint32_t price, int from, uint16_t distance) {
    return uint64_t{price} << 32 | static_cast<uint64_t>(from) << 16 | distance;
}
}  // namespace

void OptimalParser::Solve(const uint8_t* data, int n) {
    // Local restrict pointers: the stores into the ways cannot alias the
    // prices and candidates, so those stay in registers.
    uint64_t* __restrict way = way_.get();
    const uint32_t* __restrict first = first_.get();
    const uint8_t* __restrict count = count_.get();
    const uint8_t* __restrict coasting = coasting_.get();
    const Candidate* __restrict candidates = candidates_.get();
    const uint32_t* __restrict length_price = prices_.LengthPrices();

    way[0] = 0;
    for (int k = 1; k <= n; ++k) way[k] = ~uint64_t{0};
    for (int k = 0; k < n; ++k) {
        const uint32_t here = static_cast<uint32_t>(way[k] >> 32);
        const uint64_t lit = Way(here + prices_.Literal(data[k]), k, 0);
        way[k + 1] = lit < way[k + 1] ? lit : way[k + 1];  // a select, not a branch
        const Candidate* c = candidates + first[k];
        const int room = n - k;
        if (coasting[k]) {
            // Shorter lengths of this match were weighed where it began.
            const int l = c[0].length <= room ? c[0].length : room;
            const uint64_t t =
                Way(here + prices_.Distance(c[0].distance) + length_price[l], k, c[0].distance);
            way[k + l] = t < way[k + l] ? t : way[k + l];
            continue;
        }
        int shorter = kMinMatch - 1;
        const int candidates_here = count[k];
        for (int j = 0; j < candidates_here; ++j) {
            const int longest = c[j].length <= room ? c[j].length : room;
            const uint16_t dist = c[j].distance;
            const uint32_t base = here + prices_.Distance(dist);
            const uint64_t from = Way(0, k, dist);
            uint64_t* __restrict target = way + k;
            for (int l = shorter + 1; l <= longest; ++l) {
                const uint64_t t = (uint64_t{base + length_price[l]} << 32) | from;
                target[l] = t < target[l] ? t : target[l];
            }
            if (longest > shorter) shorter = longest;
        }
    }
}

int OptimalParser::TracePath(int n) {
    int at = n;
    int slot = n;
    while (at > 0) {
        const uint64_t w = way_[at];
        const int from = static_cast<int>((w >> 16) & 0xFFFF);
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

Status OptimalParser::Run(uint32_t start) {
    uint32_t pos = 0;
    if (!finder_.Refill(pos, start + MatchFinder::kLookahead)) return Status::Io;
    for (; pos < start; ++pos) Skip(pos);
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

        // Candidates of each position, until the stretch or the room ends.
        // Inside a long match the chains are not walked: the match itself,
        // one byte shorter each step, stands for them ("coasting").
        int n = 0;
        uint32_t used = 0;
        int coast_until = 0;
        int coast_end = 0;  // where that long match ends
        uint16_t coast_dist = 0;
        for (int i = 0; i < limit; ++i) {
            finder_.PrefetchHeads(pos + static_cast<uint32_t>(i) + 2 * kPrefetchAhead);
            finder_.PrefetchChain(pos + static_cast<uint32_t>(i) + kPrefetchAhead);
            first_[i] = used;
            int k;
            if (i < coast_until) {
                Skip(pos + static_cast<uint32_t>(i));
                candidates_[used] = Candidate{static_cast<uint16_t>(coast_end - i), coast_dist};
                k = 1;
                coasting_[i] = 1;
            } else {
                k = Search(pos + static_cast<uint32_t>(i), candidates_.get() + used);
                coasting_[i] = 0;
                if (k > 0 && candidates_[used + k - 1].length >= tuning_.good_length) {
                    coast_end = i + candidates_[used + k - 1].length;
                    coast_until = coast_end - kMinMatch;
                    coast_dist = candidates_[used + k - 1].distance;
                }
            }
            count_[i] = static_cast<uint8_t>(k);
            used += static_cast<uint32_t>(k);
            n = i + 1;
            if (used + kMaxPerPosition > static_cast<uint32_t>(kCandidateRoom)) break;
        }
        // A stretch ending inside a long match would cut it: end it where
        // the match ends instead, when that is still in the buffer.
        if (coast_end > n && coast_end <= static_cast<int>(end - pos)) {
            for (int i = n; i < coast_end; ++i) {
                Skip(pos + static_cast<uint32_t>(i));
                first_[i] = used;
                count_[i] = 0;
                coasting_[i] = 0;
            }
            n = coast_end;
        }

        const int passes = first_stretch ? 2 : 1;
        int from = n;
        for (int pass = 0; pass < passes; ++pass) {
            Solve(data, n);
            from = TracePath(n);
            uint32_t c_freq[kLiteralLengthCodes] = {};
            uint32_t p_freq[kMaxPositionCodes] = {};
            CountPath(data, from, n, c_freq, p_freq);
            prices_.Learn(c_freq, p_freq);
        }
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
