// What each symbol is expected to cost, in sixteenths of a bit, for the
// optimal parser: learnt from the symbols it chose last, so that its choices
// follow the codes the block will really get.
#pragma once

#include "method_params.h"

#include <bit>
#include <cstdint>

namespace lha::enc {

class PriceModel {
public:
    explicit PriceModel(int position_codes);

    // A neutral start: every byte a full eight bits, longer matches and
    // further positions a little dearer.
    void SetInitial();

    // Prices from symbol counts (literal/length codes and position codes).
    void Learn(const uint32_t* literal_length_freq, const uint32_t* position_freq);

    int32_t Literal(uint8_t byte) const { return literal_length_[byte]; }
    int32_t Length(int length) const { return literal_length_[256 + length - kMinMatch]; }
    // Indexed by match length (from kMinMatch); kLengthSlack readable
    // entries follow the longest length, for reads a few lengths at a time.
    const int32_t* LengthPrices() const { return literal_length_ + 256 - kMinMatch; }
    static constexpr int kLengthSlack = 4;
    // distance in [1, 65536): its position code and the code's low bits.
    int32_t Distance(uint32_t distance) const {
        const uint32_t p = distance - 1;
        const int code = p == 0 ? 0 : 32 - std::countl_zero(p);
        return position_[code];
    }

    static constexpr int32_t kOneBit = 16;

private:
    const int position_codes_;
    int32_t literal_length_[kLiteralLengthCodes + kLengthSlack] = {};
    int32_t position_[kMaxPositionCodes];  // includes the low bits of each code
};

}  // namespace lha::enc
