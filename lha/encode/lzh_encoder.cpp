// Sets up the window, the bit writer and the block writer for a chunk, runs
// the parse the level asks for over it, and ends its last block; a whole
// entry is its chunks joined.
#include "lzh_encoder.h"

#include "../common/crc16.h"
#include "../common/memory_stream.h"
#include "bit_writer.h"
#include "block_writer.h"
#include "lazy_parser.h"
#include "match_finder.h"
#include "optimal_parser.h"
#include "search_tuning.h"

#include <cstring>
#include <memory>
#include <new>

namespace lha::enc {
namespace {

struct Coder {
    Coder(const MethodParams& params, bool tree, Source& in, Sink& out)
        : finder(params.dict_bits, tree, in), bits(out), block(params, bits) {}
    MatchFinder finder;
    BitWriter bits;
    BlockWriter block;
};

}  // namespace

Status EncodeLzhChunk(const MethodParams& params, int level, const uint8_t* input, size_t begin, size_t end,
                      ChunkBits* out) {
    try {
        const size_t window = size_t{1} << params.dict_bits;
        const size_t history = begin < window ? begin : window;
        MemorySource in(input + begin - history, history + (end - begin));
        VectorSink sink;
        const SearchTuning tuning = TuningForLevel(level, params.dict_bits);
        auto coder = std::make_unique<Coder>(params, tuning.optimal && tuning.tree, in, sink);
        const uint32_t start = static_cast<uint32_t>(history);
        if (tuning.optimal)
            LHA_TRY(ParseOptimal(params, tuning, coder->finder, coder->block, start));
        else
            LHA_TRY(ParseLazy(tuning, coder->finder, coder->block, start));
        coder->block.Flush();
        const uint64_t bits = coder->bits.bits_written();
        if (!coder->bits.Finish()) return Status::NoMemory;  // a VectorSink fails only so
        out->bytes = std::move(sink.bytes);
        out->bits = bits;
        return Status::Ok;
    } catch (const std::bad_alloc&) {
        return Status::NoMemory;
    }
}

Status EncodeLzh(const MethodParams& params, size_t chunk_bytes, int level, Source& in, Sink& out,
                 EncodeResult* result) {
    try {
        // The history of the next chunk, then the chunk.
        const size_t window = size_t{1} << params.dict_bits;
        auto buf = std::make_unique_for_overwrite<uint8_t[]>(window + chunk_bytes);
        size_t history = 0;
        BitJoiner joined(out);
        ChunkBits bits;
        for (;;) {
            const long got = ReadFull(in, buf.get() + history, chunk_bytes);
            if (got < 0) return Status::Io;
            if (got == 0) break;
            const size_t n = static_cast<size_t>(got);
            LHA_TRY(EncodeLzhChunk(params, level, buf.get(), history, history + n, &bits));
            if (!joined.Append(bits)) return Status::Io;
            result->crc = Crc16Update(result->crc, buf.get() + history, n);
            result->original += n;
            if (n < chunk_bytes) break;
            const size_t keep = history + n < window ? history + n : window;
            std::memmove(buf.get(), buf.get() + history + n - keep, keep);
            history = keep;
        }
        if (!joined.Finish()) return Status::Io;
        result->packed = joined.bytes();
        return Status::Ok;
    } catch (const std::bad_alloc&) {
        return Status::NoMemory;
    }
}

}  // namespace lha::enc
