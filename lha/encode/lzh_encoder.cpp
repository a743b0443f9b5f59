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
#include "scratch_memory.h"
#include "search_tuning.h"

#include <cstring>
#include <deque>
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

Status EncodeLzhChunk(const MethodParams& params, int level, const uint8_t* input, size_t begin, size_t end,
                      ChunkBits* out) {
    try {
        const size_t window = size_t{1} << params.dict_bits;
        const size_t history = begin < window ? begin : window;
        MemorySource in(input + begin - history, history + (end - begin));
        VectorSink sink;
        const SearchTuning tuning = TuningForLevel(level, params.dict_bits);
        auto coder = std::make_unique<Coder>(params, tuning, in, sink);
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

namespace {

// A chunk read and being coded: its history, then its bytes.
struct ChunkSlot {
    ScratchPtr<uint8_t> buf;
    ChunkBits bits;
    Status status = Status::Ok;
    size_t ticket = 0;
    bool started = false;  // on the runner
};

// However the loop ends, no job outlives its slot.
struct WaitForRunning {
    std::deque<ChunkSlot>& slots;
    ChunkRunner* runner;
    ~WaitForRunning() {
        for (ChunkSlot& c : slots)
            if (c.started) runner->Wait(c.ticket);
    }
};

}  // namespace

Status EncodeLzh(const MethodParams& params, size_t chunk_bytes, int level, Source& in, Sink& out,
                 EncodeResult* result, ChunkRunner* runner) {
    try {
        const size_t window = size_t{1} << params.dict_bits;
        const int in_flight = runner && runner->ChunksInFlight() > 1 ? runner->ChunksInFlight() : 1;
        std::deque<ChunkSlot> slots;  // oldest first
        WaitForRunning guard{slots, runner};
        std::vector<ScratchPtr<uint8_t>> spare;
        BitJoiner joined(out);
        Status failed = Status::Ok;
        // Waits for the oldest chunk and joins it (after a failure: only waits).
        auto drain = [&] {
            ChunkSlot& c = slots.front();
            if (c.started) runner->Wait(c.ticket);
            if (failed == Status::Ok && c.status != Status::Ok) failed = c.status;
            if (failed == Status::Ok && !joined.Append(c.bits)) failed = Status::Io;
            spare.push_back(std::move(c.buf));
            slots.pop_front();
        };
        size_t history = 0;
        const uint8_t* previous = nullptr;  // the last chunk read, after its history
        for (;;) {
            ChunkSlot slot;
            if (spare.empty()) {
                slot.buf = MakeScratch<uint8_t>(window + chunk_bytes);
            } else {
                slot.buf = std::move(spare.back());
                spare.pop_back();
            }
            if (history != 0) std::memcpy(slot.buf.get(), previous - history, history);
            const long got = ReadFull(in, slot.buf.get() + history, chunk_bytes);
            if (got < 0) failed = Status::Io;
            if (got <= 0) break;
            const size_t n = static_cast<size_t>(got);
            result->crc = Crc16Update(result->crc, slot.buf.get() + history, n);
            result->original += n;
            slots.push_back(std::move(slot));
            ChunkSlot* c = &slots.back();
            auto job = [&params, level, c, history, n] {
                c->status = EncodeLzhChunk(params, level, c->buf.get(), history, history + n, &c->bits);
            };
            if (runner) {
                c->ticket = runner->Start(job);
                c->started = true;
            } else {
                job();
            }
            previous = c->buf.get() + history + n;
            history = history + n < window ? history + n : window;
            if (n < chunk_bytes) break;
            if (static_cast<int>(slots.size()) >= in_flight) drain();
            if (failed != Status::Ok) break;
        }
        while (!slots.empty()) drain();
        if (failed != Status::Ok) return failed;
        if (!joined.Finish()) return Status::Io;
        result->packed = joined.bytes();
        return Status::Ok;
    } catch (const std::bad_alloc&) {
        return Status::NoMemory;
    }
}

}  // namespace lha::enc
