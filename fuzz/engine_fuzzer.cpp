// libFuzzer target for one engine part above the decoders, chosen at build
// time by LHA_FUZZ_ENGINE (e.g. "extractor").
#include "engine_drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const lha_fuzz::Driver run = [] {
        lha_fuzz::Driver d = lha_fuzz::EngineDriverByName(LHA_FUZZ_ENGINE);
        if (!d) __builtin_trap();
        return d;
    }();
    run(data, size);
    return 0;
}
