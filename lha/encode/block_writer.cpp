// Block layout: 16-bit symbol count; the code-length tree (TBIT count, lengths,
// a 2-bit skip after the third); the literal/length tree's lengths coded with
// it (symbols 0-2 stand for runs of zeros); the position tree (PBIT count,
// lengths); then each symbol, a match followed by its position code and the
// position's low bits. A tree with one symbol is sent as a zero count and the
// symbol, and its codes are then zero bits long.
#include "block_writer.h"

#include "block_cost.h"
#include "huffman_code.h"

#include <algorithm>
#include <cstring>

namespace lha::enc {

BlockWriter::BlockWriter(const MethodParams& params, BitWriter& bits)
    : params_(params),
      bits_(bits),
      symbols_(MakeScratch<uint16_t>(kMaxBlockSymbols)),
      positions_(MakeScratch<uint16_t>(kMaxBlockSymbols)) {}

namespace {

int TrimmedCount(const uint8_t* lengths, int n) {
    while (n > 0 && lengths[n - 1] == 0) --n;
    return n;
}

int OnlySymbol(const uint32_t* freq, int n) {
    for (int i = 0; i < n; ++i)
        if (freq[i] != 0) return i;
    return 0;
}

}  // namespace

// A length up to 6 in three bits; longer ones as 7 followed by (length - 7)
// one bits and a zero. With `special` set, after that many lengths two bits
// tell how many of the next (up to three) lengths are zero and skipped.
void BlockWriter::WriteTreeLengths(const uint8_t* lengths, int n, int count_bits, int special) {
    n = TrimmedCount(lengths, n);
    bits_.Put(count_bits, static_cast<uint32_t>(n));
    int i = 0;
    while (i < n) {
        const int k = lengths[i++];
        if (k <= 6)
            bits_.Put(3, static_cast<uint32_t>(k));
        else
            bits_.Put(k - 3, (1u << (k - 3)) - 2);
        if (i == special) {
            while (i < 6 && lengths[i] == 0) ++i;
            bits_.Put(2, static_cast<uint32_t>(i - special));
        }
    }
}

void BlockWriter::CountLengthLengthFreq(uint32_t* freq) const {
    const int n = TrimmedCount(c_len_, kLiteralLengthCodes);
    int i = 0;
    while (i < n) {
        const int k = c_len_[i++];
        if (k != 0) {
            ++freq[k + 2];
            continue;
        }
        int run = 1;
        while (i < n && c_len_[i] == 0) {
            ++i;
            ++run;
        }
        if (run <= 2) {
            freq[0] += static_cast<uint32_t>(run);
        } else if (run <= 18) {
            ++freq[1];
        } else if (run == 19) {
            ++freq[0];
            ++freq[1];
        } else {
            ++freq[2];
        }
    }
}

void BlockWriter::WriteLiteralLengthLengths() {
    const int n = TrimmedCount(c_len_, kLiteralLengthCodes);
    bits_.Put(kLiteralLengthBits, static_cast<uint32_t>(n));
    auto put_t = [this](int sym) { bits_.Put(t_len_[sym], t_code_[sym]); };
    int i = 0;
    while (i < n) {
        const int k = c_len_[i++];
        if (k != 0) {
            put_t(k + 2);
            continue;
        }
        int run = 1;
        while (i < n && c_len_[i] == 0) {
            ++i;
            ++run;
        }
        if (run <= 2) {
            for (int r = 0; r < run; ++r) put_t(0);
        } else if (run <= 18) {
            put_t(1);
            bits_.Put(4, static_cast<uint32_t>(run - 3));
        } else if (run == 19) {
            put_t(0);
            put_t(1);
            bits_.Put(4, 15);
        } else {
            put_t(2);
            bits_.Put(kLiteralLengthBits, static_cast<uint32_t>(run - 20));
        }
    }
}

void BlockWriter::WriteSymbols() {
    const uint16_t* pos = positions_.get();
    for (int i = 0; i < count_; ++i) {
        const uint16_t c = symbols_[i];
        if (c < 256) {
            bits_.Put(c_len_[c], c_code_[c]);
            continue;
        }
        const uint32_t p = *pos++;
        const int pc = PositionCode(p);
        // The length code and the position code fit one 32-bit put.
        bits_.Put(c_len_[c] + p_len_[pc], (static_cast<uint32_t>(c_code_[c]) << p_len_[pc]) | p_code_[pc]);
        if (pc > 1) bits_.Put(pc - 1, p & ((1u << (pc - 1)) - 1));
    }
}

void BlockWriter::WriteBlock() {
    bits_.Put(16, static_cast<uint32_t>(count_));

    const int c_used = BuildCodeLengths(literal_length_freq_, kLiteralLengthCodes, kMaxCodeBits, c_len_);
    if (c_used >= 2) {
        MakeCanonicalCodes(c_len_, kLiteralLengthCodes, c_code_);
        uint32_t t_freq[kLengthLengthCodes] = {};
        CountLengthLengthFreq(t_freq);
        const int t_used = BuildCodeLengths(t_freq, kLengthLengthCodes, kMaxCodeBits, t_len_);
        if (t_used >= 2) {
            MakeCanonicalCodes(t_len_, kLengthLengthCodes, t_code_);
            WriteTreeLengths(t_len_, kLengthLengthCodes, kLengthLengthBits, 3);
        } else {
            std::memset(t_code_, 0, sizeof t_code_);
            bits_.Put(kLengthLengthBits, 0);
            bits_.Put(kLengthLengthBits, static_cast<uint32_t>(OnlySymbol(t_freq, kLengthLengthCodes)));
        }
        WriteLiteralLengthLengths();
    } else {
        std::memset(c_code_, 0, sizeof c_code_);
        bits_.Put(kLengthLengthBits, 0);
        bits_.Put(kLengthLengthBits, 0);
        bits_.Put(kLiteralLengthBits, 0);
        bits_.Put(kLiteralLengthBits,
                  static_cast<uint32_t>(OnlySymbol(literal_length_freq_, kLiteralLengthCodes)));
    }

    const int np = params_.position_codes;
    const int p_used = BuildCodeLengths(position_freq_, np, kMaxCodeBits, p_len_);
    if (p_used >= 2) {
        MakeCanonicalCodes(p_len_, np, p_code_);
        WriteTreeLengths(p_len_, np, params_.position_bits, -1);
    } else {
        std::memset(p_code_, 0, sizeof p_code_);
        bits_.Put(params_.position_bits, 0);
        bits_.Put(params_.position_bits, static_cast<uint32_t>(OnlySymbol(position_freq_, np)));
    }

    WriteSymbols();
}

void BlockWriter::ResetSegment() {
    segment_start_ = count_;
    segment_first_match_ = matches_;
    review_at_ = count_ + kReviewSymbols < kMaxBlockSymbols ? count_ + kReviewSymbols : kMaxBlockSymbols;
}

void BlockWriter::Flush() {
    if (count_ != 0) WriteBlock();
    count_ = 0;
    matches_ = 0;
    std::memset(literal_length_freq_, 0, sizeof literal_length_freq_);
    std::memset(position_freq_, 0, sizeof position_freq_);
    ResetSegment();
}

void BlockWriter::Review() {
    if (count_ >= kMaxBlockSymbols) {
        Flush();
        return;
    }
    if (segment_start_ == 0) {
        ResetSegment();
        return;
    }
    // Counts of the newest stretch, and of the block before it.
    uint32_t seg_c[kLiteralLengthCodes] = {};
    uint32_t seg_p[kMaxPositionCodes] = {};
    for (int i = segment_start_; i < count_; ++i) ++seg_c[symbols_[i]];
    for (int i = segment_first_match_; i < matches_; ++i) ++seg_p[PositionCode(positions_[i])];
    uint32_t head_c[kLiteralLengthCodes];
    uint32_t head_p[kMaxPositionCodes];
    for (int i = 0; i < kLiteralLengthCodes; ++i) head_c[i] = literal_length_freq_[i] - seg_c[i];
    for (int i = 0; i < kMaxPositionCodes; ++i) head_p[i] = position_freq_[i] - seg_p[i];

    const int np = params_.position_codes;
    const double together =
        SymbolBits(literal_length_freq_, kLiteralLengthCodes) + SymbolBits(position_freq_, np);
    const double apart = SymbolBits(head_c, kLiteralLengthCodes) + SymbolBits(head_p, np) +
                         SymbolBits(seg_c, kLiteralLengthCodes) + SymbolBits(seg_p, np) +
                         TreeBits(seg_c, kLiteralLengthCodes, seg_p, np);
    if (apart < together) {
        const int tail = count_ - segment_start_;
        const int tail_matches = matches_ - segment_first_match_;
        std::memcpy(literal_length_freq_, head_c, sizeof head_c);
        std::memcpy(position_freq_, head_p, sizeof head_p);
        count_ = segment_start_;
        matches_ = segment_first_match_;
        WriteBlock();
        std::memmove(symbols_.get(), symbols_.get() + segment_start_, sizeof(uint16_t) * tail);
        std::memmove(positions_.get(), positions_.get() + segment_first_match_,
                     sizeof(uint16_t) * tail_matches);
        std::memcpy(literal_length_freq_, seg_c, sizeof seg_c);
        std::memcpy(position_freq_, seg_p, sizeof seg_p);
        count_ = tail;
        matches_ = tail_matches;
    }
    ResetSegment();
}

}  // namespace lha::enc
