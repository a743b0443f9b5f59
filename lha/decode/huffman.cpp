#include "huffman.h"

#include <cstring>

namespace lha::decode_detail {

void HuffmanTable::SetSingle(int symbol) {
    bits_ = 1;
    table_.assign(2, static_cast<uint32_t>(symbol) << 8);
}

bool HuffmanTable::Build(const uint8_t* lengths, int n, int root_limit) {
    if (n > kMaxSymbols || root_bits_ > kMaxRootBits) return false;
    // The symbols in use, in order: a block uses few of the 510 byte/length
    // symbols, and the passes below then go over those only.
    uint16_t used[kMaxSymbols];
    int n_used = 0;
    unsigned too_long = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned len = lengths[i];
        used[n_used] = static_cast<uint16_t>(i);
        n_used += len != 0;
        too_long |= len > kMaxCodeBits;
    }
    if (too_long) return false;
    int count[kMaxCodeBits + 1] = {};
    for (int j = 0; j < n_used; ++j) count[lengths[used[j]]]++;
    // Completeness: the codes must exactly fill the 16-bit code space.
    uint32_t space = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len)
        space += static_cast<uint32_t>(count[len]) << (kMaxCodeBits - len);
    if (space != (1u << kMaxCodeBits)) return false;

    // First code of each length, codes assigned in symbol order within a length.
    uint32_t next[kMaxCodeBits + 2] = {};
    uint32_t code = 0;
    int max_len = 1;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
        next[len] = code;
        code = (code + static_cast<uint32_t>(count[len])) << 1;
        if (count[len]) max_len = len;
    }

    // The first lookup is no wider than the longest code: a small block
    // (a short file) builds a small table.
    int root_bits = max_len < root_bits_ ? max_len : root_bits_;
    if (root_limit >= 1 && root_bits > root_limit) root_bits = root_limit;
    bits_ = root_bits;
    const size_t root_size = size_t{1} << root_bits;
    uint32_t codes[kMaxSymbols];  // of used[j]
    for (int j = 0; j < n_used; ++j) codes[j] = next[lengths[used[j]]]++;

    // One allocation for the root and every second-level table (sized by
    // the longest code under its prefix); the storage stays for the next
    // block. The code is complete, so every entry is written below.
    size_t total = root_size;
    if (max_len > root_bits) {
        uint8_t longest[size_t{1} << kMaxRootBits];
        std::memset(longest, 0, root_size);
        for (int j = 0; j < n_used; ++j) {
            const int len = lengths[used[j]];
            if (len <= root_bits) continue;
            const uint32_t prefix = codes[j] >> (len - root_bits);
            if (len - root_bits > longest[prefix]) longest[prefix] = static_cast<uint8_t>(len - root_bits);
        }
        for (size_t p = 0; p < root_size; ++p)
            if (longest[p]) total += size_t{1} << longest[p];
        table_.resize(total);
        uint32_t offset = static_cast<uint32_t>(root_size);
        for (size_t p = 0; p < root_size; ++p) {
            if (!longest[p]) continue;
            table_[p] = (offset << 8) | kLink | longest[p];
            offset += 1u << longest[p];
        }
    } else {
        table_.resize(total);
    }
    uint32_t* const t = table_.data();
    for (int j = 0; j < n_used; ++j) {
        const int len = lengths[used[j]];
        const uint32_t entry = (static_cast<uint32_t>(used[j]) << 8) | static_cast<uint32_t>(len);
        const uint32_t c = codes[j];
        uint32_t* first;
        uint32_t span;
        if (len <= root_bits) {
            first = t + (c << (root_bits - len));
            span = 1u << (root_bits - len);
        } else {
            const uint32_t link = t[c >> (len - root_bits)];
            const int extra = static_cast<int>(link & 0x1F);
            const int sub_len = len - root_bits;
            first = t + ((link >> 8) & 0xFFFFFF) + ((c & ((1u << sub_len) - 1)) << (extra - sub_len));
            span = 1u << (extra - sub_len);
        }
        for (uint32_t k = 0; k < span; ++k) first[k] = entry;
    }
    return true;
}

}  // namespace lha::decode_detail
