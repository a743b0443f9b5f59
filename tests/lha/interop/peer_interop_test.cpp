// Our archives read by lhasa and jlha, and theirs (jlha writes) read by us,
// all made at test time: Japanese names of files and directories, an empty
// directory, each method and header level. Each peer is skipped when it is
// not installed. jlha exits 0 even on errors, so it is judged by the bytes it
// extracts; it runs in a UTF-8 locale with its name conversion (y), so that
// it reads and writes the names in Shift-JIS.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace lha_test;

namespace {

const std::string kJapanese = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt";           // 日本語.txt (UTF-8)
const std::string kJapaneseDir = "\xe8\xb3\x87\xe6\x96\x99";                        // 資料
const std::string kJapaneseInDir = kJapaneseDir + "/\xe3\x83\xa1\xe3\x83\xa2.txt";  // 資料/メモ.txt

// The Japanese parts of the names in UTF-8 and in Shift-JIS: lhasa writes the
// stored Shift-JIS bytes as they are.
const std::pair<const char*, const char*> kUtf8AndSjis[] = {
    {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\x93\xfa\x96\x7b\x8c\xea"},  // 日本語
    {"\xe8\xb3\x87\xe6\x96\x99", "\x8e\x91\x97\xbf"},                      // 資料
    {"\xe3\x83\xa1\xe3\x83\xa2", "\x83\x81\x83\x82"},                      // メモ
};

const std::vector<std::string> kJlhaEnv{"LC_ALL=C.UTF-8"};

// The input tree every case archives.
struct Inputs {
    explicit Inputs(const std::string& root) : root(root) {
        MakeDirs(root + "/dir/sub");
        MakeDirs(root + "/dir/empty_dir");
        MakeDirs(root + "/" + kJapaneseDir);
        std::mt19937 rng(7);
        std::string text, random_bytes;
        for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + " of some text\n";
        for (int i = 0; i < 200000; ++i) random_bytes += static_cast<char>(rng());
        files = {{"hello.txt", "hello world\n"},
                 {kJapanese, "nihongo no namae\n"},
                 {kJapaneseInDir, "nihongo no foruda\n"},
                 {"empty.dat", ""},
                 {"dir/text.txt", text},
                 {"dir/sub/random.bin", random_bytes + text}};
        for (auto& [name, bytes] : files) WriteFile(root + "/" + name, bytes);
    }
    std::string root;
    std::map<std::string, std::string> files;  // UTF-8 relative name -> bytes
};

// Finds an extracted file by its UTF-8 or Shift-JIS name.
std::string ExtractedBytes(const std::string& dir, const std::string& name, bool* found) {
    std::string sjis = name;
    for (auto [utf8, shift_jis] : kUtf8AndSjis)
        for (size_t at; (at = sjis.find(utf8)) != std::string::npos;)
            sjis.replace(at, strlen(utf8), shift_jis);
    for (const std::string& candidate : {name, sjis}) {
        if (Exists(dir + "/" + candidate)) {
            *found = true;
            return ReadFile(dir + "/" + candidate);
        }
    }
    *found = false;
    return "";
}

struct WriteCase {
    const char* method;
    const char* level;
};

class OursReadByPeer : public ::testing::TestWithParam<WriteCase> {};

void CheckPeerExtracts(const std::string& peer, const std::string& command,
                       const std::vector<std::string>& env, const WriteCase& c) {
    TempDir d;
    Inputs in(d / "in");
    std::string archive = d / "ours.lzh";
    ProcessResult made =
        RunProgram({ZORVI_LHA_BIN, "a", std::string("-") + c.method, std::string("-") + c.level, archive,
                    in.root + "/", "hello.txt", kJapanese, kJapaneseDir, "empty.dat", "dir"});
    ASSERT_EQ(made.status, 0) << made.out;
    MakeDirs(d / "out");
    ProcessResult x = RunProgram({peer, command, archive}, env, d / "out");
    std::vector<std::string> tree = Tree(d / "out");
    std::string listing;
    for (const std::string& p : tree) listing += p + "\n";
    for (auto& [name, bytes] : in.files) {
        bool found = false;
        std::string got = ExtractedBytes(d / "out", name, &found);
        EXPECT_TRUE(found) << peer << " did not write " << name << "; wrote:\n" << listing << x.out;
        EXPECT_TRUE(got == bytes) << peer << " wrote " << name << " with other bytes";
    }
    EXPECT_TRUE(Exists(d / "out/dir/empty_dir")) << listing;
}

TEST_P(OursReadByPeer, Lhasa) {
    std::string lhasa = FindProgram("lhasa");
    if (lhasa.empty()) GTEST_SKIP() << "lhasa is not installed";
    CheckPeerExtracts(lhasa, "xf", {}, GetParam());
}

TEST_P(OursReadByPeer, Jlha) {
    std::string jlha = FindProgram("jlha");
    if (jlha.empty()) GTEST_SKIP() << "jlha is not installed";
    CheckPeerExtracts(jlha, "xfy", kJlhaEnv, GetParam());
}

INSTANTIATE_TEST_SUITE_P(MethodsAndLevels, OursReadByPeer,
                         ::testing::Values(WriteCase{"lh0", "h0"}, WriteCase{"lh0", "h1"},
                                           WriteCase{"lh0", "h2"}, WriteCase{"lh5", "h0"},
                                           WriteCase{"lh5", "h1"}, WriteCase{"lh5", "h2"},
                                           WriteCase{"lh6", "h0"}, WriteCase{"lh6", "h1"},
                                           WriteCase{"lh6", "h2"}, WriteCase{"lh7", "h0"},
                                           WriteCase{"lh7", "h1"}, WriteCase{"lh7", "h2"}),
                         [](const auto& info) { return std::string(info.param.method) + info.param.level; });

TEST(EmptyArchive, PeersListIt) {
    TempDir d;
    WriteFile(d / "x.txt", "x");
    std::string archive = d / "empty.lzh";
    ASSERT_EQ(RunProgram({ZORVI_LHA_BIN, "a", archive, d.path() + "/", "x.txt"}).status, 0);
    ASSERT_EQ(RunProgram({ZORVI_LHA_BIN, "d", archive, "x.txt"}).status, 0);
    EXPECT_NE(RunProgram({ZORVI_LHA_BIN, "l", archive}).out.find("  no file\n"), std::string::npos);
    std::string lhasa = FindProgram("lhasa");
    if (!lhasa.empty()) {
        ProcessResult r = RunProgram({lhasa, "l", archive});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("x.txt"), std::string::npos);
    }
    std::string jlha = FindProgram("jlha");
    if (!jlha.empty()) {
        ProcessResult r = RunProgram({jlha, "l", archive});
        EXPECT_EQ(r.out.find("Exception"), std::string::npos) << r.out;
    }
}

// jlha writes (-o5/-o6/-o7 methods, header levels 0/1/2, stored) files and
// directories with Japanese names and an empty directory: we extract each
// under its name with its bytes.
struct JlhaCase {
    const char* options;
};

class PeerWrittenReadByUs : public ::testing::TestWithParam<JlhaCase> {};

TEST_P(PeerWrittenReadByUs, Jlha) {
    std::string jlha = FindProgram("jlha");
    if (jlha.empty()) GTEST_SKIP() << "jlha is not installed";
    TempDir d;
    Inputs in(d / "in");
    std::string archive = d / "theirs.lzh";
    RunProgram({jlha, std::string("ay") + GetParam().options, archive, "hello.txt", kJapanese, kJapaneseDir,
                "empty.dat", "dir"},
               kJlhaEnv, in.root);
    ASSERT_TRUE(Exists(archive)) << "jlha wrote nothing";
    ProcessResult x = RunProgram({ZORVI_LHA_BIN, "x", archive, d.path() + "/out/"});
    EXPECT_EQ(x.status, 0) << x.out;
    for (auto& [name, bytes] : in.files) {
        EXPECT_TRUE(Exists(d / "out/" + name)) << name << "\n" << x.out;
        EXPECT_TRUE(ReadFile(d / "out/" + name) == bytes) << name << "\n" << x.out;
    }
    EXPECT_TRUE(Exists(d / "out/dir/empty_dir")) << x.out;
}

INSTANTIATE_TEST_SUITE_P(Options, PeerWrittenReadByUs,
                         ::testing::Values(JlhaCase{"o5"}, JlhaCase{"o6"}, JlhaCase{"o7"}, JlhaCase{"o50"},
                                           JlhaCase{"o51"}, JlhaCase{"o52"}, JlhaCase{"z"}),
                         [](const auto& info) { return std::string(info.param.options); });

// One large file (300 MiB) through our -lh5- and lhasa. Long under the
// sanitizers, so it runs when ZORVI_INTEROP_BIG is set (bench/engine-bench.sh sets it).
TEST(LargeFile, ThreeHundredMebibytesReadByLhasa) {
    if (!std::getenv("ZORVI_INTEROP_BIG")) GTEST_SKIP() << "set ZORVI_INTEROP_BIG=1 to run";
    std::string lhasa = FindProgram("lhasa");
    if (lhasa.empty()) GTEST_SKIP() << "lhasa is not installed";
    TempDir d;
    {
        std::string block;
        std::mt19937 rng(3);
        for (int i = 0; i < (1 << 20); ++i)
            block += (i % 3 == 0) ? static_cast<char>(rng()) : static_cast<char>('a' + i % 13);
        FILE* f = std::fopen((d / "big.bin").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < 300; ++i) {
            block[static_cast<size_t>(i) * 17] = static_cast<char>(i);
            std::fwrite(block.data(), 1, block.size(), f);
        }
        std::fclose(f);
    }
    ASSERT_EQ(RunProgram({ZORVI_LHA_BIN, "a", d / "big.lzh", d.path() + "/", "big.bin"}).status, 0);
    MakeDirs(d / "out");
    ProcessResult x = RunProgram({lhasa, "xf", d / "big.lzh"}, {}, d / "out");
    EXPECT_EQ(x.status, 0) << x.out;
    ProcessResult cmp = RunProgram({"cmp", d / "big.bin", d / "out/big.bin"});
    EXPECT_EQ(cmp.status, 0) << cmp.out;
    MakeDirs(d / "ours");
    ProcessResult ours = RunProgram({ZORVI_LHA_BIN, "x", d / "big.lzh", d.path() + "/ours/"});
    EXPECT_EQ(ours.status, 0);
    EXPECT_EQ(RunProgram({"cmp", d / "big.bin", d / "ours/big.bin"}).status, 0);
}

}  // namespace
