// Inputs that once crashed a fuzz target, replayed through the same driver
// (named "<target>-<what>.bin": target "archive_reader" or a decoder family
// such as "static_huffman"), and the seed corpus, which must run clean too.
#include "fuzz_drivers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Replay(const std::string& target, const std::vector<uint8_t>& data) {
    lha_fuzz::Family family;
    if (target == "archive_reader") {
        lha_fuzz::RunArchiveReader(data.data(), data.size());
    } else {
        ASSERT_TRUE(lha_fuzz::FamilyByName(target.c_str(), &family)) << target;
        lha_fuzz::RunDecoderFamily(family, data.data(), data.size());
    }
}

TEST(FuzzRegressions, SavedCrashInputsRunClean) {
    fs::path dir = ZORVI_FUZZ_REGRESSION_DIR;
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no regression inputs";
    for (const auto& it : fs::directory_iterator(dir)) {
        std::string name = it.path().filename().string();
        size_t dash = name.find('-');
        if (dash == std::string::npos) continue;
        SCOPED_TRACE(name);
        Replay(name.substr(0, dash), ReadFile(it.path()));
    }
}

TEST(FuzzRegressions, SeedCorpusRunsClean) {
    fs::path dir = ZORVI_FUZZ_SEEDS_DIR;
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no seeds";
    for (const auto& group : fs::directory_iterator(dir)) {
        if (!group.is_directory()) continue;
        std::string target = group.path().filename().string() == "archive" ? "archive_reader"
                                                                           : group.path().filename().string();
        lha_fuzz::Family family;
        // The engine's own targets are replayed by the engine's tests.
        if (target != "archive_reader" && !lha_fuzz::FamilyByName(target.c_str(), &family)) continue;
        for (const auto& it : fs::directory_iterator(group.path())) {
            SCOPED_TRACE(it.path().string());
            Replay(target, ReadFile(it.path()));
        }
    }
}

}  // namespace
