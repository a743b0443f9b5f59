// Writes bit fields most significant bit first, as the compressed stream is
// read. Bits gather in a 64-bit word and leave in 32-bit steps into a large
// buffer that goes to the sink only when nearly full.
#pragma once

#include "../common/stream.h"
#include "scratch_memory.h"

#include <cstdint>
#include <memory>

namespace lha::enc {

class BitWriter {
public:
    explicit BitWriter(Sink& out);

    // Appends the low `count` bits of `value` (count <= 32, value < 2^count).
    void Put(int count, uint32_t value) {
        acc_ = (acc_ << count) | value;
        pending_ += count;
        if (pending_ >= 32) {
            pending_ -= 32;
            Store32(static_cast<uint32_t>(acc_ >> pending_));
        }
    }

    // Pads the last byte with zero bits and hands everything to the sink.
    // False when the sink failed at any point.
    bool Finish();

    uint64_t bytes_written() const { return flushed_ + used_; }
    // Bits put so far (before Finish pads them).
    uint64_t bits_written() const { return 8 * bytes_written() + static_cast<uint64_t>(pending_); }
    bool failed() const { return failed_; }

private:
    static constexpr size_t kBufferBytes = 1 << 17;

    void Store32(uint32_t w) {
        uint8_t* p = buf_.get() + used_;
        p[0] = static_cast<uint8_t>(w >> 24);
        p[1] = static_cast<uint8_t>(w >> 16);
        p[2] = static_cast<uint8_t>(w >> 8);
        p[3] = static_cast<uint8_t>(w);
        used_ += 4;
        if (used_ >= kBufferBytes) Drain();
    }
    void Drain();

    Sink& out_;
    ScratchPtr<uint8_t> buf_;
    size_t used_ = 0;
    uint64_t flushed_ = 0;
    uint64_t acc_ = 0;
    int pending_ = 0;  // bits in acc_ not yet stored
    bool failed_ = false;
};

}  // namespace lha::enc
