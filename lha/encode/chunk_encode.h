// Large entries are coded in chunks of a fixed size of input. Each chunk
// ends on a block boundary and its matches never run past its end, but they
// reach back into the bytes before it as far as the method's history, as in
// one pass: so chunks can be coded apart, on several threads, and their bit
// strings joined in order form one ordinary stream. The chunks are the same
// whatever the number of threads, so are the bytes.
#pragma once

#include "../common/status.h"
#include "../common/stream.h"
#include "encode.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace lha {

// The coded bits of one chunk, most significant first; the last byte's
// unused low bits are zero.
struct ChunkBits {
    std::vector<uint8_t> bytes;
    uint64_t bits = 0;
};

// The chunk size of a method that codes in chunks (-lh5-, -lh6-, -lh7-),
// else 0. Fixed per method, so the output never depends on how the work is
// shared out.
size_t EncodeChunkBytes(const char method[5]);

// The bytes before a chunk that its matches may refer to (the history size).
size_t ChunkHistoryBytes(const char method[5]);

// Codes input[begin, end) with the method (one that codes in chunks), the
// bytes before begin (as far as ChunkHistoryBytes) serving as history.
// Returns Ok, Unsupported or NoMemory.
Status EncodeChunk(const char method[5], const uint8_t* input, size_t begin, size_t end,
                   const EncodeOptions& options, ChunkBits* out);

// Runs the chunk jobs of a streamed entry on other threads.
class ChunkRunner {
public:
    virtual ~ChunkRunner() = default;
    // Queues a job; returns its ticket.
    virtual size_t Start(std::function<void()> job) = 0;
    // Returns once the ticket's job has run.
    virtual void Wait(size_t ticket) = 0;
    // How many chunks may be read ahead and in the runner's hands at once.
    virtual int ChunksInFlight() const = 0;
};

// EncodeEntry with chunks read ahead and coded through the runner (nullptr:
// here): the same bytes, and memory for the chunks in flight only.
Status EncodeEntry(const char method[5], Source& in, Sink& out, EncodeResult* result,
                   const EncodeOptions& options, ChunkRunner* runner);

// Joins bit strings into a sink, as one stream.
class BitJoiner {
public:
    explicit BitJoiner(Sink& out) : out_(out) {}
    // Appends the first `bits` bits of `bytes`. False when the sink failed.
    bool Append(const uint8_t* bytes, uint64_t bits);
    bool Append(const ChunkBits& c) { return Append(c.bytes.data(), c.bits); }
    // Writes the last partial byte padded with zero bits.
    bool Finish();
    // Bytes the stream takes once finished.
    uint64_t bytes() const { return (bits_ + 7) / 8; }

private:
    bool Put(const uint8_t* p, size_t n);
    Sink& out_;
    std::vector<uint8_t> buf_;
    uint8_t carry_ = 0;  // the bits of a byte not yet complete, high first
    int carry_bits_ = 0;
    uint64_t bits_ = 0;
    bool failed_ = false;
};

}  // namespace lha
