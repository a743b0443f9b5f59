// Prices are -log2 of each symbol's share; unseen symbols are priced as a
// little rarer than the rarest seen one.
#include "price_model.h"

#include <cmath>

namespace lha::enc {
namespace {

// log2 of the small counts, which are most of them, from a table made once.
constexpr uint32_t kLogTableSize = 4096;
struct LogTable {
    double log2[kLogTableSize];
    LogTable() {
        log2[0] = 0.0;
        for (uint32_t k = 1; k < kLogTableSize; ++k) log2[k] = std::log2(static_cast<double>(k));
    }
};
double Log2Of(uint32_t count) {
    static const LogTable table;
    return count < kLogTableSize ? table.log2[count] : std::log2(static_cast<double>(count));
}

void PricesFromCounts(const uint32_t* freq, int n, int32_t* price) {
    uint64_t total = 0;
    for (int i = 0; i < n; ++i) total += freq[i];
    // -log2(freq / t) is log2(t) - log2(freq); an unseen symbol counts half.
    const double log_t = std::log2(static_cast<double>(total) + 1.0);
    for (int i = 0; i < n; ++i) {
        double bits = freq[i] ? log_t - Log2Of(freq[i]) : log_t + 1.0;
        if (bits < 1.0) bits = 1.0;  // no code is shorter than a bit
        if (bits > 18.0) bits = 18.0;
        price[i] = static_cast<int32_t>(bits * PriceModel::kOneBit + 0.5);
    }
}

}  // namespace

PriceModel::PriceModel(int position_codes) : position_codes_(position_codes) {
    SetInitial();
}

void PriceModel::SetInitial() {
    for (int i = 0; i < 256; ++i) literal_length_[i] = 8 * kOneBit;
    for (int l = kMinMatch; l <= kMaxMatch; ++l) {
        const int extra = l < 8 ? l - kMinMatch : 5 + (l > 32) + (l > 128);
        literal_length_[256 + l - kMinMatch] = static_cast<int32_t>((6 + extra) * kOneBit);
    }
    for (int c = 0; c < position_codes_; ++c)
        position_[c] = static_cast<int32_t>((3 + (c > 1 ? c - 1 : 0)) * kOneBit);
}

void PriceModel::Learn(const uint32_t* literal_length_freq, const uint32_t* position_freq) {
    PricesFromCounts(literal_length_freq, kLiteralLengthCodes, literal_length_);
    PricesFromCounts(position_freq, position_codes_, position_);
    for (int c = 2; c < position_codes_; ++c) position_[c] += static_cast<int32_t>((c - 1) * kOneBit);
}

}  // namespace lha::enc
