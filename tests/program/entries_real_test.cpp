// Extracting, deleting and renaming with the real engines, end to end through
// the headless script, on archives made by zorvi-lha and jlha at test time and
// from the corpus: the files on disk are compared byte for byte with what
// lhasa extracts, and the notices with the directories that changed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "corpus.h"
#include "zorvi_run.h"

namespace {

using Files = std::map<std::string, std::string>;  // relative UTF-8 path -> bytes

// This name and the next do not fit the 8.3 form: one is not ASCII, the other is long and has
// spaces. MakeWithZorviLha spells both out again, so a change here has to be made there as well.
const std::string kJapanese = "日本語の名前.txt";
const std::string kLong = "A very long file name.text";

// Looks in three fixed directories and not in the PATH variable. An empty result means that the
// tool is not installed, and the callers then skip the test or leave out that archive.
std::string OnPath(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::string p = std::string(dir) + "/" + name;
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return "";
}

// Collects the files below dir by recursion, with prefix carrying the path so far:
// dir/sub/deep.bin is reached with the prefix "dir/sub/". Directories get no entry of their own,
// so an empty one leaves no trace, and a directory that cannot be opened looks like an empty one.
void ReadTree(const std::string& dir, const std::string& prefix, Files& out) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string path = dir + "/" + name;
        struct stat st;
        // lstat does not follow symbolic links, so a link to a directory is not descended into and
        // cannot lead the recursion in a circle.
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            ReadTree(path, prefix + name + "/", out);
        } else {
            out[prefix + name] = ProgramTest::ReadFile(path);
        }
    }
    closedir(d);
}

Files TreeOf(const std::string& dir) {
    Files files;
    ReadTree(dir, "", files);
    return files;
}

// Lets two trees be compared without regard to the case of ASCII letters. Names that differ in
// case alone fall together, and the later one in map order wins.
Files FoldedNames(const Files& files) {
    Files folded;
    for (const auto& [name, bytes] : files) {
        std::string lower = name;
        // The cast is needed because tolower is undefined for negative values, and the bytes of a
        // UTF-8 name can be negative as plain char.
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        folded[lower] = bytes;
    }
    return folded;
}

// Prints names and sizes for failure messages, since the contents can be 60000 random bytes.
std::string Names(const Files& files) {
    std::string names;
    for (const auto& [name, bytes] : files) names += name + " (" + std::to_string(bytes.size()) + ")\n";
    return names;
}

// Checks the structure of the sequences, which is enough to tell UTF-8 names from Shift-JIS ones.
// The first character of kJapanese is E6 97 A5 in UTF-8 and passes; in Shift-JIS it is 93 FA, and
// 93 cannot start a sequence.
bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The leading bits give the length: 0xE6 >> 4 is 14, so three bytes. A continuation byte
        // at this place matches no case and gives 0.
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // The test for 0 also keeps the loop finite, because i would not advance. The length test
        // keeps a sequence cut off at the end from being read past the string.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; k++)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

// Makes known input files, packs them with zorvi-lha and lets lhasa, an independent extractor, say
// what an archive holds. The results of the program are thus not judged by the engine that
// produced them.
class RealEntries : public ZorviRun {
protected:
    void SetUp() override {
        ZorviRun::SetUp();
        if (IsSkipped()) return;
        unsetenv("ZORVI_DLL_PATH");
        zorvi_lha = std::string(ZORVI_BIN_DIR) + "/zorvi-lha";
        if (!Exists(std::string(ZORVI_BIN_DIR) + "/lha.dll") || !Exists(zorvi_lha))
            GTEST_SKIP() << "the engines are not built";
        lhasa = OnPath("lhasa");
        if (lhasa.empty()) GTEST_SKIP() << "lhasa is not installed";
        src = root + "/src";
        mkdir(src.c_str(), 0700);
        mkdir((src + "/dir").c_str(), 0700);
        mkdir((src + "/dir/sub").c_str(), 0700);
        // A fixed seed gives the same bytes on every run. Random data hardly compresses, so
        // deep.bin makes up most of the archive; the full disk and the damaged data tests rely on
        // that.
        std::mt19937 rng(11);
        std::string random_bytes, text;
        for (int i = 0; i < 60000; ++i) random_bytes += static_cast<char>(rng());
        for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + " of a long named file\n";
        // The map is sorted by name, which is not the order of the rows. That order comes from the
        // argument list in MakeWithZorviLha.
        inputs = {{"hello.txt", "hello\n"},
                  {kJapanese, "nihongo no namae\n"},
                  {kLong, text},
                  {"dir/inner file.txt", "inner\n"},
                  {"dir/sub/deep.bin", random_bytes}};
        for (const auto& [name, bytes] : inputs) WriteFile(src + "/" + name, bytes);
        for (const char* d : {"/ARC", "/OUT", "/OUT2"}) mkdir((home + d).c_str(), 0700);
    }
    void TearDown() override {
        // The mounts lie below home, so they are detached before the base class's TearDown runs.
        // MNT_DETACH lets this succeed even if something still has a file open there.
        for (const std::string& m : mounts) umount2(m.c_str(), MNT_DETACH);
        ZorviRun::TearDown();
    }

    // The inputs in this order (the rows' order): C:\ARC\NAME.
    std::string MakeWithZorviLha(const std::string& name) {
        std::string archive = home + "/ARC/" + name;
        std::vector<std::string> argv = {zorvi_lha, "a", archive, src + "/"};
        // With Sort=0 this order gives the row numbers used in the scripts: 0 hello.txt, 1 the
        // Japanese name, 2 the long name, 3 dir/inner file.txt, 4 dir/sub/deep.bin.
        for (const char* n : {"hello.txt", "日本語の名前.txt", "A very long file name.text",
                              "dir/inner file.txt", "dir/sub/deep.bin"})
            argv.push_back(n);
        EXPECT_EQ(RunProgramIn(argv), 0);
        return archive;
    }
    // What lhasa extracts from archive: with paths, or each file on its own.
    Files Reference(const std::string& archive, bool paths) {
        // The counter gives every call an empty directory, so files from an earlier reference
        // cannot slip into this one.
        std::string dir = root + "/ref" + std::to_string(reference_count++);
        mkdir(dir.c_str(), 0700);
        EXPECT_EQ(RunProgramIn({lhasa, paths ? "xf" : "xif", archive}, dir), 0);
        // lhasa writes Shift-JIS names as they are stored; the engine writes UTF-8.
        Files files;
        // A name that is already valid UTF-8 is kept and others are converted, so the keys can be
        // compared with those of a tree the engine wrote.
        for (const auto& [name, bytes] : TreeOf(dir)) files[ValidUtf8(name) ? name : Utf8(name)] = bytes;
        return files;
    }
    // A tiny tmpfs at home/NAME; false when mounting is not allowed here.
    bool MountTmpfs(const std::string& name, const char* options) {
        std::string at = home + "/" + name;
        mkdir(at.c_str(), 0700);
        if (mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) return false;
        // Recorded after the mount has succeeded, so TearDown does not try to unmount a plain
        // directory.
        mounts.push_back(at);
        return true;
    }
    // Returns the whole contents and not a digest, so equal results mean that the files are the
    // same byte for byte.
    std::string Checksum(const std::string& path) const { return ReadFile(path); }
    // Files left in the work directory after the program ended.
    Files WorkLeftovers() const { return TreeOf(temp); }

    std::string zorvi_lha, lhasa, src;
    Files inputs;
    std::vector<std::string> mounts;
    // Numbers the directories of Reference and also the OUT_ directories of the first extraction
    // test.
    int reference_count = 0;
};

// ---- extraction --------------------------------------------------------------------

struct Source {
    const char* what;
    std::string archive;  // host path
};

TEST_F(RealEntries, ExtractedFilesAreWhatLhasaExtracts) {
    std::vector<Source> sources = {{"zorvi-lha", MakeWithZorviLha("Z.LZH")}};
    std::string jlha = OnPath("jlha");
    if (!jlha.empty()) {
        std::string archive = home + "/ARC/J.LZH";
        RunProgramIn({jlha, "a", archive, "hello.txt", kLong, "dir/inner file.txt", "dir/sub/deep.bin"}, src);
        // The exit status of jlha is not looked at; the archive joins the sources if it exists.
        if (Exists(archive)) sources.push_back({"jlha", archive});
    }
    // The corpus, when it is there, adds an archive of another archiver.
    std::string corpus = zorvi_test::CorpusRoot() + "/lhasa/archives/lha213/lh5.lzh";
    if (Exists(corpus)) {
        // The copy lies below home, so it has a path on drive C:, and the program does not work on
        // the corpus file itself.
        WriteFile(home + "/ARC/C.LZH", ReadFile(corpus));
        sources.push_back({"corpus", home + "/ARC/C.LZH"});
    }
    // The paths field tells Reference whether lhasa is to keep directories. It must agree with
    // DirPack: with DirPack=0 all files land in the destination itself, so inner file.txt is
    // expected without "dir/".
    struct Case {
        const char* what;
        std::string settings, script;
        bool paths;
    } cases[] = {
        {"all, with directories", "DirPack=1\n", "key A\nanswer OK\n", true},
        {"all, into the destination itself", "DirPack=0\n", "menu 120\n", false},
        {"every row selected, Response on", "DirPack=1\nResponse=1\n", "row 0\nkey shift+END\nmenu 110\n",
         true},
        {"every row selected, Response off", "DirPack=1\nResponse=0\n",
         "row 0\nkey shift+END\nkey E\nanswer OK\n", true},
    };
    for (const Source& s : sources) {
        for (const Case& c : cases) {
            // Reference raises the counter once in every pass, so each combination of source and
            // case extracts into a new directory.
            std::string out = home + "/OUT_" + std::to_string(reference_count);
            mkdir(out.c_str(), 0700);
            WriteSettings("[Zorvi]\nSort=0\nEXTdir=" + Dos(out) + "\n" + c.settings);
            unlink(trace.c_str());
            std::string before = Checksum(s.archive);
            EXPECT_EQ(Run({s.archive}, c.script), 0) << s.what << ", " << c.what << "\n" << Trace();
            // lhasa lower-cases the upper-case names of MS-DOS archives.
            Files want = FoldedNames(Reference(s.archive, c.paths));
            Files got = FoldedNames(TreeOf(out));
            // Two empty trees are equal, so without this check the comparison would pass if
            // neither side had extracted anything.
            EXPECT_FALSE(want.empty());
            EXPECT_TRUE(got == want) << s.what << ", " << c.what << "\nwant:\n"
                                     << Names(want) << "got:\n"
                                     << Names(got) << Trace();
            EXPECT_EQ(Trace().find("実行エラー"), std::string::npos) << s.what << ", " << c.what << "\n"
                                                                     << Trace();
            EXPECT_TRUE(Checksum(s.archive) == before) << "extracting leaves the archive as it was";
            std::vector<std::string> notices = Notices();
            ASSERT_FALSE(notices.empty()) << Trace();
            std::string dest_notice = Dos(out);
            for (char& ch : dest_notice) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            // Tests for a prefix, because the notice goes on with the subdirectories that changed,
            // if there are any. Its paths are in lower case, hence the loop above.
            EXPECT_EQ(notices[0].rfind(dest_notice, 0), 0u) << notices[0];
            EXPECT_EQ(WorkLeftovers(), Files{}) << "nothing stays in the work directory";
        }
    }
}

TEST_F(RealEntries, OneRowWithALongSpacedNameAndItsNotice) {
    std::string archive = MakeWithZorviLha("Z.LZH");
    WriteSettings("[Zorvi]\nSort=0\nDirPack=1\nResponse=0\nEXTdir=C:\\OUT\n");
    // Each extraction is started while one row is selected, and the rows are taken out of order so
    // that a mix-up of row and entry would show in the tree or in the notices.
    EXPECT_EQ(Run({archive}, "row 2\nmenu 110\nrow 3\nmenu 110\nrow 1\nmenu 110\n"), 0) << Trace();
    Files got = TreeOf(home + "/OUT");
    EXPECT_TRUE(got == (Files{{kLong, inputs[kLong]},
                              {"dir/inner file.txt", inputs["dir/inner file.txt"]},
                              {kJapanese, inputs[kJapanese]}}))
        << Names(got) << Trace();
    // One notice for each extraction. The second names two directories because making dir changed
    // C:\OUT, and writing the file changed C:\OUT\dir.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"c:\\out", "c:\\out c:\\out\\dir", "c:\\out"})) << Trace();
}

TEST_F(RealEntries, SeveralDestinationsThroughTheDialogAndThePicker) {
    std::string archive = MakeWithZorviLha("Z.LZH");
    mkdir((home + "/ARC/PICKED").c_str(), 0700);
    // The semicolon separates two destinations. Index 1 in the dialog's list is therefore C:\OUT2.
    WriteSettings("[Zorvi]\nSort=0\nDirPack=0\nEXTdir=C:\\OUT;C:\\OUT2\n");
    // Row 1 to C:\ARC\PICKED by the browse button and a double click in the
    // picker (which starts in the archive's directory), row 0 to C:\OUT2 by
    // the list.
    EXPECT_EQ(
        Run({archive}, "row 1\nmenu 110\npush 150\ndblpick 1121 2\nrow 0\nmenu 110\npick 100 1\npush 1\n"), 0)
        << Trace();
    EXPECT_TRUE(TreeOf(home + "/OUT2") == (Files{{"hello.txt", "hello\n"}})) << Names(TreeOf(home + "/OUT2"));
    EXPECT_TRUE(TreeOf(home + "/ARC/PICKED") == (Files{{kJapanese, inputs[kJapanese]}}))
        << Names(TreeOf(home + "/ARC/PICKED")) << Trace();
    // C:\OUT comes first in the setting, so a choice that was ignored would leave its files there.
    EXPECT_TRUE(TreeOf(home + "/OUT").empty());
    EXPECT_EQ(Notices(), (std::vector<std::string>{"c:\\arc\\picked", "c:\\out2"})) << Trace();
}

// The engine asks before it replaces a file; "no" keeps the old one.
TEST_F(RealEntries, OverwritingAsksFirstAndNoKeepsTheFile) {
    std::string archive = MakeWithZorviLha("Z.LZH");
    WriteSettings("[Zorvi]\nSort=0\nDirPack=0\nEXTdir=C:\\OUT\n");
    for (const char* answer : {"NO", "CANCEL", "YES"}) {
        // Put back for every answer, so each run meets an existing file whose contents differ from
        // the entry's.
        WriteFile(home + "/OUT/hello.txt", "mine, older\n");
        unlink(trace.c_str());
        EXPECT_EQ(Run({archive}, std::string("row 0\nmenu 110\nanswer ") + answer + "\n"), 0) << Trace();
        // The trace writes a line break inside a message as a backslash and an n, so a box stays
        // on one line.
        EXPECT_NE(Trace().find("box Lha | hello.txt\\nexists. Replace it? | YES NO CANCEL\nanswer " +
                               std::string(answer)),
                  std::string::npos)
            << Trace();
        EXPECT_EQ(ReadFile(home + "/OUT/hello.txt"),
                  std::string(answer) == "YES" ? "hello\n" : "mine, older\n")
            << answer;
        EXPECT_EQ(WorkLeftovers(), Files{});
    }
}

// ---- changing the archive ------------------------------------------------------------

TEST_F(RealEntries, DeleteAndRenameChangeOnlyTheChosenEntries) {
    // Rows 1 and 2 are the Japanese and the long name, and row 3 is dir/inner file.txt. The
    // expected files list everything that must remain, so damage to an entry that was not chosen
    // fails the case as well.
    struct Case {
        const char* what;
        std::string settings, script;
        Files expected;  // what lhasa then extracts
    } cases[] = {
        {"delete the Japanese and the long name",
         "Response=1\n",
         "row 1\nrow 2 shift\nmenu 130\nanswer OK\n",
         {{"hello.txt", "hello\n"},
          {"dir/inner file.txt", "inner\n"},
          {"dir/sub/deep.bin", inputs["dir/sub/deep.bin"]}}},
        {"delete one, Response off",
         "Response=0\n",
         "row 3\nkey DELETE\nanswer OK\n",
         {{"hello.txt", "hello\n"},
          {kJapanese, inputs[kJapanese]},
          {kLong, inputs[kLong]},
          {"dir/sub/deep.bin", inputs["dir/sub/deep.bin"]}}},
        {"rename with Unlha",
         "UseDLL=1\nResponse=0\n",
         "row 0\nmenu 140\nset 100 renamed.txt\npush 1\n",
         {{"renamed.txt", "hello\n"},
          {kJapanese, inputs[kJapanese]},
          {kLong, inputs[kLong]},
          {"dir/inner file.txt", "inner\n"},
          {"dir/sub/deep.bin", inputs["dir/sub/deep.bin"]}}},
    };
    for (const Case& c : cases) {
        // Every case changes the archive, so each one starts from a newly made one, which is
        // removed at the end of the pass.
        std::string archive = MakeWithZorviLha("D.LZH");
        WriteSettings("[Zorvi]\nSort=0\n" + c.settings);
        unlink(trace.c_str());
        EXPECT_EQ(Run({archive}, c.script + "dump\n"), 0) << c.what << "\n" << Trace();
        Files got = Reference(archive, true);
        EXPECT_TRUE(got == c.expected) << c.what << "\n" << Names(got) << Trace();
        // The archive's own directory is the one that changed, and it is announced once even when
        // two entries are deleted.
        EXPECT_EQ(Notices(), std::vector<std::string>{"c:\\arc"}) << c.what;
        EXPECT_EQ(WorkLeftovers(), Files{}) << c.what;
        unlink(archive.c_str());
    }
}

// A change that is cancelled or fails half-way leaves the archive as it was
// and nothing behind in the work directory.
TEST_F(RealEntries, ACancelledOrFailedChangeLeavesTheArchiveAsItWas) {
    std::string archive = MakeWithZorviLha("Z.LZH");
    // The first name has already been accepted with OK (button 1) when the second dialog is
    // cancelled (button 2). The test wants that first rename dropped too, so first.txt must not
    // get into the archive.
    struct Case {
        const char* what;
        std::string settings, script;
    } cases[] = {
        {"rename cancelled at the second entry", "UseDLL=1\nResponse=1\n",
         "row 0\nrow 1 shift\nmenu 140\nset 100 first.txt\npush 1\npush 2\n"},
    };
    for (const Case& c : cases) {
        std::string before = ReadFile(archive);
        WriteSettings("[Zorvi]\nSort=0\n" + c.settings);
        unlink(trace.c_str());
        EXPECT_EQ(Run({archive}, c.script), 0) << c.what << "\n" << Trace();
        EXPECT_TRUE(ReadFile(archive) == before) << c.what << "\n" << Trace();
        EXPECT_EQ(WorkLeftovers(), Files{}) << c.what;
        // The archive is the single file expected there; a second one would be a working copy left
        // behind.
        EXPECT_EQ(TreeOf(home + "/ARC").size(), 1u) << c.what << ": no temporary file beside the archive\n"
                                                    << Names(TreeOf(home + "/ARC"));
    }
}

// ---- bad input ------------------------------------------------------------------------

// Where writing fails: a read-only destination, a full disk, an archive in
// a read-only directory. Each gives the engine's failure message, writes no
// partial file, and leaves the archive and the work directory clean.
TEST_F(RealEntries, WritesThatFailAreReportedAndLoseNothing) {
    std::string archive = MakeWithZorviLha("Z.LZH");
    std::string before = ReadFile(archive);
    bool root_user = geteuid() == 0;
    // The first mount decides whether mounting is allowed at all. Once it has worked, a failure of
    // the later ones is an error and no reason to skip. deep.bin has 60000 bytes and cannot fit
    // into 24k.
    if (!MountTmpfs("FULL", "size=24k")) GTEST_SKIP() << "no tmpfs can be mounted here";
    ASSERT_TRUE(MountTmpfs("RO", "size=64k"));
    ASSERT_EQ(mount("tmpfs", (home + "/RO").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    ASSERT_TRUE(MountTmpfs("ROARC", "size=512k"));
    // The archive has to be copied in while the file system can still be written, so it is
    // remounted read-only afterwards.
    WriteFile(home + "/ROARC/R.LZH", before);
    ASSERT_EQ(mount("tmpfs", (home + "/ROARC").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=512k"), 0);
    (void)root_user;

    struct Case {
        const char* what;
        // An empty dest marks a case that extracts nothing, and the check of the written files is
        // left out for it.
        std::string archive, settings, script, dest;
    } cases[] = {
        {"read-only destination", archive, "EXTdir=C:\\RO\n", "key A\nanswer OK\nanswer OK\n", home + "/RO"},
        {"full disk", archive, "EXTdir=C:\\FULL\nDirPack=1\n", "key A\nanswer OK\nanswer OK\n",
         home + "/FULL"},
        {"deleting from an archive in a read-only directory", home + "/ROARC/R.LZH", "",
         "row 0\nmenu 130\nanswer OK\nanswer OK\n", ""},
    };
    for (const Case& c : cases) {
        WriteSettings("[Zorvi]\nSort=0\n" + c.settings);
        unlink(trace.c_str());
        EXPECT_EQ(Run({c.archive}, c.script), 0) << c.what << "\n" << Trace();
        EXPECT_NE(Trace().find("Lha.dllの実行エラーです"), std::string::npos) << c.what << "\n" << Trace();
        EXPECT_TRUE(ReadFile(c.archive) == before) << c.what;
        EXPECT_EQ(WorkLeftovers(), Files{}) << c.what;
        if (!c.dest.empty()) {
            // Whatever was written is whole; a file that did not fit is not there at all.
            for (const auto& [name, bytes] : TreeOf(c.dest)) {
                // The names in the destination are looked up among the inputs, so a temporary or
                // cut-off file fails here either by its name or by its bytes.
                auto it = inputs.find(name);
                EXPECT_TRUE(it != inputs.end() && it->second == bytes) << c.what << ": " << name;
            }
        }
    }
}

// An archive that is no archive, or one whose data is damaged.
TEST_F(RealEntries, BadArchivesAreReportedAndNothingHalfWrittenStays) {
    std::string archive = MakeWithZorviLha("Z.LZH");
    std::string bytes = ReadFile(archive);
    size_t at = bytes.size() - 2000;  // inside the last entry's data, deep.bin
    // XOR with a value other than zero is certain to change the byte, whatever it was.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
    WriteFile(home + "/ARC/DAMAGED.LZH", bytes);
    WriteFile(home + "/ARC/TEXT.LZH", "this is a text file, not an archive\n");

    WriteSettings("[Zorvi]\nSort=0\nDirPack=1\nEXTdir=C:\\OUT\n");
    mkdir((home + "/OUT/dir").c_str(), 0700);
    mkdir((home + "/OUT/dir/sub").c_str(), 0700);
    // The entry that cannot be extracted already has a file in its place. This shows whether the
    // engine replaces it before it knows that the new data is good.
    WriteFile(home + "/OUT/dir/sub/deep.bin", "an older copy that must survive\n");
    // YES agrees to replacing the older copy, so it is the damaged data and not a refusal that has
    // to save it.
    EXPECT_EQ(Run({home + "/ARC/DAMAGED.LZH"}, "key A\nanswer OK\nanswer YES\nanswer OK\n"), 0) << Trace();
    EXPECT_NE(Trace().find("Lha.dllの実行エラーです"), std::string::npos) << Trace();
    EXPECT_EQ(ReadFile(home + "/OUT/dir/sub/deep.bin"), "an older copy that must survive\n")
        << "a failed entry does not replace the file it would have replaced";
    EXPECT_EQ(ReadFile(home + "/OUT/hello.txt"), "hello\n") << "the sound entries are extracted";
    EXPECT_TRUE(ReadFile(home + "/ARC/DAMAGED.LZH") == bytes);
    EXPECT_EQ(WorkLeftovers(), Files{});

    unlink(trace.c_str());
    std::string text_before = ReadFile(home + "/ARC/TEXT.LZH");
    // Both commands for extracting everything are tried on a list without rows, and neither may
    // send a notice or touch the file.
    EXPECT_EQ(Run({home + "/ARC/TEXT.LZH"}, "dump\nkey A\nmenu 120\n"), 0) << Trace();
    EXPECT_EQ(Trace().find("\nrow 0 "), std::string::npos) << "no rows\n" << Trace();
    EXPECT_EQ(ReadFile(home + "/ARC/TEXT.LZH"), text_before);
    EXPECT_EQ(Notices(), std::vector<std::string>{}) << "nothing to extract";
}

// The destination is removed after the program checked it at start-up and
// before the extraction: the script comes through a pipe, so the test acts
// while the program waits for its next line. The extraction is refused
// rather than making the directory anew (it may have been a mount point).
TEST_F(RealEntries, ADestinationThatDisappearsIsReported) {
    std::string archive = MakeWithZorviLha("Z.LZH");
    mkdir((home + "/GONE").c_str(), 0700);
    WriteSettings("[Zorvi]\nSort=0\nEXTdir=C:\\GONE\n");
    std::string fifo = root + "/script.fifo";
    // The pipe must exist before the program starts, because the program opens the path in
    // ZORVI_SCRIPT as its script.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("ZORVI_SCRIPT", fifo.c_str(), 1);
    int status = -1;
    // RunProgramIn returns when the program has ended, so it runs in a thread of its own while the
    // test writes the script. The thread sets status, which is read after join.
    std::thread program([&] { status = RunProgramIn({binary, archive}); });
    // Opening a pipe for writing waits until the other side opens it for reading, so the test goes
    // on once the program has reached its script.
    FILE* script = fopen(fifo.c_str(), "w");
    ASSERT_NE(script, nullptr);
    fputs("dump\n", script);
    // Without the flush the line would stay in the stdio buffer, and the wait below would run out.
    fflush(script);
    // Waits up to 30 seconds (300 times 100 ms) for the end of the dump. When it is there, the
    // start-up is over and the program is waiting for the next line.
    for (int i = 0; i < 300 && Trace().find("\nend\n") == std::string::npos; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(rmdir((home + "/GONE").c_str()), 0);
    fputs("key A\nanswer OK\nanswer OK\n", script);
    // Closing the pipe ends the script. It has to come before join, since the program could
    // otherwise wait for more input for good.
    fclose(script);
    program.join();
    EXPECT_EQ(status, 0) << Trace();
    EXPECT_NE(Trace().find("box Zorvi | ディレクトリ C:\\GONE\\ は存在しません | OK"), std::string::npos)
        << Trace();
    EXPECT_EQ(Notices(), std::vector<std::string>{}) << "nothing was extracted";
    EXPECT_FALSE(Exists(home + "/GONE")) << "nothing was made in its place";
    EXPECT_EQ(WorkLeftovers(), Files{});
}

// A name longer than the host file system takes (255 bytes in UTF-8): that
// entry is reported, the others are extracted, nothing half-made stays.
TEST_F(RealEntries, AnEntryNameTheDiskCannotTakeIsReported) {
    std::string archive = MakeWithZorviLha("Z.LZH");
    std::string too_long;
    // Each character takes three bytes in UTF-8, so the name has 300 bytes, and 304 with ".txt".
    for (int i = 0; i < 100; i++) too_long += "あ";
    too_long += ".txt";
    WriteFile(root + "/new-name.txt", too_long + "\n");
    // The name is changed inside the archive with the n command of zorvi-lha, since no file with
    // such a name could be made on disk to pack.
    ASSERT_EQ(RunProgramIn({zorvi_lha, "n", archive, "hello.txt"}, "", root + "/new-name.txt"), 0);
    // Read after the renaming, so it is the state that the extraction must leave untouched.
    std::string before = ReadFile(archive);
    WriteSettings("[Zorvi]\nSort=0\nDirPack=1\nEXTdir=C:\\OUT\n");
    EXPECT_EQ(Run({archive}, "dump\nkey A\nanswer OK\nanswer OK\n"), 0) << Trace();
    EXPECT_NE(Trace().find("実行エラー"), std::string::npos) << Trace();
    Files got = TreeOf(home + "/OUT");
    Files want = inputs;
    // The renamed entry may appear under neither name; the other four must be complete.
    want.erase("hello.txt");
    EXPECT_TRUE(got == want) << Names(got);
    EXPECT_TRUE(ReadFile(archive) == before);
    EXPECT_EQ(WorkLeftovers(), Files{});
}

}  // namespace
