// Dragging rows out of the list, through the whole program in this process
// on the headless driver: what a press on the selection becomes (a drag of
// all selected rows, or a click that leaves one), the drag threshold, the
// row limit, and which window receives the drop. Other programs' windows
// are stood in for by windows of this process that take WM_DROPFILES.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "driver/script_ext.h"
#include "support.h"
#include "zorvi_run.h"

namespace {

// What a stand-in window received with WM_DROPFILES.
struct Dropped {
    std::string window;  // "foreign" or "plain"
    std::vector<std::string> paths;
    POINT point;
};
std::vector<Dropped> Drops;
std::vector<int> Selection;

LRESULT CALLBACK StandInProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DROPFILES) {
        HDROP drop = static_cast<HDROP>(wp);
        Dropped d;
        char name[32];
        GetClassName(wnd, name, sizeof name);
        d.window = name;
        UINT n = DragQueryFile(drop, 0xFFFF, nullptr, 0);
        for (UINT i = 0; i < n; i++) {
            char path[260];
            DragQueryFile(drop, i, path, sizeof path);
            d.paths.push_back(path);
        }
        DragQueryPoint(drop, &d.point);
        DragFinish(drop);
        Drops.push_back(d);
        return 0;
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

// "standins": a window that accepts files at screen (700, 500), 300 x 200,
// holding a child at (10, 10), 100 x 50, that does not; and a window at
// (700, 100), 200 x 100, that accepts nothing.
bool MakeStandIns(const std::vector<std::string>&, const std::string&) {
    for (const char* cls : {"foreign", "plain", "inner"}) {
        WNDCLASS wc{};
        wc.lpfnWndProc = StandInProc;
        wc.lpszClassName = cls;
        RegisterClass(&wc);
    }
    HWND foreign = CreateWindowEx(WS_EX_ACCEPTFILES, "foreign", "", WS_POPUP | WS_VISIBLE, 700, 500, 300, 200,
                                  0, 0, 0, nullptr);
    CreateWindowEx(0, "inner", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, foreign, 0, 0, nullptr);
    CreateWindowEx(0, "plain", "", WS_POPUP | WS_VISIBLE, 700, 100, 200, 100, 0, 0, 0, nullptr);
    SetActiveWindow(MainWindow);
    return true;
}

bool RecordSelection(const std::vector<std::string>&, const std::string&) {
    Selection.clear();
    int n = static_cast<int>(SendMessage(ArchiveList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++)
        if (SendMessage(ArchiveList, LB_GETSEL, i, 0) > 0) Selection.push_back(i);
    return true;
}

const char INNER[] = "move screen 760 535\n";  // over the child of the accepting window
const char PLAIN[] = "move screen 750 150\n";

class DragOut : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Drops.clear();
        Selection.clear();
        win16::RegisterScriptCommand("standins", MakeStandIns);
        win16::RegisterScriptCommand("selection", RecordSelection);
        engine.Use("lha", root);
        archive = home + "/A.LZH";
        WriteFile(archive, "archive");
        Listing({"A.TXT", "B.TXT", "C.TXT", "src/sub/MAIN.C"});
    }
    void Listing(const std::vector<std::string>& paths) {
        WriteFile(root + "/listing.txt", Cp932(ListingOf(paths)));
        engine.Script("output L " + root + "/listing.txt\n");
    }
    int Run(const std::string& script) {
        WriteSettings("[Zorvi]\nSort=0\nList_size=200000\nResponse=" + std::to_string(response) + "\n");
        unlink(engine.log.c_str());
        return RunProgram("standins\n" + script, Dos(archive));
    }
    std::string Work() const { return Dos(temp) + "\\"; }
    // The extraction commands the engine received (listings left out).
    std::vector<std::string> Extractions() const {
        std::vector<std::string> sent;
        for (const std::string& c : engine.Commands())
            if (c.rfind("L ", 0) != 0) sent.push_back(c);
        return sent;
    }
    bool Shows(const std::string& piece) const { return Trace().find(piece) != std::string::npos; }
    RecordingEngine engine;
    std::string archive;
    int response = 0;
};

TEST_F(DragOut, PressOnTheSelectionThenADragCarriesEverySelectedRow) {
    ASSERT_EQ(Run(std::string("row 0\nrow 3 shift\npress row 1\nmove row 1 0 30\n") + INNER +
                  "release\nselection\n"),
              0)
        << Trace();
    EXPECT_TRUE(Shows("drag DRAG2")) << Trace();
    ASSERT_EQ(Drops.size(), 1u) << Trace();
    EXPECT_EQ(Drops[0].window, "foreign") << "the nearest window up from the child that accepts files";
    EXPECT_EQ(Drops[0].point.x, 60);
    EXPECT_EQ(Drops[0].point.y, 35);
    EXPECT_EQ(Drops[0].paths, (std::vector<std::string>{Work() + "A.TXT", Work() + "B.TXT", Work() + "C.TXT",
                                                        Work() + "MAIN.C"}));
    std::vector<std::string> commands;
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "src\\sub\\MAIN.C"})
        commands.push_back("e -pmca1 " + Dos(archive) + " " + Work() + " " + name + " -w" + Work());
    EXPECT_EQ(Extractions(), commands) << "one command per entry, named by its whole stored path";
    EXPECT_EQ(Selection, (std::vector<int>{0, 1, 2, 3})) << "a drag leaves the selection as it was";
}

TEST_F(DragOut, PressOutcomesWithoutADrop) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<int> selection;
        bool dragged;
    } cases[] = {
        {"released without moving: the pressed row alone",
         "row 0\nrow 2 shift\npress row 1\nrelease\n",
         {1},
         false},
        {"the only selected row pressed and released", "row 1\npress row 1\nrelease\n", {1}, false},
        {"an unselected row pressed", "row 0\nrow 1 shift\npress row 3\nrelease\n", {3}, false},
        {"moved 8 pixels inside the row: no drag, the selection stays",
         "row 0\nrow 2 shift\npress row 1\nmove row 1 8 0\nrelease\n",
         {0, 1, 2},
         false},
        {"Ctrl held: the list's own rule toggles the row",
         "row 0\nrow 2 shift\npress row 1 ctrl\nrelease\n",
         {0, 2},
         false},
    };
    for (const Case& c : cases) {
        Drops.clear();
        ASSERT_EQ(Run(c.script + "selection\n"), 0) << c.what << "\n" << Trace();
        EXPECT_EQ(Selection, c.selection) << c.what << "\n" << Trace();
        EXPECT_EQ(Shows("drag DRAG"), c.dragged) << c.what << "\n" << Trace();
        EXPECT_TRUE(Drops.empty()) << c.what;
        EXPECT_TRUE(Extractions().empty()) << c.what;
    }
}

TEST_F(DragOut, TheThresholdAndTheRowRectangleStartADrag) {
    struct Case {
        const char* what;
        std::string move;
        const char* cursor;
    } cases[] = {
        {"9 pixels to the right", "move row 1 9 0\n", "drag DRAG2"},
        {"leaving the row's rectangle", "move row 1 0 30\n", "drag DRAG2"},
        {"one row pressed alone: DRAG1", "move row 3 9 0\n", "drag DRAG1"},
    };
    for (const Case& c : cases) {
        Drops.clear();
        std::string select = c.cursor == std::string("drag DRAG1") ? "row 3\npress row 3\n"
                                                                   : "row 0\nrow 2 shift\npress row 1\n";
        ASSERT_EQ(Run(select + c.move + PLAIN + "release\n"), 0) << c.what << "\n" << Trace();
        EXPECT_TRUE(Shows(c.cursor)) << c.what << "\n" << Trace();
        ASSERT_EQ(Drops.size(), 1u) << c.what << "\n" << Trace();
        EXPECT_EQ(Drops[0].window, "plain") << "no window accepts files: the window under the cursor";
    }
}

TEST_F(DragOut, ADropOnTheProgramsOwnWindowDoesNothing) {
    ASSERT_EQ(Run("row 0\nrow 2 shift\npress row 1\nmove row 1 0 30\nmove row 3\nrelease\n"), 0) << Trace();
    EXPECT_TRUE(Shows("drag DRAG2")) << Trace();
    EXPECT_TRUE(Drops.empty());
    EXPECT_TRUE(Extractions().empty()) << "nothing extracted";
}

// Rows 0 to rows - 1 selected, a press on the last but one and a drag.
std::string DragAllRows(int rows, const std::string& after) {
    return "row 0\nrow " + std::to_string(rows - 1) + " shift\nselection\npress row " +
           std::to_string(rows - 2) + "\nmove row " + std::to_string(rows - 2) + " 20 0\n" + after +
           "release\n";
}

TEST_F(DragOut, FiveHundredTenRowsAreDragged) {
    std::vector<std::string> names;
    for (int i = 0; i < 510; i++) names.push_back("F" + std::to_string(i) + ".TXT");
    Listing(names);
    response = 1;
    ASSERT_EQ(Run(DragAllRows(510, INNER)), 0) << Trace();
    EXPECT_EQ(Selection.size(), 510u);
    ASSERT_EQ(Drops.size(), 1u) << Trace();
    EXPECT_EQ(Drops[0].paths.size(), 510u);
    EXPECT_EQ(Extractions().size(), 1u) << "one command over the response file";
}

TEST_F(DragOut, FiveHundredElevenRowsAreRefused) {
    std::vector<std::string> names;
    for (int i = 0; i < 511; i++) names.push_back("F" + std::to_string(i) + ".TXT");
    Listing(names);
    response = 1;
    Boxes.clear();
    ASSERT_EQ(Run(DragAllRows(511, INNER)), 0) << Trace();
    EXPECT_EQ(Selection.size(), 511u);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].text, "選択ファイルが多すぎます");
    EXPECT_EQ(Boxes[0].caption, "Zorvi");
    EXPECT_EQ(Boxes[0].flags, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_FALSE(Shows("drag DRAG")) << "no drag";
    EXPECT_TRUE(Drops.empty());
    EXPECT_TRUE(Extractions().empty());
}

}  // namespace
