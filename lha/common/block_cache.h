// A small cache of large memory blocks: a block given back is kept (up to a
// count and a total size) and handed out again for a request of about its
// size, already mapped, instead of asking the system for fresh pages, which
// the heap gives back when large blocks are freed, so every use would fault
// them in again. Not synchronised: one per thread, or under the owner's lock
// (the heap is asked outside it).
#pragma once

#include <cstddef>
#include <vector>

namespace lha {

class BlockCache {
public:
    // Keeps at most max_blocks blocks and max_bytes in all; blocks smaller
    // than `smallest` go back to the heap, which reuses them cheaply.
    BlockCache(size_t max_blocks, size_t max_bytes, size_t smallest);
    ~BlockCache();
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;

    // The smallest kept block of at least `bytes` bytes, unless it is over
    // twice the size asked, with its capacity; null when none fits (the
    // caller takes `bytes` from the heap: ::operator new).
    void* TakeKept(size_t bytes, size_t* capacity);
    // Keeps a block from ::operator new; false when the cache is full or the
    // block small (the caller frees it). Never allocates.
    bool Keep(void* p, size_t capacity);
    // Frees every kept block.
    void Release();

private:
    struct Block {
        void* p;
        size_t capacity;
    };
    std::vector<Block> blocks_;  // reserved for max_blocks_
    size_t bytes_ = 0;
    const size_t max_blocks_, max_bytes_, smallest_;
};

}  // namespace lha
