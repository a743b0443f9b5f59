#include "incompressible.h"

#include "../common/memory_stream.h"
#include "../encode/encode.h"
#include "file_io.h"

#include <cstring>
#include <vector>

namespace lha {

namespace {

constexpr size_t kSampleBytes = 32 * 1024;
constexpr int kSamples = 3;

uint64_t SampleOffset(int i, uint64_t size) {
    return (size - kSampleBytes) / (kSamples - 1) * static_cast<uint64_t>(i);
}

bool SampleShrinks(const char method[5], const uint8_t* sample) {
    MemorySource in(sample, kSampleBytes);
    NullSink out;
    EncodeResult r;
    if (EncodeEntry(method, in, out, &r) != Status::Ok) return true;
    return r.packed < r.original;
}

bool Compressing(const char method[5]) {
    return std::memcmp(method, "-lh0-", 5) != 0 && CanEncode(method);
}

}  // namespace

bool LooksIncompressible(const char method[5], const uint8_t* data, uint64_t size) {
    if (size < kSampleFromBytes || !Compressing(method)) return false;
    for (int i = 0; i < kSamples; ++i)
        if (SampleShrinks(method, data + SampleOffset(i, size))) return false;
    return true;
}

bool LooksIncompressible(const char method[5], int fd, uint64_t size) {
    if (size < kSampleFromBytes || !Compressing(method)) return false;
    std::vector<uint8_t> sample(kSampleBytes);
    for (int i = 0; i < kSamples; ++i) {
        if (!Io().Seek(fd, SampleOffset(i, size))) return false;
        size_t have = 0;
        while (have < sample.size()) {
            long got = Io().Read(fd, sample.data() + have, sample.size() - have);
            if (got <= 0) return false;
            have += static_cast<size_t>(got);
        }
        if (SampleShrinks(method, sample.data())) return false;
    }
    return true;
}

}  // namespace lha
