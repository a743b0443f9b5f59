// -lh4-, -lh5-, -lh6-, -lh7- and -lhx-: LZ77 with a block-wise static Huffman
// code. They differ only in the history size and the width of the count of
// position codes, so one decoder serves them all.
//
// Each block: 16-bit count of codes, then three code-length tables (the
// "pt" code that codes the literal/length lengths, the 510-symbol
// literal/length code, the position code), then the codes. A literal/length
// symbol c < 256 is a byte; otherwise a match of c - 253 bytes whose
// distance is coded as a position symbol p (the distance's bit length) plus
// p - 1 raw bits.
//
// LHARK's variant (-lk7-, stored by LHARK as -lh7-) keeps the block format
// but has 289 byte/length symbols, where symbols from 264 give a length
// class (a 2-bit mantissa and extra bits, up to 514 bytes), and up to 32
// position symbols, each pair of which shares an extra-bit count.
#include "decode_internal.h"
#include "decode_finish.h"

#include "bit_reader.h"
#include "huffman.h"
#include "output_window.h"

namespace lha::decode_detail {
namespace {

constexpr int kLiteralLengthSymbols = 510;  // 256 bytes + lengths 3..256, the most any variant has
constexpr int kLengthCountBits = 9;
constexpr int kPtSymbols = 19;
constexpr int kPtCountBits = 5;
constexpr int kMatchBias = 253;  // length = symbol - 253

class StaticHuffmanDecoder {
public:
    StaticHuffmanDecoder(DecodeJob& job, const StaticHuffmanParams& p)
        : job_(job),
          br_(job.in, job.packed),
          win_(job.out, job.original, size_t{1} << p.dict_bits, ' '),
          position_bits_(p.position_bits),
          position_symbols_(p.position_symbols),
          literal_symbols_(p.literal_symbols),
          lhark_(p.lhark) {}

    Status Run();

private:
    Status ReadBlockHeader(uint32_t codes);
    bool ReadPtLengths(int max_symbols, int count_bits, int special);
    bool ReadLiteralLengths(uint32_t codes);
    Status DecodeBlock(uint32_t codes);
    uint32_t DecodeFast(uint32_t codes);

    // Match length for symbol c >= 256, and distance for position symbol p;
    // `bits` is the reader or its fast copy.
    template <class Bits>
    size_t Length(int c, Bits& bits) const {
        if (!lhark_ || c < 264) return static_cast<size_t>(c - kMatchBias);
        if (c >= 288) return 514;
        int n = (c - 260) / 4;
        return (static_cast<size_t>(4 + c % 4) << n) + (n ? bits.Take(n) : 0) + 3;
    }
    template <class Bits>
    size_t Distance(int p, Bits& bits) const {
        if (!lhark_) return p == 0 ? 1 : (size_t{1} << (p - 1)) + (p > 1 ? bits.Take(p - 1) : 0) + 1;
        if (p <= 3) return static_cast<size_t>(p) + 1;
        int n = (p - 2) / 2;
        return (static_cast<size_t>(2 + p % 2) << n) + bits.Take(n) + 1;
    }

    DecodeJob& job_;
    BitReader br_;
    OutputWindow win_;
    int position_bits_;
    int position_symbols_;
    int literal_symbols_;
    bool lhark_;
    HuffmanTable pt_{8};
    HuffmanTable literal_{12};
    HuffmanTable position_{8};
    uint8_t lengths_[kLiteralLengthSymbols];
};

// Lengths of the pt code, or of the position code: 3 bits each, 7 followed by
// a run of 1 bits for longer ones. For the pt code, after the third length a
// 2-bit count of zero lengths follows.
bool StaticHuffmanDecoder::ReadPtLengths(int max_symbols, int count_bits, int special) {
    HuffmanTable& table = special >= 0 ? pt_ : position_;
    int n = static_cast<int>(br_.Get(count_bits));
    if (n == 0) {
        int c = static_cast<int>(br_.Get(count_bits));
        if (c >= max_symbols) return false;
        table.SetSingle(c);
        return true;
    }
    if (n > max_symbols) return false;
    uint8_t len[32] = {};
    int i = 0;
    while (i < n) {
        br_.Refill();
        int c = static_cast<int>(br_.Peek(3));
        br_.Skip(3);
        if (c == 7) {
            while (br_.GetBit()) {
                if (++c > kMaxCodeBits) return false;
            }
        }
        len[i++] = static_cast<uint8_t>(c);
        if (i == special) {
            int zeros = static_cast<int>(br_.Get(2));
            while (zeros-- > 0 && i < n) len[i++] = 0;
        }
    }
    return table.Build(len, max_symbols);
}

// The first lookup of the byte/length table for a block of `codes` codes: no
// more entries than about twice the codes, so that a short file does not
// spend longer filling the table than decoding from it.
int LiteralRootBits(uint32_t codes) {
    int bits = 6;
    while (bits < kMaxRootBits && (uint32_t{1} << bits) < 2 * codes) ++bits;
    return bits;
}

bool StaticHuffmanDecoder::ReadLiteralLengths(uint32_t codes) {
    int n = static_cast<int>(br_.Get(kLengthCountBits));
    if (n == 0) {
        int c = static_cast<int>(br_.Get(kLengthCountBits));
        if (c >= literal_symbols_) return false;
        literal_.SetSingle(c);
        return true;
    }
    if (n > literal_symbols_) return false;
    int i = 0;
    while (i < n) {
        br_.Refill();
        int c = pt_.Decode(br_);
        if (c <= 2) {
            int zeros = c == 0   ? 1
                        : c == 1 ? static_cast<int>(br_.Get(4)) + 3
                                 : static_cast<int>(br_.Get(kLengthCountBits)) + 20;
            if (zeros > n - i) return false;
            while (zeros-- > 0) lengths_[i++] = 0;
        } else {
            lengths_[i++] = static_cast<uint8_t>(c - 2);
        }
    }
    // Symbols from n on are unused: the table needs only the first n.
    return literal_.Build(lengths_, n, LiteralRootBits(codes));
}

Status StaticHuffmanDecoder::ReadBlockHeader(uint32_t codes) {
    if (!ReadPtLengths(kPtSymbols, kPtCountBits, 3)) return Status::BadData;
    if (!ReadLiteralLengths(codes)) return Status::BadData;
    if (!ReadPtLengths(position_symbols_, position_bits_, -1)) return Status::BadData;
    return Status::Ok;
}

// As many codes as can go without checks: enough input buffered for a
// refill, and room for the longest match without passing the entry's end.
// Once the entry's end is in the buffer (always so for a small file) the
// steps go on up to it, each match clipped to it.
uint32_t StaticHuffmanDecoder::DecodeFast(uint32_t codes) {
    BitReader::Fast f = br_.BeginFast();
    if (!f.safe_end) return codes;
    uint8_t* out = win_.Cursor();
    uint8_t* const end = win_.EndInBuffer();
    uint8_t* const stop = end ? end : win_.FastStop();
    while (codes > 0 && out < stop && f.p <= f.safe_end) {
        --codes;
        f.Refill();
        int c = literal_.Decode(f.bits, f.count);
        if (c < 256) {
            *out++ = static_cast<uint8_t>(c);
            continue;
        }
        size_t len = Length(c, f);
        size_t dist = Distance(position_.Decode(f.bits, f.count), f);
        if (end && len > static_cast<size_t>(end - out)) len = static_cast<size_t>(end - out);
        OutputWindow::CopyAt(out, dist, len);
        out += len;
    }
    br_.EndFast(f);
    win_.SetCursor(out);
    return codes;
}

Status StaticHuffmanDecoder::DecodeBlock(uint32_t codes) {
    while (codes > 0) {
        codes = DecodeFast(codes);
        if (codes-- == 0) break;
        uint64_t left = win_.Remaining();
        if (left == 0) return Status::Ok;
        if (!win_.Reserve()) return Status::Io;
        br_.Refill();
        int c = literal_.Decode(br_);
        if (c < 256) {
            win_.PutByte(static_cast<uint8_t>(c));
            continue;
        }
        size_t len = Length(c, br_);
        br_.Refill();
        size_t dist = Distance(position_.Decode(br_), br_);
        if (len > left) len = static_cast<size_t>(left);
        win_.CopyMatch(dist, len);
        if (br_.Overrun()) return Status::Truncated;
    }
    return br_.Overrun() ? Status::Truncated : Status::Ok;
}

Status StaticHuffmanDecoder::Run() {
    while (win_.Remaining() > 0) {
        // A count of 0 stands for 65536: the field wraps when a block holds
        // exactly that many codes.
        uint32_t codes = br_.Get(16);
        if (codes == 0) codes = 65536;
        if (br_.Overrun()) return Status::Truncated;
        LHA_TRY(ReadBlockHeader(codes));
        if (br_.Overrun()) return Status::Truncated;
        LHA_TRY(DecodeBlock(codes));
        if (br_.Failed()) return Status::Io;
    }
    return FinishDecode(job_, win_, br_);
}

}  // namespace

Status DecodeStaticHuffman(DecodeJob& job, const StaticHuffmanParams& p) {
    StaticHuffmanDecoder d(job, p);
    return d.Run();
}

}  // namespace lha::decode_detail
