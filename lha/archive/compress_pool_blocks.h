// The buffers a CompressPool reads files into: taken by the worker that reads
// a file and given back by whichever thread drops the file once it is
// written, they are kept for the next files instead of being mapped and
// faulted in anew for each (and, as a fresh vector would be, zeroed first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lha {

class PieceBlocks;

struct PieceBlockReturn {
    PieceBlocks* owner = nullptr;  // null: a small buffer from the heap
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
    explicit PieceBlocks(size_t keep_bytes);
    ~PieceBlocks();
    PieceBlocks(const PieceBlocks&) = delete;
    PieceBlocks& operator=(const PieceBlocks&) = delete;

    // Any thread. Throws std::bad_alloc.
    PieceBuffer Take(size_t bytes);
    // Frees the blocks kept so far.
    void Release();

private:
    friend struct PieceBlockReturn;
    void Give(uint8_t* p, size_t bytes);
    struct Kept {
        uint8_t* p;
        size_t bytes;
    };
    std::mutex mutex_;
    std::vector<Kept> kept_;
    size_t kept_bytes_ = 0;
    const size_t keep_bytes_;
};

}  // namespace lha
