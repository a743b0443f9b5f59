// The coders' large work arrays (windows, hash tables, symbol buffers) come
// from a small cache kept per thread: a chunk or an entry coded after
// another takes the memory the last one gave back, already mapped, instead
// of asking the system for fresh pages (which the main heap hands back when
// they are freed, so every entry would fault them in again).
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

namespace lha::enc {

// Takes `bytes` bytes from this thread's cache (best fit) or the system;
// their contents are unspecified. Throws std::bad_alloc.
void* TakeScratch(size_t bytes, size_t* capacity);
// Gives a block back to the cache of the calling thread (or frees it when
// the cache is full).
void GiveScratch(void* p, size_t capacity);
// Frees the calling thread's cache (a thread's cache is freed when it ends).
void ReleaseThreadScratch();

struct ScratchDeleter {
    size_t capacity = 0;
    void operator()(void* p) const { GiveScratch(p, capacity); }
};

// An array of trivial elements in scratch memory; owns it like unique_ptr.
template <class T>
using ScratchPtr = std::unique_ptr<T[], ScratchDeleter>;

// n elements, not initialised (as make_unique_for_overwrite).
template <class T>
ScratchPtr<T> MakeScratch(size_t n) {
    static_assert(std::is_trivial_v<T>, "scratch memory holds plain data");
    size_t capacity = 0;
    T* p = static_cast<T*>(TakeScratch(n * sizeof(T), &capacity));
    return ScratchPtr<T>(p, ScratchDeleter{capacity});
}

// n elements set to zero (as make_unique<T[]>).
template <class T>
ScratchPtr<T> MakeZeroedScratch(size_t n) {
    ScratchPtr<T> p = MakeScratch<T>(n);
    std::memset(static_cast<void*>(p.get()), 0, n * sizeof(T));
    return p;
}

}  // namespace lha::enc
