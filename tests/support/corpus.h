// Where the archives made by other archivers are: $ZORVI_CORPUS when it is
// set, else the place the build was configured with (-DZORVI_CORPUS, by
// default ../shared/corpus beside the checkout). A fresh clone has none, so
// every test that reads it starts with ZORVI_SKIP_WITHOUT_CORPUS().
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zorvi_test {

inline std::string CorpusRoot() {
    const char* env = std::getenv("ZORVI_CORPUS");
    return env && *env ? env : ZORVI_CORPUS_DEFAULT;
}

// The corpus is there when its archives of the lhasa set are.
inline bool CorpusPresent() {
    std::error_code ec;
    return std::filesystem::is_directory(CorpusRoot() + "/lhasa", ec);
}

}  // namespace zorvi_test

#define ZORVI_SKIP_WITHOUT_CORPUS()                                                               \
    do {                                                                                          \
        if (!zorvi_test::CorpusPresent())                                                         \
            GTEST_SKIP() << "no corpus at " << zorvi_test::CorpusRoot() << " (set ZORVI_CORPUS)"; \
    } while (0)
