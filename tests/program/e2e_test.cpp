// The built zorvi binary run as a user would, headless, with host paths on
// its command line: with the recording engine for the exact command lines,
// with bad input, and with the real engine on archives of other archivers.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "corpus.h"
#include "zorvi_run.h"

TEST_F(ZorviRun, HostPathIsListedAsTheDosPath) {
    mkdir((home + "/Sub").c_str(), 0700);
    WriteFile(home + "/Sub/a.lzh", "archive");
    // The recording engine plays this file back as the output of the L command. "  Total 1 file"
    // is 14 characters long and takes the place of the first 14 characters of a detail line, so
    // the columns after it stay where they were.
    WriteFile(root + "/listing.txt", " Name\n" + SEP + "docs/Read.Me\n" + DetailLine() + SEP +
                                         "  Total 1 file" + DetailLine().substr(14));
    engine.Script("output L " + root + "/listing.txt\n");
    EXPECT_EQ(Run({home + "/Sub/a.lzh"}, "dump\n"), 0) << Trace();
    // The home directory is drive C:, so home/Sub/a.lzh becomes C:\SUB\A.LZH. The whole vector is
    // compared, so a second engine call would fail the test too.
    EXPECT_EQ(engine.Commands(), std::vector<std::string>{"L -x C:\\SUB\\A.LZH -w" + work()});
    std::string shown = Trace();
    EXPECT_NE(shown.find("title A.LZH\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("row 0 "), std::string::npos) << shown;
    // The stored path docs/Read.Me is shown in upper case and in two parts, the file name in one
    // column and its directory in another.
    EXPECT_NE(shown.find("READ.ME      "), std::string::npos) << shown;
    EXPECT_NE(shown.find("DOCS/"), std::string::npos) << shown;
    EXPECT_NE(shown.find("status Total 1 file"), std::string::npos) << shown;
}

TEST_F(ZorviRun, ExtractAndQuitWithHostPaths) {
    mkdir((home + "/out").c_str(), 0700);
    WriteFile(home + "/a.lzh", "archive");
    EXPECT_EQ(Run({"-x", home + "/a.lzh", home + "/out"}, ""), 0) << Trace();
    // The archive is listed before it is extracted. The destination keeps its lower case and gets
    // a closing backslash, while the archive's path is in upper case.
    EXPECT_EQ(engine.Commands(), (std::vector<std::string>{"L -x C:\\A.LZH -w" + work(),
                                                           "e -ca1 C:\\A.LZH C:\\out\\ -w" + work()}));
    EXPECT_EQ(Trace().find("title "), std::string::npos) << "no window was shown";
}

TEST_F(ZorviRun, BadInputGivesAClearMessage) {
    // Each case must end with status 0 and leave the expected text in the trace. The overlong
    // argument is 104 characters, above the 79 that the message names, and its expected text also
    // pins the order: box, answer, then a window titled Zorvi without an archive.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // The value "TEMP" is a third special word: it writes no settings and points TEMP and TMP
        // at a directory that does not exist.
        std::string settings;  // "" for none; "unreadable" for a file that cannot be read
        std::string script;
        std::string expected;  // a piece of the trace
    } cases[] = {
        {"unreadable settings", {}, "unreadable", "dump\n", "title Zorvi\n"},
        {"malformed settings", {}, "[Zorvi\n\x01\xfe=\nList_size=zz\nDisplay=\n", "dump\n", "title Zorvi\n"},
        {"overlong command line",
         {std::string(100, 'A') + ".LZH"},
         "",
         "answer OK\ndump\n",
         "box Zorvi | コマンドラインが長すぎます（79文字まで） | OK\nanswer OK\ntitle Zorvi\n"},
        {"TEMP naming nothing", {}, "TEMP", "answer OK\ndump\n", "環境変数 TEMP のディレクトリがありません"},
    };
    for (const auto& c : cases) {
        // The configuration directory and the trace outlive a run, so both files are removed.
        // Otherwise a case could pass on what the one before it left.
        unlink((Config() + "/zorvi/zorvi.ini").c_str());
        unlink(trace.c_str());
        setenv("TEMP", temp.c_str(), 1);
        if (c.settings == "unreadable") {
            WriteSettings("[Zorvi]\nSort=3\n");
            chmod((Config() + "/zorvi/zorvi.ini").c_str(), 0);
        } else if (c.settings == "TEMP") {
            setenv("TEMP", (root + "/gone").c_str(), 1);
            setenv("TMP", (root + "/gone").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        } else if (!c.settings.empty()) {
            WriteSettings(c.settings);
        }
        int status = Run(c.args, c.script);
        EXPECT_EQ(status, 0) << c.what << "\n" << Trace();
        EXPECT_NE(Trace().find(c.expected), std::string::npos) << c.what << "\n" << Trace();
        // Gives the file its permissions back so that the next case can write its settings. Where
        // a case made no file, the call fails and changes nothing.
        chmod((Config() + "/zorvi/zorvi.ini").c_str(), 0600);
        // TEMP is set again at the top of the loop and TMP here. XDG_RUNTIME_DIR is not, so a case
        // added after the TEMP one would run with the changed value.
        setenv("TMP", temp.c_str(), 1);
    }
}

// The real engine, next to the program, on files the test makes itself.
class RealEngineOwnFiles : public ZorviRun {
protected:
    void SetUp() override {
        ZorviRun::SetUp();
        // GTEST_SKIP in the base class returns from the base SetUp alone. Without this test the
        // derived SetUp would carry on with a fixture that is only half prepared.
        if (IsSkipped()) return;
        // With the variable gone, the program takes the lha.dll that lies beside it instead of the
        // recording engine.
        unsetenv("ZORVI_DLL_PATH");
        if (!Exists(std::string(ZORVI_BIN_DIR) + "/lha.dll")) GTEST_SKIP() << "lha.dll is not built";
    }
};

// The real engine on archives made by other archivers.
class RealEngineRun : public RealEngineOwnFiles {
protected:
    void SetUp() override {
        RealEngineOwnFiles::SetUp();
        if (IsSkipped()) return;
        ZORVI_SKIP_WITHOUT_CORPUS();
        archive = zorvi_test::CorpusRoot() + "/lhasa/archives/lha213/lh5.lzh";
        // A missing corpus skips the test, but a corpus without this archive is a failure.
        ASSERT_TRUE(Exists(archive)) << archive;
    }
    std::string archive;
};

TEST_F(RealEngineOwnFiles, DamagedOrForeignArchiveShowsTheDamagedStatus) {
    std::string noise(65536, '\0');
    uint32_t x = 12345;
    // A linear congruential generator with a fixed start, so the noise is the same on every run.
    // The multiplication wraps at 32 bits, and the top byte is used because the low bits of such a
    // generator repeat after short periods.
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    // A level-0 header whose checksum is wrong, then an end marker.
    std::string header = std::string("\x1b\x00-lh0-", 7) + std::string(4, '\0') + std::string(4, '\0') +
                         std::string(4, '\0') + std::string("\x20\x00\x05HELLO\x00\x00", 10);
    // Byte 1 of a level-0 header is the sum of the bytes that follow it, modulo 256. Here they add
    // up to 0x2F7, so 0xF7 would match and 0x55 does not. The length byte 0x1b is right: 27 bytes
    // follow the first two.
    header[1] = 0x55;
    // The explicit lengths above and the appended string(1, '\0') are needed because a plain C
    // string would end at its first zero byte.
    for (const std::string& bytes : {noise, header + std::string(1, '\0')}) {
        WriteFile(home + "/bad.lzh", bytes);
        unlink(trace.c_str());
        EXPECT_EQ(Run({home + "/bad.lzh"}, "dump\n"), 0) << Trace();
        std::string shown = Trace();
        EXPECT_NE(shown.find("status 書庫ファイルが異常です\n"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("row 0 "), std::string::npos) << shown;
    }
}

TEST_F(RealEngineRun, ExtractsAWholeArchiveWithoutAWindow) {
    std::string out = home + "/out";
    mkdir(out.c_str(), 0700);
    EXPECT_EQ(Run({"-x", archive, out}, ""), 0) << Trace();
    EXPECT_EQ(Trace().find("title "), std::string::npos);
    EXPECT_EQ(Trace().find("box "), std::string::npos) << Trace();
    DIR* d = opendir(out.c_str());
    ASSERT_NE(d, nullptr);
    int files = 0;
    while (dirent* e = readdir(d)) files += e->d_name[0] != '.';
    closedir(d);
    EXPECT_GT(files, 0) << "something was extracted";
}

TEST_F(RealEngineRun, ListsAnArchive) {
    EXPECT_EQ(Run({archive}, "dump\n"), 0) << Trace();
    std::string shown = Trace();
    EXPECT_NE(shown.find("row 0 "), std::string::npos) << shown;
    // An empty status line would mean that the listing gave no totals.
    EXPECT_EQ(shown.find("status \n"), std::string::npos) << "the totals are shown\n" << shown;
    EXPECT_EQ(shown.find("box "), std::string::npos) << shown;
}

TEST_F(ZorviRun, DumpMarksSelectionAndCaret) {
    WriteFile(home + "/a.lzh", "archive");
    WriteFile(root + "/listing.txt", " Name\n" + SEP + "A.TXT\n" + DetailLine() + "B.TXT\n" + DetailLine() +
                                         "C.TXT\n" + DetailLine() + SEP + "  Total 3 files" +
                                         DetailLine().substr(15));
    engine.Script("output L " + root + "/listing.txt\n");
    // A plain click selects row 0, and the ctrl click adds row 2 without dropping it. In the dump
    // S marks a selected row and C the caret, which moved to row 2 with the second click.
    EXPECT_EQ(Run({home + "/a.lzh"}, "row 0\nrow 2 ctrl\ndump\n"), 0) << Trace();
    std::string shown = Trace();
    EXPECT_NE(shown.find("row 0 S A.TXT"), std::string::npos) << shown;
    EXPECT_NE(shown.find("row 1 - B.TXT"), std::string::npos) << shown;
    EXPECT_NE(shown.find("row 2 SC C.TXT"), std::string::npos) << shown;
}

TEST_F(ZorviRun, OldLhaIsUsedAfterAWarning) {
    WriteFile(home + "/a.lzh", "archive");
    // Version 109 stands for 1.09, just below the 1.10 that the warning asks for.
    engine.Script("version 109\n");
    EXPECT_EQ(Run({home + "/a.lzh"}, "answer OK\ndump\n"), 0) << Trace();
    EXPECT_NE(Trace().find("box Zorvi | Lha.dllはバージョン1.10以降を使用してください | OK\nanswer OK\n"),
              std::string::npos)
        << Trace();
    EXPECT_EQ(engine.Commands().size(), 1u) << "bound anyway: the archive was listed";
}

TEST_F(ZorviRun, WithoutAnEngineTheProgramSaysSoAndRunsOn) {
    // A copy of the program in a directory of its own, where no lha.dll lies.
    std::string alone = root + "/alone";
    mkdir(alone.c_str(), 0700);
    WriteFile(alone + "/zorvi", ReadFile(binary));
    // The copy is written as an ordinary file, so it has to be made executable before it can be
    // run.
    chmod((alone + "/zorvi").c_str(), 0700);
    binary = alone + "/zorvi";
    engine.Use("", root);
    WriteFile(home + "/a.lzh", "archive");
    // Two answers, because the message comes up twice. The dump after them shows that the program
    // is still running.
    EXPECT_EQ(Run({home + "/a.lzh"}, "answer OK\nanswer OK\ndump\n"), 0) << Trace();
    const std::string box = "box Zorvi | 指定されたＤＬＬが見つかりません | OK\nanswer OK\n";
    std::string shown = Trace();
    size_t first = shown.find(box);
    ASSERT_NE(first, std::string::npos) << shown;
    // The search goes on behind the first match, so one box cannot be counted twice.
    EXPECT_NE(shown.find(box, first + box.size()), std::string::npos) << "the listing's and the start-up's\n"
                                                                      << shown;
    // The title names the archive although nothing could be listed: header and status are empty
    // and no row comes before the end line.
    EXPECT_NE(shown.find("title A.LZH\nheader \nstatus \nend\n"), std::string::npos) << shown;
}

TEST_F(ZorviRun, SortMenuListsAgainInTheChosenOrder) {
    WriteFile(home + "/a.lzh", "archive");
    // The three entries are stored in an order that is sorted neither by directory nor by
    // extension, so each of the three settings gives a different list.
    WriteFile(root + "/listing.txt", " Name\n" + SEP + "B/Z.C\n" + DetailLine() + "A.TXT\n" + DetailLine() +
                                         "C/M.H\n" + DetailLine() + SEP + "  Total 3 files" +
                                         DetailLine().substr(15));
    engine.Script("output L " + root + "/listing.txt\n");
    WriteSettings("[Zorvi]\nSort=0\nDisplay=0\n");
    EXPECT_EQ(Run({home + "/a.lzh"}, "dump\nmenu 324\ndump\nmenu 323\ndump\n"), 0) << Trace();
    std::string shown = Trace();
    const char* orders[] = {
        "row 0 C Z.C          B/\nrow 1 - A.TXT       \nrow 2 - M.H          C/\n",  // archive order
        "row 0 C A.TXT       \nrow 1 - Z.C          B/\nrow 2 - M.H          C/\n",  // directory
        "row 0 C Z.C          B/\nrow 1 - M.H          C/\nrow 2 - A.TXT       \n",  // extension
    };
    size_t at = 0;
    for (const char* order : orders) {
        // Each search starts at the previous match, so the three lists must appear in the trace in
        // the order in which the menu commands were given.
        at = shown.find(order, at);
        ASSERT_NE(at, std::string::npos) << order << "\n" << shown;
    }
    EXPECT_EQ(engine.Commands().size(), 3u) << "each choice lists again";
}
