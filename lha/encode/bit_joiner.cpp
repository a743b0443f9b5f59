// Joining bit strings: whole bytes go straight through while the stream is
// byte-aligned; otherwise every byte is split across two output bytes.
#include "chunk_encode.h"

#include <cstring>

namespace lha {

namespace {
constexpr size_t kJoinBuffer = 1 << 16;
}  // namespace

bool BitJoiner::Put(const uint8_t* p, size_t n) {
    if (!failed_ && n != 0 && !out_.write(p, n)) failed_ = true;
    return !failed_;
}

bool BitJoiner::Append(const uint8_t* bytes, uint64_t bits) {
    bits_ += bits;
    const size_t whole = static_cast<size_t>(bits / 8);
    const int rest = static_cast<int>(bits % 8);
    const int k = carry_bits_;
    if (k == 0) {
        if (!Put(bytes, whole)) return false;
    } else {
        // Eight bytes at a time: each word shifted right by k, the carried
        // bits on top, and the word's low k bits carried on.
        buf_.resize(kJoinBuffer);
        size_t i = 0;
        while (i < whole) {
            const size_t n = whole - i < kJoinBuffer ? whole - i : kJoinBuffer;
            uint8_t carry = carry_;
            size_t j = 0;
            for (; j + 8 <= n; j += 8) {
                uint64_t w;
                std::memcpy(&w, bytes + i + j, 8);
                w = __builtin_bswap64(w);
                const uint64_t o = __builtin_bswap64(uint64_t{carry} << 56 | w >> k);
                std::memcpy(buf_.data() + j, &o, 8);
                carry = static_cast<uint8_t>(w << (8 - k));
            }
            for (; j < n; ++j) {
                const uint8_t b = bytes[i + j];
                buf_[j] = static_cast<uint8_t>(carry | (b >> k));
                carry = static_cast<uint8_t>(b << (8 - k));
            }
            carry_ = carry;
            if (!Put(buf_.data(), n)) return false;
            i += n;
        }
    }
    if (rest == 0) return !failed_;
    // The last bits, high ones of the last byte.
    const uint8_t tail = static_cast<uint8_t>(bytes[whole] & (0xFF << (8 - rest)));
    if (k + rest >= 8) {
        const uint8_t full = static_cast<uint8_t>(carry_ | (tail >> k));
        carry_ = static_cast<uint8_t>(tail << (8 - k));
        carry_bits_ = k + rest - 8;
        return Put(&full, 1);
    }
    carry_ = static_cast<uint8_t>(carry_ | (tail >> k));
    carry_bits_ = k + rest;
    return !failed_;
}

bool BitJoiner::Finish() {
    if (carry_bits_ != 0) {
        const uint8_t last = carry_;
        carry_ = 0;
        carry_bits_ = 0;
        return Put(&last, 1);
    }
    return !failed_;
}

}  // namespace lha
