// Extracting, deleting and renaming entries with the recording engine: the
// exact command lines and response files the program sends, the notices it
// broadcasts, and how rows name their entries.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/text.h"
#include "listing/listing.h"
#include "ops/ops.h"
#include "zorvi_run.h"

namespace {

class EntryCommands : public ZorviRun {
protected:
    void SetUp() override {
        ZorviRun::SetUp();
        if (IsSkipped()) return;
        mkdir((home + "/ARC").c_str(), 0700);
        mkdir((home + "/OUT").c_str(), 0700);
        WriteFile(home + "/ARC/A.LZH", "archive");
    }
    void Listing(const std::vector<std::string>& paths, const std::string& more_script = "") {
        WriteFile(root + "/listing.txt", Cp932(ListingOf(paths)));
        unlink(engine.log.c_str());
        engine.Script("output L " + root + "/listing.txt\n" + more_script);
    }
    std::string archive() const { return home + "/ARC/A.LZH"; }
    std::string response() const { return "@" + work() + "~zorvi.tmp"; }
};

TEST_F(EntryCommands, DeleteAndRenameNameEachEntryOrTheResponseFile) {
    struct Case {
        const char* what;
        std::string settings, variant, script;
        std::vector<std::string> sent, lines;
    } cases[] = {
        {"delete, Response off",
         "Response=0\n",
         "lha",
         "menu 130\nanswer OK\n",
         {"d -ca1p C:\\ARC\\A.LZH README.TXT -w" + work(), "d -ca1p C:\\ARC\\A.LZH doc\\DOC.TXT -w" + work()},
         {}},
        {"delete, Response on",
         "Response=1\n",
         "lha",
         "menu 130\nanswer OK\n",
         {"d -ca1p C:\\ARC\\A.LZH " + response() + " -w" + work()},
         {"README.TXT", "doc/DOC.TXT"}},
        {"delete declined", "Response=0\n", "lha", "key DELETE\nanswer CANCEL\n", {}, {}},
        {"rename with Unlha, Response off",
         "Response=0\nUseDLL=1\n",
         "unlha",
         "menu 140\n",
         {"n -ca1p C:\\ARC\\A.LZH README.TXT -w" + work(), "n -ca1p C:\\ARC\\A.LZH doc\\DOC.TXT -w" + work()},
         {}},
        {"rename with Unlha, Response on",
         "Response=1\nUseDLL=1\n",
         "unlha",
         "key R\n",
         {"n -ca1p C:\\ARC\\A.LZH " + response() + " -w" + work()},
         {"README.TXT", "doc/DOC.TXT"}},
    };
    for (const Case& c : cases) {
        engine.Use(c.variant, root);
        Listing({"README.TXT", "doc/DOC.TXT"});
        WriteSettings("[Zorvi]\nSort=0\n" + c.settings);
        unlink(trace.c_str());
        EXPECT_EQ(Run({archive()}, "row 0\nrow 1 shift\n" + c.script), 0) << c.what << "\n" << Trace();
        EXPECT_EQ(Sent(), c.sent) << c.what << "\n" << Trace();
        EXPECT_EQ(ResponseLines(), c.lines) << c.what;
        if (c.sent.empty()) {
            EXPECT_EQ(Listings(), 1) << c.what;
            EXPECT_EQ(Notices(), std::vector<std::string>{}) << c.what;
        } else {
            EXPECT_EQ(Listings(), 2) << c.what << ": listed again after the change";
            EXPECT_EQ(Notices(), std::vector<std::string>{"c:\\arc"}) << c.what;
        }
    }
}

TEST_F(EntryCommands, ExtractionAnnouncesTheDestinationAndTheDirectoriesBelowIt) {
    struct Case {
        std::vector<std::string> paths;
        std::string notice;
        std::string dir_pack = "1";
    } cases[] = {
        {{"a/b/X.TXT", "a/b/Y.TXT", "c/Z.TXT"}, "c:\\out c:\\out\\a\\b c:\\out\\c"},
        // Without DirPack the entries go into the destination itself.
        {{"a/b/X.TXT", "c/Z.TXT"}, "c:\\out", "0"},
        {{"a/1.TXT", "b/2.TXT", "a/3.TXT"}, "c:\\out c:\\out\\a c:\\out\\b c:\\out\\a"},
        {{"TOP.TXT"}, "c:\\out"},
        // The engine never writes outside the destination: an absolute
        // directory lands below it, and that is where the notice points.
        {{"/usr/doc/R.TXT"}, "c:\\out c:\\out\\usr\\doc"},
    };
    for (const Case& c : cases) {
        WriteSettings("[Zorvi]\nSort=0\nResponse=1\nEXTdir=C:\\OUT\nDirPack=" + c.dir_pack + "\n");
        Listing(c.paths);
        unlink(trace.c_str());
        std::string script = "row 0\nrow " + std::to_string(c.paths.size() - 1) + " shift\nmenu 110\n";
        EXPECT_EQ(Run({archive()}, script), 0) << Trace();
        std::string switches = c.dir_pack == "1" ? "-ca1px" : "-ca1p";
        EXPECT_EQ(Sent(), std::vector<std::string>{"e " + switches + " C:\\ARC\\A.LZH C:\\OUT\\ " +
                                                   response() + " -w" + work()});
        EXPECT_EQ(ResponseLines(), c.paths);
        EXPECT_EQ(Notices(), std::vector<std::string>{c.notice});
        EXPECT_EQ(Listings(), 1) << "extracting leaves the archive as it was";
    }
}

TEST_F(EntryCommands, KeysAskFirstUnlessADestinationDialogOpensAnyway) {
    struct Case {
        const char* what;
        std::string settings, script, expected, absent;
    } cases[] = {
        {"E asks", "ExtDirReq=0\n", "row 0\nkey E\nanswer CANCEL\n",
         "box Zorvi | 選択しているファイルを解凍しますか ？ | OK CANCEL\nanswer CANCEL\n", "opendialog"},
        {"E with ExtDirReq opens the picker at once", "ExtDirReq=1\n", "row 0\nkey E\n",
         "opendialog 解凍先 | C:\\ARC\n", "box "},
        {"A asks", "ExtDirReq=0\n", "key A\nanswer CANCEL\n",
         "box Zorvi | すべてのファイルを解凍しますか ？ | OK CANCEL\nanswer CANCEL\n", "opendialog"},
        {"A with ExtDirReq opens the picker for the archive", "ExtDirReq=1\n", "key A\n",
         "opendialog A.LZH 解凍先 | C:\\ARC\n", "box "},
        {"Delete asks", "", "row 0\nkey DELETE\nanswer CANCEL\n",
         "box Zorvi | 選択しているファイルを削除しますか ？ | OK CANCEL\nanswer CANCEL\n", "opendialog"},
    };
    for (const Case& c : cases) {
        WriteSettings("[Zorvi]\nEXTdir=C:\\OUT\n" + c.settings);
        Listing({"README.TXT"});
        unlink(trace.c_str());
        EXPECT_EQ(Run({archive()}, c.script), 0) << c.what << "\n" << Trace();
        EXPECT_NE(Trace().find(c.expected), std::string::npos) << c.what << "\n" << Trace();
        EXPECT_EQ(Trace().find(c.absent), std::string::npos) << c.what << "\n" << Trace();
        EXPECT_EQ(Sent(), std::vector<std::string>{}) << c.what << ": cancelled, nothing is sent";
    }
}

TEST_F(EntryCommands, ExtractAllSendsOneCommandAndNothingWithoutRows) {
    WriteSettings("[Zorvi]\nEXTdir=C:\\OUT\n");
    Listing({"a/b/X.TXT", "README.TXT"});
    EXPECT_EQ(Run({archive()}, "key A\nanswer OK\nmenu 120\n"), 0) << Trace();
    std::string line = "e -ca1 C:\\ARC\\A.LZH C:\\OUT\\ -w" + work();
    EXPECT_EQ(Sent(), (std::vector<std::string>{line, line}));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"c:\\out", "c:\\out"}));

    // No archive open, or an archive without rows: nothing at all.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{archive()}}) {
        Listing({});
        unlink(trace.c_str());
        EXPECT_EQ(Run(args, "menu 120\nkey A\nmenu 110\nmenu 130\n"), 0) << Trace();
        EXPECT_EQ(Sent(), std::vector<std::string>{});
        EXPECT_EQ(Trace().find("box "), std::string::npos) << Trace();
    }
}

// Rows show 12 characters of a name; the entry is named by its whole stored
// path, whatever the row shows and wherever sorting moved it.
TEST_F(EntryCommands, RowsNameTheirEntriesByTheWholeStoredPath) {
    const std::string deep = std::string(90, 'd') + "/FILE.TXT";
    const std::string long_name = "日本語のとても長いファイル名です.txt";
    WriteSettings("[Zorvi]\nSort=1\nResponse=0\nDirPack=1\nEXTdir=C:\\OUT\n");
    Listing({"docs/A very long name.txt", "-m", deep, long_name, "b/ZZ.TXT"});
    EXPECT_EQ(Run({archive()}, "dump\nrow 0\nrow 4 shift\nmenu 110\n"), 0) << Trace();
    std::string shown = Trace();
    // Name order: "-M", "A VERY LONG ", "FILE.TXT", "ZZ.TXT", the Japanese name.
    EXPECT_NE(shown.find("row 1 - A VERY LONG " + std::string(7, ' ') + "10"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" DOCS/\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("row 2 - FILE.TXT" + std::string(4 + 7, ' ') + "10"), std::string::npos)
        << "a deep path keeps its name\n"
        << shown;
    EXPECT_NE(shown.find("row 4 - 日本語のとて       10"), std::string::npos) << shown;

    std::string prefix = "e -ca1px C:\\ARC\\A.LZH C:\\OUT\\ ";
    std::string suffix = " -w" + work();
    std::string deep_dos = deep;
    deep_dos[90] = '\\';
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{
                  prefix + response() + suffix, prefix + "\"docs\\A very long name.txt\"" + suffix,
                  prefix + deep_dos + suffix, prefix + "b\\ZZ.TXT" + suffix, prefix + long_name + suffix}))
        << shown;
    EXPECT_EQ(ResponseLines(), std::vector<std::string>{"-m"})
        << "a name like a switch goes by the response file";
}

TEST_F(EntryCommands, AResponseFileThatCannotBeCreatedStopsWithAMessage) {
    mkdir((temp + "/~zorvi.tmp").c_str(), 0700);  // a directory where the file should be
    for (const char* command : {"menu 110\n", "menu 130\nanswer OK\n"}) {
        WriteSettings("[Zorvi]\nResponse=1\nEXTdir=C:\\OUT\n");
        Listing({"README.TXT"});
        unlink(trace.c_str());
        EXPECT_EQ(Run({archive()}, std::string("row 0\n") + command + "answer OK\n"), 0) << Trace();
        EXPECT_NE(Trace().find("box Zorvi | 作業ファイル " + work() + "~zorvi.tmp を作成できません | OK"),
                  std::string::npos)
            << Trace();
        EXPECT_EQ(Sent(), std::vector<std::string>{}) << command;
    }
}

}  // namespace

// ---- destinations ------------------------------------------------------------------

class Destinations : public EntryCommands {
protected:
    void SetUp() override {
        EntryCommands::SetUp();
        if (IsSkipped()) return;
        for (const char* d : {"/A", "/B", "/WORK", "/ARC/S1", "/ARC/S2"}) mkdir((home + d).c_str(), 0700);
        Listing({"README.TXT"});
    }
    // Extracts row 0 with the settings and the script acting on the dialogs;
    // the destinations of the commands sent.
    std::vector<std::string> DestinationsOf(const std::string& settings, const std::string& script,
                                            const std::string& at_start = "") {
        WriteSettings("[Zorvi]\nResponse=0\n" + settings);
        unlink(trace.c_str());
        unlink(engine.log.c_str());
        EXPECT_EQ(Run({archive()}, at_start + "row 0\nmenu 110\n" + script, home), 0) << script << "\n"
                                                                                      << Trace();
        std::vector<std::string> dests;
        const std::string prefix = "e -ca1p C:\\ARC\\A.LZH ";
        for (const std::string& c : Sent()) {
            EXPECT_EQ(c.rfind(prefix, 0), 0u) << c;
            std::string rest = c.substr(prefix.size());
            dests.push_back(rest.substr(0, rest.find(' ')));
        }
        return dests;
    }
    using Dirs = std::vector<std::string>;
};

TEST_F(Destinations, TheDestinationDialogAcceptsOnlyNormalisedExistingDirectories) {
    const std::string two = "EXTdir=C:\\A;C:\\B\n";
    struct Case {
        const char* what;
        std::string settings, script;
        Dirs dests;
    } cases[] = {
        {"one directory: no dialog", "EXTdir=C:\\A\n", "", {"C:\\A\\"}},
        {"the last destination, not listed, is in the field", two, "push 1\n", {"C:\\ARC\\"}},
        {"a listed one that is the last destination is selected",
         "EXTdir=C:\\A;C:\\ARC\n",
         "push 1\n",
         {"C:\\ARC\\"}},
        {"a double click accepts", two, "dblpick 100 1\n", {"C:\\B\\"}},
        {"a picked one is accepted by OK", two, "pick 100 0\npush 1\n", {"C:\\A\\"}},
        {"typed work is shown in full first", two, "set 100 work\npush 1\n", {}},
        {"and accepted by a second OK", two, "set 100 work\npush 1\npush 1\n", {"C:\\work\\"}},
        {"C: always needs a second OK", two, "set 100 C:\npush 1\n", {}},
        {"C: is accepted by the second", two, "set 100 C:\npush 1\npush 1\n", {"C:\\"}},
        {"a missing directory is reported and the dialog stays",
         two,
         "set 100 C:\\NONE\npush 1\nanswer OK\npush 2\n",
         {}},
        {"cancel", two, "push 2\n", {}},
    };
    // A list that failed at start-up keeps the directories before the failing
    // one while the count stays 0: the first of them is used.
    EXPECT_EQ(DestinationsOf("EXTdir=C:\\A;C:\\B;C:\\NONE\n", "", "answer OK\n"), Dirs{"C:\\A\\"}) << Trace();
    for (const Case& c : cases) {
        EXPECT_EQ(DestinationsOf(c.settings, c.script), c.dests) << c.what << "\n" << Trace();
        if (c.settings == two) {
            EXPECT_NE(Trace().find("dialog 解凍先\n"), std::string::npos) << c.what;
        }
        if (c.script.find("NONE") != std::string::npos) {
            EXPECT_NE(Trace().find("box Zorvi | ディレクトリ C:\\NONE"), std::string::npos) << Trace();
        }
    }
}

TEST_F(Destinations, ThePickerChoosesTheDirectoryAtTheCaret) {
    const std::string two = "EXTdir=C:\\A;C:\\B\n";
    // The picker starts in C:\ARC (the archive's directory): its directory
    // list holds c:\, ARC, S1 and S2.
    struct Case {
        const char* what;
        std::string settings, script;
        Dirs dests;
    } cases[] = {
        {"browse, then a double click on a subdirectory",
         two,
         "push 150\ndblpick 1121 3\n",
         {"c:\\ARC\\S2\\"}},
        {"the first subdirectory and OK", "ExtDirReq=1\n", "pick 1121 2\npush 1\n", {"c:\\ARC\\S1\\"}},
        {"a later subdirectory is not joined to the ones before it",
         "ExtDirReq=1\n",
         "pick 1121 3\npush 1\n",
         {"c:\\ARC\\S2\\"}},
        {"the current directory", "ExtDirReq=1\n", "push 1\n", {"c:\\ARC\\"}},
        {"a directory up the chain", "ExtDirReq=1\n", "pick 1121 0\npush 1\n", {"c:\\"}},
        {"cancelling the picker abandons the extraction", two, "push 150\npush 2\n", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DestinationsOf(c.settings, c.script), c.dests) << c.what << "\n" << Trace();
        EXPECT_NE(Trace().find("opendialog 解凍先 | C:\\ARC\n"), std::string::npos) << c.what << "\n"
                                                                                    << Trace();
    }
}

// What the dialogs show: the caption, the listed directories and the one
// preselected, and the picker with only its directory controls.
TEST_F(Destinations, DialogsShowTheirCaptionAndTheLastDestination) {
    struct Case {
        const char* what;
        std::string settings, command;
        std::vector<std::string> shown, hidden;
    } cases[] = {
        {"extract all: the archive's name in the caption; the last destination selected",
         "EXTdir=C:\\A;C:\\ARC\n",
         "menu 120\n",
         {"dialog A.LZH 解凍先\n", "items 100 1 | C:\\A\\ | C:\\ARC\\\n"},
         {}},
        {"selected entries: the last destination not listed is in the field",
         "EXTdir=C:\\A;C:\\B\n",
         "row 0\nmenu 110\n",
         {"dialog 解凍先\n", "control 100 COMBOBOX C:\\ARC\\\n", "items 100 -1 | C:\\A\\ | C:\\B\\\n"},
         {}},
        {"the picker shows the directories only",
         "ExtDirReq=1\n",
         "key A\n",
         {"opendialog A.LZH 解凍先 | C:\\ARC\n", "dialog A.LZH 解凍先\n",
          "items 1121 1 | c:\\ | ARC | S1 | S2\n", "control 1137 COMBOBOX"},
         {"control 1120 ", "control 1152 ", "control 1136 ", "control 1040 ", "control 1038 "}},
    };
    for (const Case& c : cases) {
        WriteSettings("[Zorvi]\n" + c.settings);
        unlink(trace.c_str());
        EXPECT_EQ(Run({archive()}, c.command + "dump\n"), 0) << c.what << "\n" << Trace();
        std::string shown = Trace();
        size_t dump = shown.find("title A.LZH\n");
        ASSERT_NE(dump, std::string::npos) << shown;
        for (const std::string& s : c.shown)
            EXPECT_NE(shown.find(s), std::string::npos) << c.what << ": " << s << "\n" << shown;
        for (const std::string& s : c.hidden)
            EXPECT_EQ(shown.find(s, dump), std::string::npos) << c.what << ": " << s << "\n" << shown;
    }
}

// A name the engine would read as a pattern is not deleted: it could take
// other entries with it. The other selected entries are deleted.
TEST_F(EntryCommands, ANameWithWildcardsIsNotDeleted) {
    for (const char* setting : {"0", "1"}) {
        WriteSettings(std::string("[Zorvi]\nSort=0\nResponse=") + setting + "\n");
        Listing({"A*.TXT", "B?.TXT", "C.TXT"});
        unlink(trace.c_str());
        EXPECT_EQ(Run({archive()}, "row 0\nrow 2 shift\nmenu 130\nanswer OK\nanswer OK\nanswer OK\n"), 0)
            << Trace();
        for (const char* name : {"A*.TXT", "B?.TXT"})
            EXPECT_NE(Trace().find(std::string("box Zorvi | ") + name +
                                   " は名前に * か ? を含むので削除できません | OK"),
                      std::string::npos)
                << Trace();
        std::string named = std::string(setting) == "1" ? response() : "C.TXT";
        EXPECT_EQ(Sent(), std::vector<std::string>{"d -ca1p C:\\ARC\\A.LZH " + named + " -w" + work()});
        if (std::string(setting) == "1") {
            EXPECT_EQ(ResponseLines(), std::vector<std::string>{"C.TXT"});
        }
    }
}

// The fallback for a row without a stored path: its first word, after the
// directory its tail names.
TEST(EntryNameOfRowTest, FirstWordAndDirectoryTail) {
    struct Case {
        const char* row;
        const char* name;
    } cases[] = {
        {"MEMO.TXT           10 doc/old/", "doc/old/MEMO.TXT"},
        {"README.TXT         10", "README.TXT"},
        {"A.C", "A.C"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char row[ROW_BYTES];
        CopyText(row, sizeof row, c.row);
        EntryNameOfRow(row);
        EXPECT_STREQ(row, c.name) << c.row;
    }
}
