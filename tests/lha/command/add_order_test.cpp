// The entries an add makes, and their order, while the files are scanned as
// they are written: a tree of nested directories in name order (each
// directory before its contents), a file or directory named twice or inside
// another name stored once, where it first comes; the archive's bytes do not
// depend on how often a file was named.
#include "test_support.h"
#include "command/output_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace lha_test;

namespace {

constexpr int64_t kStamp = 1577934245;  // 2020-01-02 03:04:05 UTC

// tree/{a.txt, b/{c/deep.txt, x.txt}, empty/, z.txt, link.txt -> a.txt} and other/o.txt.
void MakeTree(const TempDir& d) {
    MakeDirs(d / "tree/b/c");
    MakeDirs(d / "tree/empty");
    MakeDirs(d / "other");
    WriteFile(d / "tree/a.txt", "alpha\n");
    WriteFile(d / "tree/b/c/deep.txt", std::string(3000, 'd') + "\n");
    std::string lines;
    for (int i = 0; i < 400; ++i) lines += "line " + std::to_string(i * 7 % 13) + "\n";
    WriteFile(d / "tree/b/x.txt", lines);
    WriteFile(d / "tree/z.txt", "zulu\n");
    WriteFile(d / "other/o.txt", "other\n");
    ASSERT_EQ(::symlink("a.txt", (d / "tree/link.txt").c_str()), 0);
    for (const char* p : {"tree/a.txt", "tree/b/c/deep.txt", "tree/b/x.txt", "tree/z.txt", "other/o.txt",
                          "tree/b/c", "tree/b", "tree/empty", "tree", "other"})
        SetMtime(d / p, kStamp);
}

// The entries' names in the archive's order: the lines between the first
// two rules of the listing that do not start with a blank.
std::vector<std::string> Names(const std::string& archive) {
    const std::string text = RunLine("l -x " + archive).text;
    std::vector<std::string> names;
    int rules = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("----", 0) == 0)
            ++rules;
        else if (rules == 1 && !line.empty() && line[0] != ' ')
            names.push_back(line);
    }
    return names;
}

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// What adding "tree" stores, in order.
std::vector<std::string> TreeEntries() {
    return {"tree/",        "tree/a.txt",  "tree/b/",   "tree/b/c/", "tree/b/c/deep.txt",
            "tree/b/x.txt", "tree/empty/", "tree/z.txt"};
}

TEST(AddOrder, EntriesComeInScanOrderAndEachFileOnce) {
    const std::vector<std::string> tree = TreeEntries();
    const std::vector<std::string> tree_after_x = {"tree/b/x.txt", "tree/",     "tree/a.txt",
                                                   "tree/b/",      "tree/b/c/", "tree/b/c/deep.txt",
                                                   "tree/empty/",  "tree/z.txt"};
    const std::vector<std::string> b_then_tree = {"tree/b/",      "tree/b/c/", "tree/b/c/deep.txt",
                                                  "tree/b/x.txt", "tree/",     "tree/a.txt",
                                                  "tree/empty/",  "tree/z.txt"};
    struct Case {
        const char* names;
        std::vector<std::string> entries;
    } cases[] = {
        {"tree", tree},
        {"tree tree", tree},
        {"tree tree/b/x.txt tree/b", tree},
        {"tree/b/x.txt tree", tree_after_x},
        {"tree/b tree", b_then_tree},
        {"tree/*.txt tree/a.txt", {"tree/a.txt", "tree/z.txt"}},
        {"tree/a.txt tree/*.txt", {"tree/a.txt", "tree/z.txt"}},
        {"other tree/b/x.txt other/o.txt", {"other/", "other/o.txt", "tree/b/x.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        TempDir d;
        MakeTree(d);
        RunOutput a = RunLine("a " + (d / "t.lzh") + " " + d.path() + "/ " + c.names);
        ASSERT_EQ(a.result, 0) << a.text;
        EXPECT_EQ(Names(d / "t.lzh"), c.entries);
        // Each file added is said once, after what the scan had to say.
        int files = 0;
        for (const std::string& e : c.entries) files += e.back() != '/';
        EXPECT_EQ(Count(a.text, " - added ("), files) << a.text;
        size_t link = a.text.find("tree/link.txt - skipped");
        if (link != std::string::npos) EXPECT_LT(link, a.text.find(" - added (")) << a.text;
    }
}

TEST(AddOrder, ContentsOfTheBaseDirectoryAndANameInsideThem) {
    TempDir d;
    MakeTree(d);
    RunOutput a = RunLine("a " + (d / "t.lzh") + " " + d.path() + "/tree/ . b/x.txt");
    ASSERT_EQ(a.result, 0) << a.text;
    EXPECT_EQ(Names(d / "t.lzh"), (std::vector<std::string>{"a.txt", "b/", "b/c/", "b/c/deep.txt", "b/x.txt",
                                                            "empty/", "z.txt"}));
}

TEST(AddOrder, ArchiveBytesDoNotDependOnHowOftenAFileIsNamed) {
    std::string once;
    for (const char* names : {"tree", "tree tree", "tree tree/b tree/b/c/deep.txt"}) {
        SCOPED_TRACE(names);
        TempDir d;
        MakeTree(d);
        RunOutput a = RunLine("a " + (d / "t.lzh") + " " + d.path() + "/ " + names);
        ASSERT_EQ(a.result, 0) << a.text;
        std::string bytes = ReadFile(d / "t.lzh");
        if (once.empty()) once = bytes;
        EXPECT_EQ(bytes, once);
    }
    // The bytes this tree has always made.
    EXPECT_EQ(Fnv1a(once), 0xf2bed79c34fa306full) << std::hex << Fnv1a(once);
}

TEST(AddOrder, UpdateReplacesInPlaceAndAppendsTheNewFilesInScanOrder) {
    TempDir d;
    MakeTree(d);
    WriteFile(d / "old.lzh", RawArchive({{"tree/z.txt", "old z\n", 'M'},
                                         {"keep.txt", "kept\n", 'U'},
                                         {"TREE/B/X.TXT", "old x\n", 'M'}}));
    RunOutput a = RunLine("a " + (d / "old.lzh") + " " + d.path() + "/ tree tree/b/x.txt");
    ASSERT_EQ(a.result, 0) << a.text;
    EXPECT_EQ(Names(d / "old.lzh"),
              (std::vector<std::string>{"tree/z.txt", "keep.txt", "tree/b/x.txt", "tree/", "tree/a.txt",
                                        "tree/b/", "tree/b/c/", "tree/b/c/deep.txt", "tree/empty/"}));
    MakeDirs(d / "out");
    ASSERT_EQ(RunLine("x " + (d / "old.lzh") + " " + d.path() + "/out/").result, 0);
    EXPECT_EQ(ReadFile(d / "out/tree/z.txt"), "zulu\n");
    EXPECT_EQ(ReadFile(d / "out/keep.txt"), "kept\n");
    EXPECT_EQ(ReadFile(d / "out/tree/b/x.txt"), ReadFile(d / "tree/b/x.txt"));
}

// An archive holding one name twice: the file replaces the first; an entry
// from a system that ignores case is replaced by the file of its name in
// another case; the old entries keep their order.
TEST(AddOrder, EachFileReplacesOneOldEntry) {
    TempDir d;
    MakeTree(d);
    WriteFile(d / "old.lzh", RawArchive({{"tree/a.txt", "first\n", 'U'},
                                         {"tree/a.txt", "second\n", 'U'},
                                         {"TREE/Z.TXT", "old z\n", 'M'},
                                         {"tree/Z.txt", "unix z\n", 'U'}}));
    RunOutput a = RunLine("a " + (d / "old.lzh") + " " + d.path() + "/ tree");
    ASSERT_EQ(a.result, 0) << a.text;
    EXPECT_EQ(
        Names(d / "old.lzh"),
        (std::vector<std::string>{"tree/a.txt", "tree/a.txt", "tree/z.txt", "tree/Z.txt", "tree/", "tree/b/",
                                  "tree/b/c/", "tree/b/c/deep.txt", "tree/b/x.txt", "tree/empty/"}));
}

// The lines of the files added are written as they are added and what was
// said meanwhile is put in front of them at the end; when the archive is
// not made, they are taken back. A buffer of any size holds the start of
// the text appended in that order, and knows when some was dropped.
TEST(AddOrder, HeldTextGoesInFrontOfTheAddedLinesInABufferOfAnySize) {
    const std::string before = "scan said\n", added = "a - added\nb - added\n", held = "not newer\n";
    const std::string whole = before + held + added;
    for (uint32_t size = 1; size <= whole.size() + 2; ++size) {
        SCOPED_TRACE(size);
        std::vector<char> buf(size + 8, '#');
        lha::OutputText out(buf.data(), size);
        out.Append(before);
        const uint32_t at = out.Length();
        const bool overflowed = out.Overflowed();
        out.Append(added);
        out.Insert(at, held);
        EXPECT_EQ(std::string(buf.data()), whole.substr(0, size - 1));
        EXPECT_EQ(out.Overflowed(), whole.size() > size - 1);
        EXPECT_EQ(std::string(buf.data() + size, 8), std::string(8, '#'));
        out.Rewind(at, overflowed);
        out.Append(held);
        EXPECT_EQ(std::string(buf.data()), (before + held).substr(0, size - 1));
        EXPECT_EQ(out.Overflowed(), (before + held).size() > size - 1);
    }
}

// Through the engine: a small buffer holds the start of the same text.
TEST(AddOrder, ASmallOutputBufferHoldsTheStartOfTheSameText) {
    TempDir d;
    MakeTree(d);
    const std::string line = "a " + (d / "t.lzh") + " " + d.path() + "/ tree nothing";
    RunOutput full = RunLine(line);
    ASSERT_NE(full.text.find("skipped"), std::string::npos) << full.text;
    ASSERT_LT(full.text.find("not found"), full.text.find(" - added (")) << full.text;
    for (uint32_t size : {1u, 2u, 20u, 40u, 60u, 100u, 200u}) {
        SCOPED_TRACE(size);
        ::unlink((d / "t.lzh").c_str());
        std::vector<char> buf(size + 16, '#');
        TestHost host;
        int result = lha::RunEngine(line.c_str(), buf.data(), size, host);
        EXPECT_EQ(result, full.result);
        EXPECT_EQ(std::string(buf.data()), full.text.substr(0, size - 1));
        EXPECT_EQ(std::string(buf.data() + size, 16), std::string(16, '#'));
    }
}

}  // namespace
