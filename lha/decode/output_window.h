// The decoders' history and output: one flat buffer holding the dictionary
// followed by new output. Full chunks are flushed to the sink (CRC-16 taken
// on the way), then the last dictionary's worth is moved to the front, so a
// match never wraps and can be copied eight bytes at a time.
#pragma once

#include "../common/status.h"
#include "../common/stream.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace lha::decode_detail {

class OutputWindow {
public:
    // dict_bytes: the farthest a match may reach back. Positions before the
    // first output byte read as `fill`.
    OutputWindow(Sink& out, uint64_t original, size_t dict_bytes, uint8_t fill = 0);

    // The bytes before the first output, for decoders whose history starts
    // with a pattern (LArc -lz5-). Valid until the first flush.
    uint8_t* InitialHistory() { return buf_.get(); }
    size_t DictBytes() const { return dict_; }

    uint64_t Remaining() const { return original_ - produced_ - (pos_ - flushed_); }
    uint64_t Produced() const { return produced_ + (pos_ - flushed_); }

    // Room for at least kMaxRun more bytes without a flush; false on a sink error.
    inline bool Reserve() { return pos_ + kMaxRun <= limit_ || Slide(); }

    inline void PutByte(uint8_t c) { buf_[pos_++] = c; }
    // Copies len bytes from `dist` (1..dict) back. len <= kMaxRun; caller has
    // called Reserve and clipped len to Remaining.
    inline void CopyMatch(size_t dist, size_t len) {
        // A short period repeats: CopyAt copies one whole multiple of it of
        // at least 8 bytes byte by byte, then eight at a time from that far back.
        CopyAt(buf_.get() + pos_, dist, len);
        pos_ += len;
    }
    // Direct access for hot loops. Until FastStop, each step may write up to
    // kMaxRun bytes (and 8 more, scratch) without Reserve or clipping.
    uint8_t* Cursor() { return buf_.get() + pos_; }
    uint8_t* FastStop() {
        size_t room = limit_ - pos_;
        uint64_t left = Remaining();
        size_t ahead = room < left ? room : static_cast<size_t>(left);
        return buf_.get() + pos_ + (ahead > kMaxRun ? ahead - kMaxRun : 0);
    }
    void SetCursor(uint8_t* p) { pos_ = static_cast<size_t>(p - buf_.get()); }
    // The end of the entry's output when it lies in the buffer (no flush
    // comes before it), else nullptr. Up to it a step may write without
    // Reserve once its match is clipped to it (8 bytes of scratch follow).
    uint8_t* EndInBuffer() {
        const uint64_t left = Remaining();
        return left <= limit_ - pos_ ? buf_.get() + pos_ + left : nullptr;
    }
    static inline void CopyAt(uint8_t* d, size_t dist, size_t len) {
        const uint8_t* s = d - dist;
        size_t step = dist;
        size_t i = 0;
        if (dist < 8) {
            while (step < 8) step += dist;
            for (; i < len && i < step; ++i) d[i] = s[i];
            s = d - step;
        }
        for (; i < len; i += 8) std::memcpy(d + i, s + i, 8);
    }

    // The byte `dist` back (1..dict).
    inline uint8_t Back(size_t dist) const { return buf_[pos_ - dist]; }

    // Writes out what is left; false on a sink error.
    bool Finish();
    uint16_t Crc() const { return crc_; }

    static constexpr size_t kMaxRun = 1024;

private:
    bool Slide();
    bool Flush();

    Sink& out_;
    uint64_t original_;
    size_t dict_;
    size_t size_;  // buffer bytes usable before sliding
    size_t limit_;
    std::unique_ptr<uint8_t[]> buf_;
    size_t pos_, flushed_;
    uint64_t produced_ = 0;  // bytes already flushed
    uint16_t crc_ = 0;
};

}  // namespace lha::decode_detail
