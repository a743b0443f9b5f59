// Opening, adding and dropping, through the headless script with the
// recording engine: the exact command lines, response-file lines and
// listings the program sends.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "zorvi_run.h"

namespace {

using Lines = std::vector<std::string>;

class AddDrop : public ZorviRun {
protected:
    void SetUp() override {
        ZorviRun::SetUp();
        if (IsSkipped()) return;
        mkdir((home + "/WORK").c_str(), 0700);
        mkdir((home + "/WORK/SUB").c_str(), 0700);
        for (const char* f : {"A.LZH", "FILE.TXT", "B.TXT", "WORK/F.TXT", "WORK/G.TXT", "WORK/MEMO.TXT",
                              "WORK/SUB/S.TXT", "WORK/B.LZH"})
            WriteFile(home + "/" + f, f);
    }
    std::string Sfx() const { return " -w" + work(); }
};

}  // namespace

TEST_F(AddDrop, DropsMoveOrUpdateByPackMoveShiftAndCtrl) {
    struct Case {
        const char* settings;
        const char* drop;
        Lines sent;
    } cases[] = {
        {"PackMove=0", "WORK/F.TXT", {"u -ca1 C:\\A.LZH C:\\WORK\\F.TXT"}},
        {"PackMove=0", "WORK/F.TXT shift", {"m -ca1 C:\\A.LZH C:\\WORK\\F.TXT"}},
        {"PackMove=1", "WORK/F.TXT", {"m -ca1 C:\\A.LZH C:\\WORK\\F.TXT"}},
        {"PackMove=1", "WORK/F.TXT ctrl", {"u -ca1 C:\\A.LZH C:\\WORK\\F.TXT"}},
        {"PackMove=0", "WORK/F.TXT list", {"u -ca1 C:\\A.LZH C:\\WORK\\F.TXT"}},
        {"PackMove=0", "WORK/F.TXT shift list", {"m -ca1 C:\\A.LZH C:\\WORK\\F.TXT"}},
        {"PackMove=1", "WORK/F.TXT ctrl list", {"u -ca1 C:\\A.LZH C:\\WORK\\F.TXT"}},
        {"PackMove=0", "WORK/SUB", {"u -ca1p C:\\A.LZH C:\\WORK\\ SUB\\*.*"}},
        {"PackMove=0", "WORK/SUB shift list", {"m -ca1p C:\\A.LZH C:\\WORK\\ SUB\\*.*"}},
    };
    for (const Case& c : cases) {
        WriteSettings(std::string("[Zorvi]\nMove_MSG=0\nResponse=0\n") + c.settings + "\n");
        engine.Use("lha", root);
        ASSERT_EQ(Run({home + "/A.LZH"}, "drop " + home + "/" + c.drop + "\n"), 0) << Trace();
        Lines expected;
        for (const std::string& s : c.sent) expected.push_back(s + Sfx());
        EXPECT_EQ(Sent(), expected) << c.settings << " " << c.drop << "\n" << Trace();
        EXPECT_EQ(Listings(), 2) << "listed at start and after the drop: " << c.drop;
        EXPECT_EQ(Trace().find("box "), std::string::npos) << Trace();
    }
}

TEST_F(AddDrop, MovedFilesAnnounceTheirSourceDirectory) {
    WriteSettings("[Zorvi]\nMove_MSG=0\nResponse=0\n");
    ASSERT_EQ(Run({home + "/A.LZH"}, "drop " + home + "/WORK/F.TXT shift\n"), 0) << Trace();
    EXPECT_EQ(Notices(), Lines{"c:\\ c:\\work"});
    engine.Use("lha", root);
    ASSERT_EQ(Run({home + "/A.LZH"}, "drop " + home + "/WORK/SUB shift\n"), 0) << Trace();
    EXPECT_EQ(Notices(), Lines{"c:\\ c:\\work\\sub"}) << "a moved directory announces itself";
    engine.Use("lha", root);
    WriteSettings("[Zorvi]\nMove_MSG=0\nResponse=0\nPackMove=1\n");
    ASSERT_EQ(Run({home + "/A.LZH"}, "menu 210\nset 1152 C:\\\npush 1\nset 1152 FILE.TXT B.TXT\npush 1\n"), 0)
        << Trace();
    EXPECT_EQ(Notices(), Lines{"c:\\ c:\\"}) << "moved from the drive's root";
}

TEST_F(AddDrop, MoveQuestionIsAskedOnceAndNoMakesPlainAdds) {
    WriteSettings("[Zorvi]\nMove_MSG=1\nPackMove=1\nResponse=0\n");
    std::string drop = "drop " + home + "/WORK/F.TXT " + home + "/WORK/G.TXT " + home + "/WORK/MEMO.TXT\n";
    ASSERT_EQ(Run({home + "/A.LZH"}, drop + "answer NO\n"), 0) << Trace();
    EXPECT_EQ(Sent(),
              (Lines{"a -ca1 C:\\A.LZH C:\\WORK\\F.TXT" + Sfx(), "a -ca1 C:\\A.LZH C:\\WORK\\G.TXT" + Sfx(),
                     "a -ca1 C:\\A.LZH C:\\WORK\\MEMO.TXT" + Sfx()}));
    EXPECT_EQ(Notices(), Lines{"c:\\"}) << "nothing was moved: no source directory";
    std::string t = Trace();
    size_t first = t.find("圧縮後ファイルを削除しますか");
    ASSERT_NE(first, std::string::npos) << t;
    EXPECT_EQ(t.find("圧縮後ファイルを削除しますか", first + 1), std::string::npos) << "asked once\n" << t;
}

TEST_F(AddDrop, CancelInTheMoveQuestionEndsTheDrop) {
    WriteSettings("[Zorvi]\nMove_MSG=1\nPackMove=1\nResponse=0\n");
    std::string drop = "drop " + home + "/WORK/F.TXT " + home + "/WORK/G.TXT\n";
    ASSERT_EQ(Run({home + "/A.LZH"}, drop + "answer CANCEL\n"), 0) << Trace();
    EXPECT_EQ(Sent(), Lines{}) << "nothing moved without the user's say\n" << Trace();
    EXPECT_EQ(Listings(), 2);
}

TEST_F(AddDrop, ResponseFileHoldsTheDroppedFilesAndTheDirectoryHasItsOwnCommand) {
    WriteSettings("[Zorvi]\nMove_MSG=0\nResponse=1\n");
    std::string drop = "drop " + home + "/WORK/F.TXT " + home + "/WORK/SUB " + home + "/WORK/G.TXT\n";
    ASSERT_EQ(Run({home + "/A.LZH"}, drop), 0) << Trace();
    EXPECT_EQ(Sent(), (Lines{"u -ca1p C:\\A.LZH C:\\WORK\\ SUB\\*.*" + Sfx(),
                             "u -ca1 C:\\A.LZH @" + work() + "~zorvi.tmp" + Sfx()}));
    EXPECT_EQ(ResponseLines(), (Lines{"C:\\WORK\\F.TXT", "C:\\WORK\\G.TXT"}));
}

TEST_F(AddDrop, DroppedArchiveIsOpenedOrExtracted) {
    // DropUnpk off: it becomes the archive shown; the title says so.
    ASSERT_EQ(Run({home + "/A.LZH"}, "drop " + home + "/WORK/B.LZH\ndump\n"), 0) << Trace();
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(engine.Commands().back(), "L -x C:\\WORK\\B.LZH" + Sfx());
    EXPECT_NE(Trace().find("title B.LZH\n"), std::string::npos) << Trace();

    // DropUnpk on: extracted whole into the one extraction directory and not
    // listed again; a file dropped after it is added and listed.
    mkdir((home + "/OUT").c_str(), 0700);
    WriteSettings("[Zorvi]\nDropUnpk=1\nEXTdir=C:\\OUT\nResponse=0\n");
    engine.Use("lha", root);
    ASSERT_EQ(Run({home + "/A.LZH"}, "drop " + home + "/WORK/B.LZH\n"), 0) << Trace();
    EXPECT_EQ(Sent(), Lines{"e -ca1 C:\\WORK\\B.LZH C:\\OUT\\" + Sfx()});
    EXPECT_EQ(Listings(), 1);
    EXPECT_EQ(Notices(), Lines{"c:\\out"});
    engine.Use("lha", root);
    ASSERT_EQ(Run({home + "/A.LZH"}, "drop " + home + "/WORK/B.LZH " + home + "/WORK/F.TXT list\n"), 0)
        << Trace();
    EXPECT_EQ(Sent(), (Lines{"e -ca1 C:\\WORK\\B.LZH C:\\OUT\\" + Sfx(),
                             "u -ca1 C:\\A.LZH C:\\WORK\\F.TXT" + Sfx()}));
    EXPECT_EQ(Listings(), 2);
}

TEST_F(AddDrop, DropWithoutAnArchiveProposesOneInTheOpenDialog) {
    WriteSettings("[Zorvi]\nResponse=0\n");
    mkdir((home + "/MY.DIR").c_str(), 0700);
    WriteFile(home + "/MY.DIR/NOTE.TXT", "note");
    struct Case {
        const char* drop;
        const char* archive;
    } cases[] = {{"WORK/MEMO.TXT", "C:\\WORK\\MEMO.LZH"}, {"MY.DIR/NOTE.TXT", "C:\\MY.LZH"}};
    for (const Case& c : cases) {
        engine.Use("lha", root);
        // The proposed name is the first entry of the file list: picking it
        // and accepting creates the archive with the first add.
        ASSERT_EQ(Run({}, "drop " + home + "/" + c.drop + "\npick 1120 0\npush 1\nanswer YES\ndump\n"), 0)
            << Trace();
        std::string dropped = std::string("C:\\") + c.drop;
        for (char& ch : dropped)
            if (ch == '/') ch = '\\';
        EXPECT_EQ(Sent(), Lines{std::string("u -ca1 ") + c.archive + " " + dropped + Sfx()}) << Trace();
        std::string title = std::string(c.archive).substr(std::string(c.archive).rfind('\\') + 1);
        EXPECT_NE(Trace().find("title " + title + "\n"), std::string::npos) << Trace();
    }
    // Cancelling the open dialog abandons the drop.
    engine.Use("lha", root);
    ASSERT_EQ(Run({}, "drop " + home + "/WORK/MEMO.TXT\npush 2\ndump\n"), 0) << Trace();
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_NE(Trace().find("title Zorvi\n"), std::string::npos) << Trace();
}

TEST_F(AddDrop, OpenAndAddDialogs) {
    WriteSettings("[Zorvi]\nMove_MSG=0\nResponse=0\n");
    // Open: the chosen archive is shown, in upper case.
    ASSERT_EQ(Run({}, "menu 200\nset 1152 C:\\work\\b.lzh\npush 1\ndump\n"), 0) << Trace();
    EXPECT_EQ(engine.Commands(), Lines{"L -x C:\\WORK\\B.LZH" + Sfx()});
    EXPECT_NE(Trace().find("title B.LZH\n"), std::string::npos) << Trace();

    // Add one file, then several from the drive's root.
    engine.Use("lha", root);
    ASSERT_EQ(Run({home + "/A.LZH"}, "menu 210\nset 1152 C:\\FILE.TXT\npush 1\n"), 0) << Trace();
    EXPECT_EQ(Sent(), Lines{"u -ca1 C:\\A.LZH C:\\FILE.TXT" + Sfx()});
    EXPECT_EQ(Listings(), 2);
    engine.Use("lha", root);
    ASSERT_EQ(Run({home + "/A.LZH"}, "menu 210\nset 1152 C:\\\npush 1\nset 1152 FILE.TXT B.TXT\npush 1\n"), 0)
        << Trace();
    EXPECT_EQ(Sent(), (Lines{"u -ca1 C:\\A.LZH C:\\FILE.TXT" + Sfx(), "u -ca1 C:\\A.LZH C:\\B.TXT" + Sfx()}));

    // With Response on, the names go into the response file.
    WriteSettings("[Zorvi]\nMove_MSG=0\nResponse=1\n");
    engine.Use("lha", root);
    ASSERT_EQ(Run({home + "/A.LZH"}, "menu 210\nset 1152 C:\\\npush 1\nset 1152 FILE.TXT B.TXT\npush 1\n"), 0)
        << Trace();
    EXPECT_EQ(Sent(), Lines{"u -ca1 C:\\A.LZH @" + work() + "~zorvi.tmp" + Sfx()});
    EXPECT_EQ(ResponseLines(), (Lines{"C:\\FILE.TXT", "C:\\B.TXT"}));

    // Add with no archive open asks for one first; cancelling does nothing.
    engine.Use("lha", root);
    ASSERT_EQ(Run({}, "menu 210\npush 2\n"), 0) << Trace();
    EXPECT_EQ(Sent(), Lines{});
}

TEST_F(AddDrop, SelfExtractorCommands) {
    WriteSettings("[Zorvi]\nUseDLL=1\n");
    engine.Use("unlha", root);
    ASSERT_EQ(Run({home + "/A.LZH"}, "menu 220\nmenu 230\n"), 0) << Trace();
    EXPECT_EQ(Sent(), (Lines{"s -ca1p C:\\A.LZH" + Sfx(), "s -ca1p -jw C:\\A.LZH" + Sfx()}));
    EXPECT_EQ(Listings(), 1) << "no new listing";
}
