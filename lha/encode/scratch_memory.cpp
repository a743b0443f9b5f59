// The per-thread cache of scratch blocks: a few blocks, best fit, bounded in
// bytes, so a thread keeps about one chunk's worth of work arrays.
#include "scratch_memory.h"

#include "../common/block_cache.h"

#include <new>

namespace lha::enc {
namespace {

// A thread keeps at most 32 blocks and 24 MiB; blocks under 16 KiB come and
// go through the heap as before.
thread_local BlockCache cache(32, size_t{24} << 20, size_t{16} << 10);

}  // namespace

void* TakeScratch(size_t bytes, size_t* capacity) {
    if (void* p = cache.TakeKept(bytes, capacity)) return p;
    *capacity = bytes == 0 ? 1 : bytes;
    return ::operator new(*capacity);
}

void GiveScratch(void* p, size_t capacity) {
    if (p != nullptr && !cache.Keep(p, capacity)) ::operator delete(p);
}

void ReleaseThreadScratch() {
    cache.Release();
}

}  // namespace lha::enc
