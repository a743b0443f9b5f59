// Every archive of the corpus that lhasa extracts, we extract with the same
// contents: each file lhasa writes exists in ours (names compared ignoring
// case, as lhasa lower-cases MS-DOS names) with the same bytes (MacLHA's
// MacBinary headers stripped by both). Control bytes in names are written as
// '_' by us. Our own extraction checks every entry's CRC.
#include "test_support.h"

#include "corpus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace lha_test;

namespace {

// Lower case, and control bytes as we write them ('_').
std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    }
    return s;
}

bool IsArchive(const std::string& name) {
    for (const char* ext : {".lzh", ".lzs", ".pma", ".lha", ".exe", ".com", ".run", ".tos", ".x"}) {
        std::string e = ext;
        if (name.size() > e.size() && Lower(name.substr(name.size() - e.size())) == e) return true;
    }
    return false;
}

std::vector<std::string> CorpusArchives() {
    std::vector<std::string> out;
    std::string root = CorpusDir();
    for (const std::string& p : Tree(root))
        if (p.back() != '/' && IsArchive(p)) out.push_back(p);
    return out;
}

// Regular files below dir, by lower-cased path.
std::map<std::string, std::string> FilesByFoldedName(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const std::string& p : Tree(dir)) {
        struct stat st;
        if (p.back() == '/' || ::lstat((dir + "/" + p).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        out[Lower(p)] = p;
    }
    return out;
}

TEST(CorpusExtract, SameContentsAsLhasa) {
    ZORVI_SKIP_WITHOUT_CORPUS();
    std::string lhasa = FindProgram("lhasa");
    if (lhasa.empty()) GTEST_SKIP() << "lhasa is not installed";
    std::vector<std::string> archives = CorpusArchives();
    ASSERT_GT(archives.size(), 100u);
    int compared = 0;
    for (const std::string& rel : archives) {
        // A 4.7 GB zero file: too large for a test run. dotdot.lzh: lhasa
        // moves "../evil1.txt" inside, we refuse such names.
        if (rel.find("h2_huge") != std::string::npos || rel.find("dotdot") != std::string::npos) continue;
        SCOPED_TRACE(rel);
        TempDir d;
        MakeDirs(d / "lhasa");
        ProcessResult theirs = RunProgram({lhasa, "xf", CorpusDir() + "/" + rel}, {}, d / "lhasa");
        if (theirs.status != 0) continue;  // lhasa cannot: nothing to compare with
        std::map<std::string, std::string> lhasa_files = FilesByFoldedName(d / "lhasa");
        if (lhasa_files.empty()) continue;
        ProcessResult ours =
            RunProgram({ZORVI_LHA_BIN, "x", "-m", "-c", CorpusDir() + "/" + rel, d.path() + "/ours/"});
        std::map<std::string, std::string> our_files = FilesByFoldedName(d / "ours");
        for (auto& [folded, path] : lhasa_files) {
            auto it = our_files.find(folded);
            if (it == our_files.end()) {
                ADD_FAILURE() << "we did not write " << path << "\n" << ours.out;
                continue;
            }
            EXPECT_TRUE(ReadFile(d / "ours/" + it->second) == ReadFile(d / "lhasa/" + path))
                << path << " differs";
        }
        EXPECT_EQ(ours.status, 0) << ours.out;
        ++compared;
    }
    EXPECT_GT(compared, 150);
}

}  // namespace
