// Buffer management of MatchFinder: reading ahead in large pieces, sizing the
// tables to the input, and sliding the window down when the buffer is full,
// rebasing the chains.
#include "match_finder.h"

namespace lha::enc {
namespace {

constexpr uint32_t kReadPiece = 1u << 18;
constexpr uint32_t kSlack = 16;

int MaxHashBits(int dict_bits) {
    return dict_bits < 15 ? 15 : 16;
}

// Smallest power of two >= n, at least 256.
uint32_t RoundUpPow2(uint32_t n) {
    uint32_t p = 256;
    while (p < n) p <<= 1;
    return p;
}

}  // namespace

MatchFinder::MatchFinder(int dict_bits, bool tree, int chain_bytes, Source& in)
    : in_(in),
      dict_bits_(dict_bits),
      tree_(tree),
      wide_(!tree && chain_bytes == 6),
      max_distance_((1u << dict_bits) - 1),
      capacity_((1u << dict_bits) + kReadPiece + kLookahead),
      buf_(MakeScratch<uint8_t>(capacity_ + kSlack)) {}

bool MatchFinder::SizeTables() {
    // All of a small input is in the buffer now; a larger one gets full tables.
    const uint32_t window = 1u << dict_bits_;
    const uint32_t span = eof_ ? RoundUpPow2(end_) : capacity_;
    const uint32_t prev_size = span < window ? span : window;
    int hash_bits = MaxHashBits(dict_bits_);
    while (hash_bits > 10 && (1u << (hash_bits - 1)) >= span) --hash_bits;
    head_size_ = size_t{1} << hash_bits;
    const int hash3_bits = hash_bits < 14 ? hash_bits : 14;
    head3_size_ = size_t{1} << hash3_bits;
    head3_ = MakeZeroedScratch<uint32_t>(head3_size_);
    hash3_shift_ = 32 - hash3_bits;
    if (wide_) {
        head4_size_ = head3_size_;
        head4_ = MakeZeroedScratch<uint32_t>(head4_size_);
        hash4_shift_ = hash3_shift_;
    }
    head_ = MakeZeroedScratch<uint32_t>(head_size_);
    prev_size_ = tree_ ? 2 * size_t{prev_size} : prev_size;
    prev_ = MakeScratch<uint32_t>(prev_size_);
    hash_shift_ = 32 - hash_bits;
    prev_mask_ = prev_size - 1;
    return true;
}

void MatchFinder::Slide(uint32_t by) {
    std::memmove(buf_.get(), buf_.get() + by, end_ - by);
    end_ -= by;
    for (size_t i = 0; i < head_size_; ++i) head_[i] = head_[i] > by ? head_[i] - by : 0;
    for (size_t i = 0; i < head3_size_; ++i) head3_[i] = head3_[i] > by ? head3_[i] - by : 0;
    for (size_t i = 0; i < head4_size_; ++i) head4_[i] = head4_[i] > by ? head4_[i] - by : 0;
    for (size_t i = 0; i < prev_size_; ++i) prev_[i] = prev_[i] > by ? prev_[i] - by : 0;
}

bool MatchFinder::ReadMore(uint32_t& pos, uint32_t ahead) {
    const bool first = !head_;
    if (end_ == capacity_ || capacity_ - end_ < ahead) {
        // Keep at least one window behind pos (the lazy step looks one byte
        // back), and move by whole windows: the tables are indexed by
        // position modulo the window, and must stay so after the rebase.
        const uint32_t window = 1u << dict_bits_;
        const uint32_t by = (pos - window) & ~(window - 1);
        Slide(by);
        pos -= by;
    }
    const size_t want = capacity_ - end_;
    const long got = ReadFull(in_, buf_.get() + end_, want);
    if (got < 0) return false;
    end_ += static_cast<uint32_t>(got);
    bytes_read_ += static_cast<uint64_t>(got);
    if (static_cast<size_t>(got) < want) eof_ = true;
    // Bytes past the end read as zero for hashing; a slide may have left old ones.
    std::memset(buf_.get() + end_, 0, kSlack);
    if (first) return SizeTables();
    return true;
}

}  // namespace lha::enc
