// The -lh5-/-lh6-/-lh7- compressor: parses the input into literals and
// matches and writes them as blocks, a chunk of input at a time.
#pragma once

#include "../common/status.h"
#include "../common/stream.h"
#include "chunk_encode.h"
#include "encode.h"
#include "method_params.h"

namespace lha::enc {

// All of `in`, chunk after chunk, joined into `out`.
// With a runner, the chunks are coded on it, as many at once as it takes.
Status EncodeLzh(const MethodParams& params, size_t chunk_bytes, int level, Source& in, Sink& out,
                 EncodeResult* result, ChunkRunner* runner = nullptr);

// One chunk: input[begin, end), the history before it as far as the window.
Status EncodeLzhChunk(const MethodParams& params, int level, const uint8_t* input, size_t begin, size_t end,
                      ChunkBits* out);

}  // namespace lha::enc
