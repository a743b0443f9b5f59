// Collects the literals and matches of one block and writes the block: its
// symbol count, its three code trees and then the symbols. Every so many
// symbols it reviews the block: when the newest stretch is coded so unlike the
// rest that fresh trees would pay for themselves, the rest goes out as a block
// of its own and the stretch begins the next.
#pragma once

#include "bit_writer.h"
#include "method_params.h"
#include "scratch_memory.h"

#include <bit>
#include <cstdint>
#include <memory>

namespace lha::enc {

class BlockWriter {
public:
    BlockWriter(const MethodParams& params, BitWriter& bits);

    void Literal(uint8_t byte) {
        symbols_[count_++] = byte;
        ++literal_length_freq_[byte];
    }

    // length in [kMinMatch, kMaxMatch], distance in [1, 1 << dict_bits).
    void Match(int length, int distance) {
        const uint16_t code = static_cast<uint16_t>(256 + length - kMinMatch);
        symbols_[count_++] = code;
        ++literal_length_freq_[code];
        const uint32_t p = static_cast<uint32_t>(distance - 1);
        positions_[matches_++] = static_cast<uint16_t>(p);
        ++position_freq_[PositionCode(p)];
    }

    // Call Review() when count() reaches review_at().
    int count() const { return count_; }
    int review_at() const { return review_at_; }
    void Review();

    // Writes the gathered symbols as one block (nothing when there are none).
    void Flush();

    // Symbols between reviews.
    static constexpr int kReviewSymbols = 4096;

    // The position tree symbol of p = distance - 1: its bit length.
    static int PositionCode(uint32_t p) { return p == 0 ? 0 : 32 - std::countl_zero(p); }

private:
    void WriteTreeLengths(const uint8_t* lengths, int n, int count_bits, int special);
    void WriteLiteralLengthLengths();
    void CountLengthLengthFreq(uint32_t* freq) const;
    void WriteSymbols();
    void WriteBlock();
    void ResetSegment();

    const MethodParams params_;
    BitWriter& bits_;

    ScratchPtr<uint16_t> symbols_;    // literal bytes and 256 + length - 3
    ScratchPtr<uint16_t> positions_;  // distance - 1 of each match, in order
    int count_ = 0;
    int matches_ = 0;
    int segment_start_ = 0;  // first symbol since the last review
    int segment_first_match_ = 0;
    int review_at_ = kReviewSymbols;

    uint32_t literal_length_freq_[kLiteralLengthCodes] = {};
    uint32_t position_freq_[kMaxPositionCodes] = {};

    uint8_t c_len_[kLiteralLengthCodes];
    uint16_t c_code_[kLiteralLengthCodes];
    uint8_t t_len_[kLengthLengthCodes];
    uint16_t t_code_[kLengthLengthCodes];
    uint8_t p_len_[kMaxPositionCodes];
    uint16_t p_code_[kMaxPositionCodes];
};

}  // namespace lha::enc
