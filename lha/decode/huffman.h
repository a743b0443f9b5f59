// Canonical Huffman decoding table built from code lengths: one lookup of
// `root_bits` bits, and second-level tables for longer codes.
#pragma once

#include "bit_reader.h"

#include <cstdint>
#include <vector>

namespace lha::decode_detail {

constexpr int kMaxCodeBits = 16;
constexpr int kMaxRootBits = 12;
constexpr int kMaxSymbols = 512;

class HuffmanTable {
public:
    explicit HuffmanTable(int root_bits) : root_bits_(root_bits), bits_(root_bits) {}

    // Builds from lengths[0..n) (0 = unused symbol). The code must be
    // complete (lengths fill the code space exactly); returns false otherwise
    // or for a length above 16. The first lookup takes at most root_limit
    // bits (and never more than the table's root bits): a block of few codes
    // decodes faster from a small table than it fills a large one.
    bool Build(const uint8_t* lengths, int n, int root_limit = kMaxRootBits);
    // A table that yields `symbol` while reading no bits.
    void SetSingle(int symbol);

    // Decodes one symbol; the reader must hold 16 bits (Refill first).
    inline int Decode(BitReader& br) const {
        uint32_t e = table_[br.Peek(bits_)];
        if (e & kLink) {
            uint32_t sub = (e >> 8) & 0xFFFFFF;
            int extra = static_cast<int>(e & 0x1F);
            e = table_[sub + ((br.Peek(bits_ + extra)) & ((1u << extra) - 1))];
        }
        br.Skip(static_cast<int>(e & 0x1F));
        return static_cast<int>(e >> 8);
    }

    // The same on a bit buffer held in locals (at least 16 bits in it).
    inline int Decode(uint64_t& bits, int& count) const {
        uint32_t e = table_[bits >> (64 - bits_)];
        if (e & kLink) {
            uint32_t sub = (e >> 8) & 0xFFFFFF;
            int extra = static_cast<int>(e & 0x1F);
            e = table_[sub + (static_cast<uint32_t>(bits >> (64 - bits_ - extra)) & ((1u << extra) - 1))];
        }
        int n = static_cast<int>(e & 0x1F);
        bits <<= n;
        count -= n;
        return static_cast<int>(e >> 8);
    }

private:
    static constexpr uint32_t kLink = 0x80;
    int root_bits_;  // the most bits the first lookup takes
    int bits_;       // the bits it takes for this code: no more than its longest code needs
    // Entry: symbol << 8 | bits to skip; or a link: offset << 8 | kLink | extra bits.
    std::vector<uint32_t> table_;
};

}  // namespace lha::decode_detail
