// The engine's fuzz targets above the decoders, replayed on their seeds and
// on every input that once failed one (named "<target>-<what>", target
// "extractor", "encoders", ...): each must run clean.
#include "engine_drivers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Replay(const std::string& target, const fs::path& input) {
    SCOPED_TRACE(input.string());
    lha_fuzz::Driver run = lha_fuzz::EngineDriverByName(target.c_str());
    ASSERT_NE(run, nullptr) << target;
    std::vector<uint8_t> data = Bytes(input);
    run(data.data(), data.size());
}

TEST(EngineFuzzTargets, SeedsRunClean) {
    const fs::path seeds = ZORVI_FUZZ_SEEDS_DIR;
    for (const char* target : {"stored_names", "link_policy", "encoders", "archive_writer", "command_line"})
        for (const auto& it : fs::directory_iterator(seeds / target)) Replay(target, it.path());
    for (const auto& it : fs::directory_iterator(seeds / "archive")) Replay("extractor", it.path());
}

TEST(EngineFuzzTargets, SavedFailuresRunClean) {
    const fs::path dir = ZORVI_ENGINE_FUZZ_REGRESSION_DIR;
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no saved failures";
    int replayed = 0;
    for (const auto& it : fs::directory_iterator(dir)) {
        std::string name = it.path().filename().string();
        size_t dash = name.find('-');
        if (dash == std::string::npos) continue;
        Replay(name.substr(0, dash), it.path());
        ++replayed;
    }
    if (replayed == 0) GTEST_SKIP() << "no saved failures";
}

}  // namespace
