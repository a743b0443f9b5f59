// The history window and its hash chains: input is read into one buffer in
// large pieces, and every position is linked to the previous position whose
// first four bytes hash the same, so matches are found by walking a chain.
// Three-byte matches come from a second table that only remembers the
// newest position of each three-byte hash: the nearest is the one worth its bits.
// Wide chains link positions by their first six bytes instead: a chain then
// holds fewer short matches, so a few steps reach the long ones, and a third
// table gives the newest four-byte match.
#pragma once

#include "../common/stream.h"
#include "method_params.h"
#include "scratch_memory.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace lha::enc {

class MatchFinder {
public:
    // Bytes kept ahead of the coding position while input remains: a longest
    // match and the hashes of its positions.
    static constexpr uint32_t kLookahead = kMaxMatch + 8;

    // With `tree` the positions are kept in binary trees instead of chains
    // (for TreeStep); otherwise in chains (for Insert, Find and FindAll),
    // linked by their first `chain_bytes` bytes: 4, or 6 (wide chains).
    MatchFinder(int dict_bits, bool tree, int chain_bytes, Source& in);

    // Makes sure `ahead` bytes (at least kLookahead, at most kMaxAhead) follow
    // `pos` unless the input has ended, sliding the buffer (which moves `pos`)
    // when it is full. False when the source fails.
    bool Refill(uint32_t& pos, uint32_t ahead = kLookahead) {
        if (eof_ || end_ - pos >= ahead) return true;
        return ReadMore(pos, ahead);
    }
    static constexpr uint32_t kMaxAhead = 1u << 17;

    uint32_t end() const { return end_; }
    const uint8_t* data() const { return buf_.get(); }
    uint64_t bytes_read() const { return bytes_read_; }

    // Asks the processor to fetch the hash heads of pos (a few positions
    // ahead of the one being searched), so that Insert finds them cached.
    void PrefetchHeads(uint32_t pos) const {
        if (pos + 4 > end_) return;
        const uint8_t* p = buf_.get() + pos;
        const uint32_t v = Load32(p);
        __builtin_prefetch(&head_[ChainHash(p)]);
        __builtin_prefetch(&head3_[Hash3(v)]);
        if (wide_) __builtin_prefetch(&head4_[Hash4(v)]);
    }

    // The same one step on (nearer to pos): fetches the newest candidate of
    // pos's chain and its link, from the heads fetched before.
    void PrefetchChain(uint32_t pos) const {
        if (pos + 4 > end_) return;
        const uint32_t cand = head_[ChainHash(buf_.get() + pos)];
        __builtin_prefetch(buf_.get() + cand);
        __builtin_prefetch(&prev_[(tree_ ? 2 : 1) * (cand & prev_mask_)]);
    }

    // Chains only, nearer still: the candidate after the newest (whose link
    // the step before fetched), and its link.
    void PrefetchOlder(uint32_t pos) const {
        if (pos + 4 > end_) return;
        const uint32_t newest = head_[ChainHash(buf_.get() + pos)];
        if (newest == 0) return;  // an empty chain (its link is not written yet)
        const uint32_t cand = Older(newest);
        __builtin_prefetch(buf_.get() + cand);
        __builtin_prefetch(&prev_[cand & prev_mask_]);
    }

    // The newest earlier positions whose first three and first four bytes
    // hash like those of a position (0: none; `four` only with wide chains).
    struct Recent {
        uint32_t three;
        uint32_t four;
    };

    // Links pos into its chain; returns its Recent, for Find (the three) or
    // FindAll at pos.
    Recent Insert(uint32_t pos) {
        const uint8_t* p = buf_.get() + pos;
        const uint32_t v = Load32(p);
        const uint32_t h3 = Hash3(v);
        Recent recent{head3_[h3], 0};
        head3_[h3] = pos;
        if (wide_) {
            const uint32_t h4 = Hash4(v);
            recent.four = head4_[h4];
            head4_[h4] = pos;
        }
        const uint32_t h = ChainHash(p);
        prev_[pos & prev_mask_] = head_[h];
        head_[h] = pos;
        return recent;
    }

    // Looks at `near3` (from Insert) and walks the chain of pos for at most
    // max_chain candidates; returns the length of the longest match longer
    // than better_than (0 when none) and its distance in *distance. Stops
    // early at a match of nice_length. The nearest of equally long matches wins.
    int Find(uint32_t pos, uint32_t near3, int better_than, int max_chain, int nice_length,
             uint32_t* distance) const {
        const uint8_t* base = buf_.get();
        const uint8_t* scan = base + pos;
        const uint32_t avail = end_ - pos;
        const int max_len = avail < static_cast<uint32_t>(kMaxMatch) ? static_cast<int>(avail) : kMaxMatch;
        int best = better_than < kMinMatch - 1 ? kMinMatch - 1 : better_than;
        if (best >= max_len) return 0;
        if (nice_length > max_len) nice_length = max_len;
        const uint32_t limit = pos > max_distance_ ? pos - max_distance_ : 0;
        int found = 0;
        if (best < kMinMatch && near3 > limit) {
            const uint8_t* m = base + near3;
            if (Load16(m) == Load16(scan) && m[2] == scan[2]) {
                best = found = 3 + CommonLength(scan + 3, m + 3, max_len - 3);
                *distance = pos - near3;
                if (best >= nice_length) return found;
            }
        }
        const uint16_t head2 = Load16(scan);
        uint16_t tail2 = Load16(scan + best - 1);
        uint32_t cand = Older(pos);
        while (cand > limit) {
            const uint8_t* m = base + cand;
            const uint32_t next = Older(cand);  // overlaps the loads, as in FindAll
            __builtin_prefetch(base + next);
            if (Load16(m + best - 1) == tail2 && Load16(m) == head2) {
                const int len = 2 + CommonLength(scan + 2, m + 2, max_len - 2);
                if (len > best) {
                    best = found = len;
                    *distance = pos - cand;
                    if (len >= nice_length) break;
                    tail2 = Load16(scan + best - 1);
                }
            }
            if (--max_chain <= 0) break;
            cand = next;
        }
        return found;
    }

    struct Candidate {
        uint16_t length;
        uint16_t distance;
    };

    // Like Find, but lists every improvement in length met on the chain, in
    // increasing length (each at the nearest distance that reaches it), at
    // most max_out of them, after those of the Recent positions. Returns how many.
    int FindAll(uint32_t pos, Recent recent, int max_chain, int nice_length, Candidate* out,
                int max_out) const {
        const uint32_t near3 = recent.three;
        const uint8_t* base = buf_.get();
        const uint8_t* scan = base + pos;
        const uint32_t avail = end_ - pos;
        const int max_len = avail < static_cast<uint32_t>(kMaxMatch) ? static_cast<int>(avail) : kMaxMatch;
        if (max_len < kMinMatch) return 0;
        if (nice_length > max_len) nice_length = max_len;
        const uint32_t limit = pos > max_distance_ ? pos - max_distance_ : 0;
        const uint16_t head2 = Load16(scan);
        int best = kMinMatch - 1;
        int n = 0;
        // The tests of each candidate are combined without branches (they are
        // hard to foresee); every position of the buffer is readable.
        const uint8_t* m3 = base + near3;
        if ((near3 > limit) & (Load16(m3) == head2) & (m3[2] == scan[2])) {
            best = 3 + CommonLength(scan + 3, m3 + 3, max_len - 3);
            out[n++] = Candidate{static_cast<uint16_t>(best), static_cast<uint16_t>(pos - near3)};
            if (best >= nice_length) return n;
        }
        // A wide chain may skip the newest four- and five-byte matches.
        const uint8_t* m4 = base + recent.four;
        if ((recent.four > limit) & (recent.four != near3) & (max_len >= 4) & (Load32(m4) == Load32(scan))) {
            const int len = 4 + CommonLength(scan + 4, m4 + 4, max_len - 4);
            if (len > best) {
                best = len;
                out[n++] = Candidate{static_cast<uint16_t>(best), static_cast<uint16_t>(pos - recent.four)};
                if (best >= nice_length) return n;
            }
        }
        uint16_t tail2 = Load16(scan + best - 1);
        uint32_t cand = Older(pos);
        while (cand > limit) {
            const uint8_t* m = base + cand;
            // The next link is fetched before this candidate's bytes are
            // compared, so the two loads from memory overlap.
            const uint32_t next = Older(cand);
            __builtin_prefetch(base + next);
            if ((Load16(m + best - 1) == tail2) & (Load16(m) == head2)) {
                const int len = 2 + CommonLength(scan + 2, m + 2, max_len - 2);
                if (len > best) {
                    best = len;
                    out[n].length = static_cast<uint16_t>(len);
                    out[n].distance = static_cast<uint16_t>(pos - cand);
                    if (++n == max_out || len >= nice_length) break;
                    tail2 = Load16(scan + best - 1);
                }
            }
            if (--max_chain <= 0) break;
            cand = next;
        }
        return n;
    }

    // Tree form: each four-byte hash roots a binary tree of earlier positions
    // ordered by the bytes that follow them, newest at the root. TreeStep puts
    // pos at the root, splitting the old tree around it on the way down (at
    // most max_depth nodes), and lists in `out` (when given, at most max_out)
    // each improvement in length met there, after the newest three-byte match.
    // Returns how many. Every position must go through TreeStep in order.
    int TreeStep(uint32_t pos, int max_depth, int nice_length, Candidate* out, int max_out) {
        const uint8_t* base = buf_.get();
        const uint8_t* scan = base + pos;
        uint32_t v;
        std::memcpy(&v, scan, 4);
        const uint32_t h4 = (v * 0x9E3779B1u) >> hash_shift_;
        const uint32_t h3 = ((v & 0xFFFFFFu) * 0x9E3779B1u) >> hash3_shift_;
        const uint32_t near3 = head3_[h3];
        head3_[h3] = pos;
        const uint32_t avail = end_ - pos;
        const int max_len = avail < static_cast<uint32_t>(kMaxMatch) ? static_cast<int>(avail) : kMaxMatch;
        const uint32_t limit = pos > max_distance_ ? pos - max_distance_ : 0;
        int n = 0;
        int best = kMinMatch - 1;
        if (out && max_len >= kMinMatch && near3 > limit) {
            const uint8_t* m = base + near3;
            if (Load16(m) == Load16(scan) && m[2] == scan[2]) {
                best = 3 + CommonLength(scan + 3, m + 3, max_len - 3);
                out[n++] = Candidate{static_cast<uint16_t>(best), static_cast<uint16_t>(pos - near3)};
            }
        }
        if (max_len < 4) return n;
        // The trees stay ordered only if every position in them was compared
        // over a full match length at the same nice length: one whose input
        // ends sooner (the last bytes) is looked up but not entered.
        const bool enter = max_len == kMaxMatch;
        if (nice_length > max_len) nice_length = max_len;
        uint32_t node = head_[h4];
        uint32_t dummy[2];
        uint32_t* smaller =
            enter ? &prev_[2 * (pos & prev_mask_)] : &dummy[0];  // next node below pos goes here
        uint32_t* larger = smaller + 1;
        if (enter) head_[h4] = pos;
        int smaller_len = 0, larger_len = 0;  // bytes shared with every node on each side
        while (node > limit) {
            const uint8_t* m = base + node;
            uint32_t* kids = &prev_[2 * (node & prev_mask_)];
            int len = smaller_len < larger_len ? smaller_len : larger_len;
            if (m[len] == scan[len]) {
                len += 1 + CommonLength(scan + len + 1, m + len + 1, max_len - len - 1);
                if (len > best) {
                    best = len;
                    if (out && n < max_out)
                        out[n++] = Candidate{static_cast<uint16_t>(len), static_cast<uint16_t>(pos - node)};
                }
                if (len >= nice_length) {
                    // Alike as far as we compare: node's subtrees become pos's.
                    if (enter) {
                        *smaller = kids[0];
                        *larger = kids[1];
                    }
                    return n;
                }
            }
            // len < nice_length <= max_len, so both bytes here are real.
            if (m[len] < scan[len]) {
                if (enter) {
                    *smaller = node;
                    smaller = kids + 1;
                }
                node = kids[1];
                smaller_len = len;
            } else {
                if (enter) {
                    *larger = node;
                    larger = kids;
                }
                node = kids[0];
                larger_len = len;
            }
            if (--max_depth <= 0) break;
        }
        if (enter) *smaller = *larger = 0;
        return n;
    }

private:
    // The older position on pos's chain; 0 when there is none (a slide of
    // the buffer turns links that lead out of it into 0).
    uint32_t Older(uint32_t pos) const { return prev_[pos & prev_mask_]; }
    static uint16_t Load16(const uint8_t* p) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    static uint32_t Load32(const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    // v holds the first four bytes of a position (the buffer's slack makes
    // eight readable at every position up to the end).
    uint32_t Hash3(uint32_t v) const { return ((v & 0xFFFFFFu) * 0x9E3779B1u) >> hash3_shift_; }
    uint32_t Hash4(uint32_t v) const { return (v * 0x9E3779B1u) >> hash4_shift_; }
    uint32_t ChainHash(const uint8_t* p) const {
        if (!wide_) return (Load32(p) * 0x9E3779B1u) >> hash_shift_;
        return static_cast<uint32_t>(((Load64(p) << 16) * 0x9E3779B97F4A7C15ull) >> (32 + hash_shift_));
    }
    static uint64_t Load64(const uint8_t* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    static int CommonLength(const uint8_t* a, const uint8_t* b, int limit) {
        int n = 0;
        while (n + 8 <= limit) {
            const uint64_t x = Load64(a + n) ^ Load64(b + n);
            if (x != 0) return n + (std::countr_zero(x) >> 3);
            n += 8;
        }
        while (n < limit && a[n] == b[n]) ++n;
        return n;
    }
    bool ReadMore(uint32_t& pos, uint32_t ahead);
    void Slide(uint32_t by);
    bool SizeTables();

    Source& in_;
    const int dict_bits_;
    const bool tree_;
    const bool wide_;  // chains of six bytes, with head4_
    const uint32_t max_distance_;
    const uint32_t capacity_;
    // The tables are sized after the first read, so that a small input pays
    // only for tables of its size. Every position is inserted before its
    // chain is walked, so prev_ needs no clearing.
    int hash_shift_ = 32;
    int hash3_shift_ = 32;
    int hash4_shift_ = 32;
    uint32_t prev_mask_ = 0;
    ScratchPtr<uint8_t> buf_;     // capacity_ bytes and zeroed slack for hashing past the end
    ScratchPtr<uint32_t> head_;   // newest position per four-byte hash; 0 is "none"
    ScratchPtr<uint32_t> head3_;  // newest position per three-byte hash
    ScratchPtr<uint32_t> head4_;  // wide chains: newest position per four-byte hash
    // Per position mod the window: chains link each to the older position
    // with the same hash, trees keep its smaller and larger subtrees.
    ScratchPtr<uint32_t> prev_;
    size_t head_size_ = 0;
    size_t head3_size_ = 0;
    size_t head4_size_ = 0;
    size_t prev_size_ = 0;
    uint32_t end_ = 0;
    bool eof_ = false;
    uint64_t bytes_read_ = 0;
};

}  // namespace lha::enc
