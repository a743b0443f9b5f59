// The buffers a CompressPool reads files into: taken by the worker that reads
// a file and given back by whichever thread drops the file once it is
// written, they are kept for the next files instead of being mapped and
// faulted in anew for each (and, as a fresh vector would be, zeroed first).
#pragma once

#include "../common/block_cache.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace lha {

class PieceBlocks;

struct PieceBlockReturn {
    PieceBlocks* owner = nullptr;
    size_t bytes = 0;
    void operator()(uint8_t* p) const;
};

// A buffer of at least the bytes asked; its contents are unspecified.
using PieceBuffer = std::unique_ptr<uint8_t[], PieceBlockReturn>;

class PieceBlocks {
public:
    // Buffers smaller than this come from the heap, which reuses them
    // without faulting anything in.
    static constexpr size_t kSmallest = 64 * 1024;

    // Keeps at most keep_bytes of blocks that were given back.
    explicit PieceBlocks(size_t keep_bytes) : cache_(keep_bytes / kSmallest + 1, keep_bytes, kSmallest) {}

    // Any thread. Throws std::bad_alloc.
    PieceBuffer Take(size_t bytes);

private:
    friend struct PieceBlockReturn;
    void Give(uint8_t* p, size_t bytes);
    std::mutex mutex_;
    BlockCache cache_;
};

}  // namespace lha
