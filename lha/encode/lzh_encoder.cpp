// Sets up the window, the bit writer and the block writer, runs the parse the
// level asks for, and closes the stream.
#include "lzh_encoder.h"

#include "bit_writer.h"
#include "block_writer.h"
#include "lazy_parser.h"
#include "match_finder.h"
#include "optimal_parser.h"
#include "search_tuning.h"

#include <memory>
#include <new>

namespace lha::enc {
namespace {

struct Coder {
    Coder(const MethodParams& params, const SearchTuning& tuning, Source& in, Sink& out)
        : finder(params.dict_bits, tuning.optimal && tuning.tree, tuning.chain_bytes, in),
          bits(out),
          block(params, bits) {}
    MatchFinder finder;
    BitWriter bits;
    BlockWriter block;
};

}  // namespace

Status EncodeLzh(const MethodParams& params, int level, Source& in, Sink& out, EncodeResult* result) {
    try {
        const SearchTuning tuning = TuningForLevel(level, params.dict_bits);
        auto coder = std::make_unique<Coder>(params, tuning, in, out);
        if (tuning.optimal)
            LHA_TRY(ParseOptimal(params, tuning, coder->finder, coder->block));
        else
            LHA_TRY(ParseLazy(tuning, coder->finder, coder->block));
        coder->block.Flush();
        if (!coder->bits.Finish()) return Status::Io;
        result->original = coder->finder.bytes_read();
        result->packed = coder->bits.bytes_written();
        result->crc = coder->finder.crc();
        return Status::Ok;
    } catch (const std::bad_alloc&) {
        return Status::NoMemory;
    }
}

}  // namespace lha::enc
