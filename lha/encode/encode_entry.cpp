// The method table of the encoders and the entry point that dispatches on it.
#include "encode.h"

#include "chunk_encode.h"
#include "lzh_encoder.h"
#include "method_params.h"
#include "store_encoder.h"

#include <cstring>

namespace lha {
namespace {

struct EncoderMethod {
    char id[5];
    bool stored;
    enc::MethodParams params;
    size_t chunk_bytes;
};

// Chunks 16 to 32 times the history (so little is lost at their ends) and
// short beside large files (so that several threads share one).
constexpr size_t kKiB = 1024;

constexpr EncoderMethod kMethods[] = {
    {{'-', 'l', 'h', '0', '-'}, true, {0, 0, 0}, 0},
    {{'-', 'l', 'h', '5', '-'}, false, {13, 14, 4}, 256 * kKiB},
    {{'-', 'l', 'h', '6', '-'}, false, {15, 16, 5}, 512 * kKiB},
    {{'-', 'l', 'h', '7', '-'}, false, {16, 17, 5}, 1024 * kKiB},
};

const EncoderMethod* FindMethod(const char method[5]) {
    for (const EncoderMethod& m : kMethods)
        if (std::memcmp(m.id, method, 5) == 0) return &m;
    return nullptr;
}

}  // namespace

bool CanEncode(const char method[5]) {
    return FindMethod(method) != nullptr;
}

Status EncodeEntry(const char method[5], Source& in, Sink& out, EncodeResult* result) {
    return EncodeEntry(method, in, out, result, EncodeOptions{});
}

Status EncodeEntry(const char method[5], Source& in, Sink& out, EncodeResult* result,
                   const EncodeOptions& options) {
    return EncodeEntry(method, in, out, result, options, nullptr);
}

Status EncodeEntry(const char method[5], Source& in, Sink& out, EncodeResult* result,
                   const EncodeOptions& options, ChunkRunner* runner) {
    const EncoderMethod* m = FindMethod(method);
    if (m == nullptr) return Status::Unsupported;
    EncodeResult local;
    EncodeResult& r = result ? *result : local;
    r = EncodeResult{};
    if (m->stored) return enc::EncodeStored(in, out, &r);
    return enc::EncodeLzh(m->params, m->chunk_bytes, options.level, in, out, &r, runner);
}

size_t EncodeChunkBytes(const char method[5]) {
    const EncoderMethod* m = FindMethod(method);
    return m == nullptr ? 0 : m->chunk_bytes;
}

size_t ChunkHistoryBytes(const char method[5]) {
    const EncoderMethod* m = FindMethod(method);
    return m == nullptr || m->stored ? 0 : size_t{1} << m->params.dict_bits;
}

Status EncodeChunk(const char method[5], const uint8_t* input, size_t begin, size_t end,
                   const EncodeOptions& options, ChunkBits* out) {
    if (EncodeChunkBytes(method) == 0) return Status::Unsupported;
    return enc::EncodeLzhChunk(FindMethod(method)->params, options.level, input, begin, end, out);
}

}  // namespace lha
