#include "compress_pool_blocks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block is out of bounds until it is taken again, so a piece read
// after its file was dropped still fails in the sanitizer build.
#define LHA_BLOCK_KEPT(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LHA_BLOCK_TAKEN(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LHA_BLOCK_KEPT(p, n) ((void)(p), (void)(n))
#define LHA_BLOCK_TAKEN(p, n) ((void)(p), (void)(n))
#endif

namespace lha {

void PieceBlockReturn::operator()(uint8_t* p) const {
    if (owner)
        owner->Give(p, bytes);
    else
        delete[] p;
}

PieceBlocks::PieceBlocks(size_t keep_bytes) : keep_bytes_(keep_bytes) {
    // Room for every block it may keep: giving one back never allocates.
    kept_.reserve(keep_bytes / kSmallest + 1);
}

PieceBlocks::~PieceBlocks() {
    Release();
}

void PieceBlocks::Release() {
    std::vector<Kept> kept;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        kept.swap(kept_);
        kept_.reserve(kept.capacity());
        kept_bytes_ = 0;
    }
    for (const Kept& k : kept) {
        LHA_BLOCK_TAKEN(k.p, k.bytes);
        delete[] k.p;
    }
}

PieceBuffer PieceBlocks::Take(size_t bytes) {
    if (bytes < kSmallest) return PieceBuffer(new uint8_t[bytes == 0 ? 1 : bytes], PieceBlockReturn{});
    // Whole steps of the smallest size, so that blocks of files of about one
    // size serve each other.
    bytes = (bytes + kSmallest - 1) / kSmallest * kSmallest;
    {
        // The pieces of one command are mostly of one size: the newest that
        // fits, unless it is far larger than asked.
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = kept_.size(); i-- > 0;) {
            const Kept k = kept_[i];
            if (k.bytes < bytes || k.bytes / 2 > bytes) continue;
            kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
            kept_bytes_ -= k.bytes;
            LHA_BLOCK_TAKEN(k.p, k.bytes);
            return PieceBuffer(k.p, PieceBlockReturn{this, k.bytes});
        }
    }
    return PieceBuffer(new uint8_t[bytes], PieceBlockReturn{this, bytes});
}

void PieceBlocks::Give(uint8_t* p, size_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (kept_bytes_ + bytes <= keep_bytes_) {
            LHA_BLOCK_KEPT(p, bytes);
            kept_.push_back(Kept{p, bytes});
            kept_bytes_ += bytes;
            return;
        }
    }
    delete[] p;
}

}  // namespace lha
