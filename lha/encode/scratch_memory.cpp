// The per-thread cache of scratch blocks: a few blocks, best fit, bounded in
// bytes, so a thread keeps about one chunk's worth of work arrays.
#include "scratch_memory.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block is out of bounds until it is taken again, so a coder that
// reads an array it gave back still fails in the sanitizer build.
#define LHA_SCRATCH_KEPT(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LHA_SCRATCH_TAKEN(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LHA_SCRATCH_KEPT(p, n) ((void)(p), (void)(n))
#define LHA_SCRATCH_TAKEN(p, n) ((void)(p), (void)(n))
#endif

namespace lha::enc {
namespace {

constexpr int kBlocksKept = 32;
constexpr size_t kBytesKept = size_t{24} << 20;
// Blocks smaller than this come and go through the heap as before: the
// heap reuses them without faulting anything in.
constexpr size_t kSmallestKept = size_t{16} << 10;

struct Block {
    void* p;
    size_t capacity;
};

class ScratchCache {
public:
    ~ScratchCache() { Release(); }

    void* Take(size_t bytes, size_t* capacity) {
        int best = -1;
        for (int i = 0; i < count_; ++i) {
            const size_t c = blocks_[i].capacity;
            // A block far larger than asked stays for a request of its size.
            if (c >= bytes && c / 2 <= bytes && (best < 0 || c < blocks_[best].capacity)) best = i;
        }
        if (best < 0) {
            *capacity = bytes == 0 ? 1 : bytes;
            return ::operator new(*capacity);
        }
        const Block b = blocks_[best];
        blocks_[best] = blocks_[--count_];
        bytes_ -= b.capacity;
        *capacity = b.capacity;
        LHA_SCRATCH_TAKEN(b.p, b.capacity);
        return b.p;
    }

    void Give(void* p, size_t capacity) {
        if (capacity < kSmallestKept || count_ == kBlocksKept || bytes_ + capacity > kBytesKept) {
            ::operator delete(p);
            return;
        }
        LHA_SCRATCH_KEPT(p, capacity);
        blocks_[count_++] = Block{p, capacity};
        bytes_ += capacity;
    }

    void Release() {
        while (count_ > 0) {
            const Block b = blocks_[--count_];
            LHA_SCRATCH_TAKEN(b.p, b.capacity);
            ::operator delete(b.p);
        }
        bytes_ = 0;
    }

private:
    Block blocks_[kBlocksKept];
    int count_ = 0;
    size_t bytes_ = 0;
};

thread_local ScratchCache cache;

}  // namespace

void* TakeScratch(size_t bytes, size_t* capacity) {
    return cache.Take(bytes, capacity);
}

void GiveScratch(void* p, size_t capacity) {
    if (p != nullptr) cache.Give(p, capacity);
}

void ReleaseThreadScratch() {
    cache.Release();
}

}  // namespace lha::enc
