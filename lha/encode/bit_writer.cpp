// The buffer side of BitWriter: draining to the sink and the final partial byte.
#include "bit_writer.h"

namespace lha::enc {

BitWriter::BitWriter(Sink& out) : out_(out), buf_(MakeScratch<uint8_t>(kBufferBytes + 8)) {}

void BitWriter::Drain() {
    if (used_ != 0 && !failed_ && !out_.write(buf_.get(), used_)) failed_ = true;
    flushed_ += used_;
    used_ = 0;
}

bool BitWriter::Finish() {
    while (pending_ > 0) {
        int take = pending_ >= 8 ? 8 : pending_;
        uint32_t byte = static_cast<uint32_t>(acc_ >> (pending_ - take)) & ((1u << take) - 1);
        buf_[used_++] = static_cast<uint8_t>(byte << (8 - take));
        pending_ -= take;
    }
    Drain();
    return !failed_;
}

}  // namespace lha::enc
