#include "compress_pool_blocks.h"

#include <new>

namespace lha {

void PieceBlockReturn::operator()(uint8_t* p) const {
    owner->Give(p, bytes);
}

PieceBuffer PieceBlocks::Take(size_t bytes) {
    // Whole steps of the smallest size, so that blocks of files of about one
    // size serve each other.
    if (bytes >= kSmallest) bytes = (bytes + kSmallest - 1) / kSmallest * kSmallest;
    size_t capacity = 0;
    void* p = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        p = cache_.TakeKept(bytes, &capacity);
    }
    if (p == nullptr) p = ::operator new(capacity = bytes == 0 ? 1 : bytes);
    return PieceBuffer(static_cast<uint8_t*>(p), PieceBlockReturn{this, capacity});
}

void PieceBlocks::Give(uint8_t* p, size_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cache_.Keep(p, bytes)) return;
    }
    ::operator delete(p);
}

}  // namespace lha
