// Entries of Macintosh archives: MacLHA's MacBinary header (and the resource
// fork after a data fork) is dropped on extraction, so the file is the one
// the user stored; data that only looks alike is written whole.
#include "test_support.h"

#include <gtest/gtest.h>

using namespace lha_test;

namespace {

constexpr uint32_t kStamp = 1262349296;  // RawArchive's entry stamp
constexpr uint32_t kMacEpoch = 2082844800u;

void Be32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A MacBinary header as MacLHA writes it, then the forks, padded to 128.
std::string MacBinary(const std::string& name, const std::string& data, const std::string& resource,
                      uint32_t modified = kStamp + 9 * 3600) {
    std::string h(128, '\0');
    h[1] = static_cast<char>(name.size());
    h.replace(2, name.size(), name);
    h.replace(65, 8, "TEXTttxt");
    Be32(h, 0x53, static_cast<uint32_t>(data.size()));
    Be32(h, 0x57, static_cast<uint32_t>(resource.size()));
    Be32(h, 0x5B, modified + kMacEpoch);
    Be32(h, 0x5F, modified + kMacEpoch);
    std::string all = h + data + resource;
    all.resize((all.size() + 127) / 128 * 128, '\0');
    return all;
}

TEST(MacBinary, MacLhaHeaderIsDroppedOnExtraction) {
    const std::string data = "the data fork\n", res = std::string(300, 'R');
    struct Case {
        const char* what;
        RawEntry entry;
        std::string extracted;
    } cases[] = {
        {"data fork", {"note.txt", MacBinary("note.txt", data, res), 'm'}, data},
        {"resource fork only", {"icon", MacBinary("icon", "", res), 'm'}, res},
        {"in a directory", {"dir/note.txt", MacBinary("note.txt", data, ""), 'm'}, data},
        {"another system's entry",
         {"note.txt", MacBinary("note.txt", data, res), 'U'},
         MacBinary("note.txt", data, res)},
        {"another name inside",
         {"note.txt", MacBinary("other.txt", data, res), 'm'},
         MacBinary("other.txt", data, res)},
        {"sizes that do not fill the entry",
         {"note.txt", MacBinary("note.txt", data, res) + std::string(128, 'x'), 'm'},
         MacBinary("note.txt", data, res) + std::string(128, 'x')},
        {"a stamp a day away",
         {"note.txt", MacBinary("note.txt", data, res, kStamp + 86400), 'm'},
         MacBinary("note.txt", data, res, kStamp + 86400)},
        {"shorter than a header", {"short", "just a little text", 'm'}, "just a little text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        WriteFile(d / "mac.lzh", RawArchive({c.entry}));
        RunOutput t = RunLine("t " + (d / "mac.lzh"));
        EXPECT_EQ(t.result, 0) << t.text;
        RunOutput x = RunLine("x " + (d / "mac.lzh") + " " + d.path() + "/out/");
        ASSERT_EQ(x.result, 0) << x.text;
        EXPECT_EQ(ReadFile(d / ("out/" + c.entry.path)), c.extracted);
    }
}

TEST(MacBinary, MacLhaArchivesGiveTheFilesLhasaGives) {
    const std::string dir = CorpusDir() + "/maclha_224";
    if (!Exists(dir)) GTEST_SKIP() << "the corpus is not there";
    // What lhasa writes for each: GPL-2 (18,092 bytes) or its .gz, without the
    // MacBinary header; a level-0 header names no system, so its data is whole.
    struct Case {
        const char* archive;
        const char* file;
        size_t size;
    } cases[] = {
        {"l0_lh5.lzh", "gpl-2", 18304},   {"l0_nm_lh5.lzh", "gpl-2", 18092},
        {"l1_lh1.lzh", "gpl-2", 18092},   {"l1_lh0.lzh", "gpl-2.gz", 6829},
        {"l2_lh5.lzh", "gpl-2", 18092},   {"l2_nm_lh5.lzh", "gpl-2", 18092},
        {"l2_lh0.lzh", "gpl-2.gz", 6829},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        TempDir d;
        RunOutput x = RunLine("e " + dir + "/" + c.archive + " " + d.path() + "/");
        ASSERT_EQ(x.result, 0) << x.text;
        EXPECT_EQ(Tree(d.path()), std::vector<std::string>{c.file});
        EXPECT_EQ(ReadFile(d / c.file).size(), c.size);
    }
}

}  // namespace
