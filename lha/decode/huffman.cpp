#include "huffman.h"

#include <cstring>

namespace lha::decode_detail {

void HuffmanTable::SetSingle(int symbol) {
    bits_ = 1;
    table_.assign(2, static_cast<uint32_t>(symbol) << 8);
}

bool HuffmanTable::Build(const uint8_t* lengths, int n) {
    int count[kMaxCodeBits + 1] = {};
    for (int i = 0; i < n; ++i) {
        if (lengths[i] > kMaxCodeBits) return false;
        count[lengths[i]]++;
    }
    count[0] = 0;
    // Completeness: the codes must exactly fill the 16-bit code space.
    uint32_t space = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len)
        space += static_cast<uint32_t>(count[len]) << (kMaxCodeBits - len);
    if (space != (1u << kMaxCodeBits)) return false;

    // First code of each length, codes assigned in symbol order within a length.
    uint32_t next[kMaxCodeBits + 2] = {};
    uint32_t code = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
        next[len] = code;
        code = (code + static_cast<uint32_t>(count[len])) << 1;
    }

    if (n > kMaxSymbols || root_bits_ > kMaxRootBits) return false;
    // The first lookup is no wider than the longest code: a small block
    // (a short file) builds a small table.
    int max_len = 1;
    for (int len = 1; len <= kMaxCodeBits; ++len)
        if (count[len]) max_len = len;
    const int root_bits = max_len < root_bits_ ? max_len : root_bits_;
    bits_ = root_bits;
    const size_t root_size = size_t{1} << root_bits;
    table_.assign(root_size, 0);
    // Longest code under each root prefix, to size its second-level table.
    uint8_t longest[size_t{1} << kMaxRootBits];
    std::memset(longest, 0, root_size);
    uint32_t codes[kMaxSymbols];
    for (int i = 0; i < n; ++i) {
        int len = lengths[i];
        if (!len) continue;
        codes[i] = next[len]++;
        if (len > root_bits) {
            uint32_t prefix = codes[i] >> (len - root_bits);
            if (len - root_bits > longest[prefix]) longest[prefix] = static_cast<uint8_t>(len - root_bits);
        }
    }
    for (size_t p = 0; p < root_size; ++p) {
        if (!longest[p]) continue;
        uint32_t offset = static_cast<uint32_t>(table_.size());
        table_.resize(table_.size() + (size_t{1} << longest[p]), 0);
        table_[p] = (offset << 8) | kLink | longest[p];
    }
    for (int i = 0; i < n; ++i) {
        int len = lengths[i];
        if (!len) continue;
        uint32_t c = codes[i];
        if (len <= root_bits) {
            uint32_t first = c << (root_bits - len), span = 1u << (root_bits - len);
            for (uint32_t k = 0; k < span; ++k) table_[first + k] = (static_cast<uint32_t>(i) << 8) | len;
        } else {
            uint32_t link = table_[c >> (len - root_bits)];
            uint32_t offset = (link >> 8) & 0xFFFFFF;
            int extra = static_cast<int>(link & 0x1F);
            int sub_len = len - root_bits;
            uint32_t low = c & ((1u << sub_len) - 1);
            uint32_t first = low << (extra - sub_len), span = 1u << (extra - sub_len);
            for (uint32_t k = 0; k < span; ++k)
                table_[offset + first + k] = (static_cast<uint32_t>(i) << 8) | len;
        }
    }
    return true;
}

}  // namespace lha::decode_detail
