#include "block_cache.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block is out of bounds until it is taken again, so code that reads
// a block it gave back still fails in the sanitizer build.
#define LHA_BLOCK_KEPT(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LHA_BLOCK_TAKEN(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LHA_BLOCK_KEPT(p, n) ((void)(p), (void)(n))
#define LHA_BLOCK_TAKEN(p, n) ((void)(p), (void)(n))
#endif

namespace lha {

BlockCache::BlockCache(size_t max_blocks, size_t max_bytes, size_t smallest)
    : max_blocks_(max_blocks), max_bytes_(max_bytes), smallest_(smallest) {
    blocks_.reserve(max_blocks);
}

BlockCache::~BlockCache() {
    Release();
}

void* BlockCache::TakeKept(size_t bytes, size_t* capacity) {
    size_t best = blocks_.size();
    for (size_t i = 0; i < blocks_.size(); ++i) {
        const size_t c = blocks_[i].capacity;
        // A block far larger than asked stays for a request of its size.
        if (c >= bytes && c / 2 <= bytes && (best == blocks_.size() || c < blocks_[best].capacity)) best = i;
    }
    if (best == blocks_.size()) return nullptr;
    const Block b = blocks_[best];
    blocks_[best] = blocks_.back();
    blocks_.pop_back();
    bytes_ -= b.capacity;
    *capacity = b.capacity;
    LHA_BLOCK_TAKEN(b.p, b.capacity);
    return b.p;
}

bool BlockCache::Keep(void* p, size_t capacity) {
    if (capacity < smallest_ || blocks_.size() == max_blocks_ || bytes_ + capacity > max_bytes_) return false;
    LHA_BLOCK_KEPT(p, capacity);
    blocks_.push_back(Block{p, capacity});
    bytes_ += capacity;
    return true;
}

void BlockCache::Release() {
    for (const Block& b : blocks_) {
        LHA_BLOCK_TAKEN(b.p, b.capacity);
        ::operator delete(b.p);
    }
    blocks_.clear();
    bytes_ = 0;
}

}  // namespace lha
