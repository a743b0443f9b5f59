// Dragging rows out of the list, through the whole program in this process
// on the headless driver: what a press on the selection becomes (a drag of
// all selected rows, or a click that leaves one), the drag threshold, the
// row limit, and which window receives the drop. Other programs' windows
// are stood in for by windows of this process that take WM_DROPFILES.
// With the real engine: a large drag is one extraction, and every file it
// put into the work directory is gone again when the next temporary
// extraction, another archive or shutdown comes.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/shell.h"
#include "dosfile.h"
#include "driver/script_ext.h"
#include "engine/engine.h"
#include "support.h"
#include "trace.h"
#include "zorvi_run.h"

namespace {

// What a stand-in window received with WM_DROPFILES; with ReadDropped, what
// the files held when it received them (as a target reads them then).
struct Dropped {
    std::string window;  // "foreign" or "plain"
    std::vector<std::string> paths;
    POINT point;
    std::vector<std::string> hosts;  // the host paths of the files that existed
    std::vector<size_t> hashes;      // and a hash of their bytes
};
// Filled by StandInProc while the program runs and read by the test afterwards, which works
// because both are in one process.
std::vector<Dropped> Drops;
// Each "selection" command replaces the list, so it holds the state at the last one in the script.
std::vector<int> Selection;
// Off unless DragOutReal turns it on.
bool ReadDropped = false;

// Paths that do not map to a host file or do not exist are skipped, so hosts and hashes can be
// shorter than paths. Their indexes match those of paths only when the sizes are equal.
void ReadDroppedFiles(Dropped& d) {
    for (const std::string& path : d.paths) {
        std::string host;
        if (!DosToHostPath(path.c_str(), host) || access(host.c_str(), F_OK) != 0) continue;
        d.hosts.push_back(host);
        d.hashes.push_back(std::hash<std::string>()(ProgramTest::ReadFile(host)));
    }
}

LRESULT CALLBACK StandInProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DROPFILES) {
        HDROP drop = static_cast<HDROP>(wp);
        Dropped d;
        char name[32];
        GetClassName(wnd, name, sizeof name);
        d.window = name;
        // Index 0xFFFF asks for the number of files instead of a name.
        UINT n = DragQueryFile(drop, 0xFFFF, nullptr, 0);
        for (UINT i = 0; i < n; i++) {
            char path[260];
            DragQueryFile(drop, i, path, sizeof path);
            d.paths.push_back(path);
        }
        DragQueryPoint(drop, &d.point);
        DragFinish(drop);
        // Done while the message is still being handled, since the program deletes the files later
        // on and a look after the run would find nothing.
        if (ReadDropped) ReadDroppedFiles(d);
        // Puts the drop into the same trace as the engine's commands, so a test can compare which
        // came first.
        win16::TraceEvent("dropped " + std::to_string(d.paths.size()) + " on " + d.window);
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
    // Showing a new top-level window can make it the active one, so the program's window is made
    // active again before the script's next input.
    SetActiveWindow(MainWindow);
    return true;
}

// Asks the list box row by row. LB_GETSEL gives a positive value for a selected row and a negative
// one on error, hence the test for more than 0.
bool RecordSelection(const std::vector<std::string>&, const std::string&) {
    Selection.clear();
    int n = static_cast<int>(SendMessage(ArchiveList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++)
        if (SendMessage(ArchiveList, LB_GETSEL, i, 0) > 0) Selection.push_back(i);
    return true;
}

// Inside the accepting window at (700, 500) this is (60, 35), which its child at (10, 10), 100 x
// 50, covers. The drop therefore has to climb from the child to its parent.
const char INNER[] = "move screen 760 535\n";  // over the child of the accepting window
const char PLAIN[] = "move screen 750 150\n";

// Runs the program against a recording engine: the archive is a dummy file, its rows come from a
// scripted listing, and the tests look at the commands the engine was sent. Listing and response
// have to be set before Run, which writes the settings and starts the program.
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
    // Replaces the scripted answer to the listing command, so a test can call it again to get
    // other rows than SetUp's four.
    void Listing(const std::vector<std::string>& paths) {
        WriteFile(root + "/listing.txt", Cp932(ListingOf(paths)));
        engine.Script("output L " + root + "/listing.txt\n");
    }
    int Run(const std::string& script) {
        WriteSettings("[Zorvi]\nSort=0\nList_size=200000\nResponse=" + std::to_string(response) + "\n");
        // The log would otherwise still hold the commands of an earlier Run in the same test, and
        // Extractions would count them too.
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
    // Rows 0 to 3 are selected, row 1 is pressed, and moving 30 pixels down leaves that row and
    // starts the drag. The release then comes over the accepting window's child.
    ASSERT_EQ(Run(std::string("row 0\nrow 3 shift\npress row 1\nmove row 1 0 30\n") + INNER +
                  "release\nselection\n"),
              0)
        << Trace();
    EXPECT_TRUE(Shows("drag DRAG2")) << Trace();
    ASSERT_EQ(Drops.size(), 1u) << Trace();
    EXPECT_EQ(Drops[0].window, "foreign") << "the nearest window up from the child that accepts files";
    // The point is relative to the window that gets the drop, not to the child under the cursor:
    // 760 - 700 = 60 and 535 - 500 = 35.
    EXPECT_EQ(Drops[0].point.x, 60);
    EXPECT_EQ(Drops[0].point.y, 35);
    // The nested entry arrives as MAIN.C directly in the work directory, although its command
    // names it by src\sub\MAIN.C.
    EXPECT_EQ(Drops[0].paths, (std::vector<std::string>{Work() + "A.TXT", Work() + "B.TXT", Work() + "C.TXT",
                                                        Work() + "MAIN.C"}));
    std::vector<std::string> commands;
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "src\\sub\\MAIN.C"})
        commands.push_back("e -pmca1 " + Dos(archive) + " " + Work() + " " + name + " -w" + Work());
    EXPECT_EQ(Extractions(), commands) << "one command per entry, named by its whole stored path";
    EXPECT_EQ(Selection, (std::vector<int>{0, 1, 2, 3})) << "a drag leaves the selection as it was";
}

// A press on a selected row can still become a drag or a click, so the selection may shrink to
// that row only on release. With rows 0 to 2 selected and row 1 pressed, a plain release leaves
// {1}, a small move leaves {0, 1, 2}, and Ctrl takes row 1 out and leaves {0, 2}.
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
        // The program runs once for each case, and Drops would keep what an earlier run delivered.
        Drops.clear();
        ASSERT_EQ(Run(c.script + "selection\n"), 0) << c.what << "\n" << Trace();
        EXPECT_EQ(Selection, c.selection) << c.what << "\n" << Trace();
        EXPECT_EQ(Shows("drag DRAG"), c.dragged) << c.what << "\n" << Trace();
        EXPECT_TRUE(Drops.empty()) << c.what;
        EXPECT_TRUE(Extractions().empty()) << c.what;
    }
}

// 9 pixels sideways start a drag where the 8 of the previous test do not. Leaving the row is
// enough by itself: the second case moves 0 pixels sideways and 30 down. The cursor depends on the
// number of selected rows, DRAG1 for one and DRAG2 for more.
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
        // DRAG1 needs row 3 as the whole selection, while the other cases drag three rows by the
        // middle one.
        std::string select = c.cursor == std::string("drag DRAG1") ? "row 3\npress row 3\n"
                                                                   : "row 0\nrow 2 shift\npress row 1\n";
        ASSERT_EQ(Run(select + c.move + PLAIN + "release\n"), 0) << c.what << "\n" << Trace();
        EXPECT_TRUE(Shows(c.cursor)) << c.what << "\n" << Trace();
        ASSERT_EQ(Drops.size(), 1u) << c.what << "\n" << Trace();
        EXPECT_EQ(Drops[0].window, "plain") << "no window accepts files: the window under the cursor";
    }
}

TEST_F(DragOut, ADropOnTheProgramsOwnWindowDoesNothing) {
    // The first move starts the drag and the second brings the cursor back over the program's own
    // list, where the button is released. The drag cursor has been shown by then, yet nothing is
    // extracted, so extraction has to wait until the target is known.
    ASSERT_EQ(Run("row 0\nrow 2 shift\npress row 1\nmove row 1 0 30\nmove row 3\nrelease\n"), 0) << Trace();
    EXPECT_TRUE(Shows("drag DRAG2")) << Trace();
    EXPECT_TRUE(Drops.empty());
    EXPECT_TRUE(Extractions().empty()) << "nothing extracted";
}

// Rows 0 to rows - 1 selected, a press on the last but one and a drag.
std::string DragAllRows(int rows, const std::string& after) {
    // For 510 rows this clicks row 0, shift-clicks row 509, presses row 508 and moves 20 pixels
    // right, well past the threshold. "selection" comes before the press, so it records what was
    // selected even when the drag is refused. The text in after moves the cursor to the target
    // before the release. At least two rows are needed.
    return "row 0\nrow " + std::to_string(rows - 1) + " shift\nselection\npress row " +
           std::to_string(rows - 2) + "\nmove row " + std::to_string(rows - 2) + " 20 0\n" + after +
           "release\n";
}

TEST_F(DragOut, FiveHundredTenRowsAreDragged) {
    std::vector<std::string> names;
    for (int i = 0; i < 510; i++) names.push_back("F" + std::to_string(i) + ".TXT");
    Listing(names);
    // With 1 the names go into a response file and one command covers them all; with the fixture's
    // 0 each entry gets its own command. Run writes the value to the settings, so it must be set
    // first.
    response = 1;
    ASSERT_EQ(Run(DragAllRows(510, INNER)), 0) << Trace();
    EXPECT_EQ(Selection.size(), 510u);
    ASSERT_EQ(Drops.size(), 1u) << Trace();
    EXPECT_EQ(Drops[0].paths.size(), 510u);
    EXPECT_EQ(Extractions().size(), 1u) << "one command over the response file";
}

// One row more than the largest drag. The limit applies to dragging and not to selecting: all 511
// rows are selected, then a single box takes the place of the drag cursor and nothing reaches the
// engine.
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

// ---- with the real engine ---------------------------------------------------------

// Every command line the engine was sent once "countengine" ran, each also
// written to the trace as "engine LINE", in order with what else happens.
EngineRunFn EngineRun;
// Kept in the engine's own encoding, while the trace gets a UTF-8 copy.
std::vector<std::string> EngineLines;

// Records the line before passing it on, so its trace entry stands ahead of anything that follows
// from the call. The result and the output buffer are those of the real function.
int CountingRun(const char* line, char* output, DWORD size) {
    EngineLines.push_back(line);
    win16::TraceEvent("engine " + Utf8(line));
    return EngineRun(line, output, size);
}

bool CountEngineCommands(const std::vector<std::string>&, const std::string&) {
    // Without this check a second "countengine" would store CountingRun in EngineRun, and the
    // wrapper would then call itself without end.
    if (EngineTable.Run != CountingRun) {
        EngineRun = EngineTable.Run;
        EngineTable.Run = CountingRun;
    }
    return true;
}

// "leftovers": the names of the files in the work directory now (the
// response file left out), one list per call.
std::string WorkHost;
std::vector<std::vector<std::string>> Leftovers;

// A directory that cannot be opened gives an empty list, just as an empty one does. The names are
// sorted because readdir returns them in no fixed order.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* h = opendir(dir.c_str())) {
        while (dirent* e = readdir(h)) {
            std::string name = e->d_name;
            if (name != "." && name != ".." && name != "~zorvi.tmp") names.push_back(name);
        }
        closedir(h);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool RecordLeftovers(const std::vector<std::string>&, const std::string&) {
    Leftovers.push_back(FilesIn(WorkHost));
    return true;
}

// The bytes of entry i: seeded pseudo-random bytes below 0x80, which the
// engine compresses to about seven eighths.
std::string EntryBytes(int i, size_t size) {
    std::string bytes(size, '\0');
    // The state of this xorshift generator must never be 0, or it would yield zeros for good; the
    // last bit set here rules that out. The seed depends only on i, so the same entry can be made
    // again with the same bytes.
    uint32_t x = (2463534242u + uint32_t(i) * 2654435761u) | 1;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Keeps 7 of 8 bits, which is where the seven eighths come from: 200,000 bytes carry about
        // 175,000 bytes of information.
        c = static_cast<char>(x & 0x7F);
    }
    return bytes;
}

class DragOutReal : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        zorvi_lha = std::string(ZORVI_BIN_DIR) + "/zorvi-lha";
        if (!Exists(std::string(ZORVI_BIN_DIR) + "/lha.dll") || !Exists(zorvi_lha))
            GTEST_SKIP() << "the engine is not built";
        setenv("ZORVI_DLL_PATH", ZORVI_BIN_DIR, 1);
        Drops.clear();
        Selection.clear();
        EngineLines.clear();
        Leftovers.clear();
        ReadDropped = true;
        WorkHost = temp;
        win16::RegisterScriptCommand("standins", MakeStandIns);
        win16::RegisterScriptCommand("selection", RecordSelection);
        win16::RegisterScriptCommand("countengine", CountEngineCommands);
        win16::RegisterScriptCommand("leftovers", RecordLeftovers);
    }
    void TearDown() override {
        // The flag is a global and would otherwise make StandInProc read files in the DragOut
        // tests too.
        ReadDropped = false;
        ProgramTest::TearDown();
    }
    // The work directory (TEMP and TMP) moved to host directory dir.
    void UseWorkDir(const std::string& dir) {
        // Makes only the last directory of the path, so its parents must exist.
        mkdir(dir.c_str(), 0700);
        // Both change together: expected paths are built from temp, while "leftovers" lists
        // WorkHost.
        temp = WorkHost = dir;
        setenv("TEMP", dir.c_str(), 1);
        setenv("TMP", dir.c_str(), 1);
    }
    // Makes the archive (a host path) of the entries, their stored paths
    // with their bytes, with our own engine; the source files go again.
    void MakeArchive(const std::string& archive, const std::map<std::string, std::string>& entries) {
        std::string src = root + "/src";
        mkdir(src.c_str(), 0700);
        std::vector<std::string> argv = {zorvi_lha, "a", archive, src + "/"};
        for (const auto& [name, bytes] : entries) {
            // Makes every parent directory in turn, so "D0/E000.BIN" first needs D0. For later
            // entries of the same directory mkdir fails because it is already there, and the
            // result is ignored.
            for (size_t at = name.find('/'); at != std::string::npos; at = name.find('/', at + 1))
                mkdir((src + "/" + name.substr(0, at)).c_str(), 0700);
            WriteFile(src + "/" + name, bytes);
            argv.push_back(name);
        }
        ASSERT_EQ(RunProgramIn(argv), 0) << "making " << archive;
        for (const auto& entry : entries) unlink((src + "/" + entry.first).c_str());
    }
    int Run(const std::string& script, const std::string& archive) {
        // No Response line here, unlike in DragOut: the large drag below expects the response file
        // to be used without asking for it.
        WriteSettings("[Zorvi]\nSort=0\nList_size=200000\n");
        // The counting wrapper is in place before the first command of the test's own script, so
        // no drag is missed.
        return RunProgram("standins\ncountengine\n" + script, Dos(archive));
    }
    bool Shows(const std::string& piece) const { return Trace().find(piece) != std::string::npos; }
    // The engine's commands other than listings.
    static std::vector<std::string> Extractions() {
        std::vector<std::string> sent;
        for (const std::string& c : EngineLines)
            if (c.rfind("L ", 0) != 0 && c.rfind("l ", 0) != 0) sent.push_back(c);
        return sent;
    }
    std::string zorvi_lha;
};

// Drags rows first to last (all selected, pressed on the last) onto the window
// that accepts files.
std::string DragRows(int first, int last) {
    // With first equal to last there is no shift-click and a single row is dragged. The 20 pixels
    // sideways exceed the threshold of 8.
    std::string script = "row " + std::to_string(first) + "\n";
    if (last > first) script += "row " + std::to_string(last) + " shift\n";
    return script + "press row " + std::to_string(last) + "\nmove row " + std::to_string(last) + " 20 0\n" +
           INNER + "release\n";
}

TEST_F(DragOutReal, ThreeHundredEntriesOfFiftyMegabytesAreExtractedOnceAndAllDropped) {
    // 300 entries of 200,000 bytes in three directories: a 52 MB archive.
    std::map<std::string, std::string> entries;
    std::map<std::string, size_t> hashes;  // by file name
    for (int i = 0; i < 300; i++) {
        char name[32];
        snprintf(name, sizeof name, "D%d/E%03d.BIN", i / 100, i);
        entries[name] = EntryBytes(i, 200000);
        // Skips the three characters of "D0/", leaving "E000.BIN": files are dropped without their
        // stored directory, so they are looked up by name alone. The number runs on through all
        // three directories, which keeps the names unique.
        hashes[name + 3] = std::hash<std::string>()(entries[name]);
    }
    std::string archive = home + "/BIG.LZH";
    MakeArchive(archive, entries);
    struct stat st {};
    ASSERT_EQ(stat(archive.c_str(), &st), 0);
    // 300 x 200,000 bytes are 60,000,000, and seven eighths of that are 52,500,000. A smaller file
    // would mean that the entries had been packed better than intended.
    EXPECT_GT(st.st_size, 50000000) << "the data does not compress away";
    // The program runs in this same process, so the 60 MB of source data are released first; the
    // hashes are enough for the comparison.
    entries.clear();

    ASSERT_EQ(Run(DragAllRows(300, INNER), archive), 0) << Trace();
    EXPECT_EQ(Selection.size(), 300u) << Trace();
    EXPECT_TRUE(Shows("drag DRAG2")) << Trace();
    ASSERT_EQ(Extractions().size(), 1u) << "one extraction for the whole drag\n" << Trace();
    std::string work = Dos(temp) + "\\";
    // The names are not on the command line but in the response file, given with "@" and lying in
    // the work directory itself.
    EXPECT_EQ(Extractions()[0],
              "e -pmca1 " + Dos(archive) + " " + work + " @" + work + "~zorvi.tmp -w" + work);
    size_t extracted = Trace().find("engine e ");
    size_t dropped = Trace().find("dropped 300 on foreign");
    ASSERT_NE(dropped, std::string::npos) << Trace();
    // A missing engine line would give npos, the largest value, and fail here as well, so only the
    // drop's position needs a check of its own.
    EXPECT_LT(extracted, dropped) << "extracted before the drop is delivered";
    EXPECT_EQ(Trace().find("box "), std::string::npos) << Trace();

    ASSERT_EQ(Drops.size(), 1u);
    const Dropped& d = Drops[0];
    ASSERT_EQ(d.paths.size(), 300u);
    ASSERT_EQ(d.hosts.size(), 300u) << "every dropped file existed when the target got the drop";
    // Both lists were found to hold 300 entries, so index i means the same file in each. Dropped
    // files follow the order of the rows.
    for (int i = 0; i < 300; i++) {
        char file[16];
        snprintf(file, sizeof file, "E%03d.BIN", i);
        EXPECT_EQ(d.paths[size_t(i)], work + file);
        EXPECT_EQ(d.hosts[size_t(i)], temp + "/" + file);
        EXPECT_EQ(d.hashes[size_t(i)], hashes[file]) << file << " holds the entry's bytes";
    }
    EXPECT_EQ(FilesIn(temp), std::vector<std::string>{}) << "all 300 removed at shutdown";
}

TEST_F(DragOutReal, EveryFileADragExtractedGoesAgainWithALongWorkDir) {
    // A work directory of 61 characters and names of 29: paths of 90.
    std::string deep = root;
    // Each round adds the 9 characters of "/LONGWORK" and makes that level before the next one
    // goes into it.
    for (int i = 0; i < 5; i++) {
        deep += "/LONGWORK";
        mkdir(deep.c_str(), 0700);
    }
    UseWorkDir(deep);
    // The 1 is for the last backslash. The five levels account for 45 characters, so the length
    // also depends on where root lies; the test stops here if it differs.
    ASSERT_EQ(Dos(deep).size() + 1, 61u) << Dos(deep);
    std::map<std::string, std::string> a, b;
    std::vector<std::string> a_files, b_files;
    for (int i = 0; i < 14; i++) {
        char name[40];
        snprintf(name, sizeof name, "entry_with_a_long_name_%02d.txt", i);
        a[name] = EntryBytes(i, 3000);
        a_files.push_back(name);
        // Gives the second archive names of the same length that differ in the first letter, so a
        // list of leftovers shows which archive the files came from.
        name[0] = 'E';
        b[name] = EntryBytes(100 + i, 3000);
        b_files.push_back(name);
    }
    MakeArchive(home + "/A.LZH", a);
    MakeArchive(home + "/B.LZH", b);
    // The range is half open: from 0 to 12 means the names 0 to 11, the rows that DragRows(0, 11)
    // selects.
    auto some = [](const std::vector<std::string>& names, size_t from, size_t to) {
        return std::vector<std::string>(names.begin() + long(from), names.begin() + long(to));
    };

    // Dropped files stay after the release, because a target may read them later, and go when the
    // next temporary extraction, another archive or shutdown comes. The four "leftovers" catch 12
    // files, then 2, then none, then 12 of the second archive; shutdown is checked after the run.
    std::string script = DragRows(0, 11) + "leftovers\n"                        // 12 files
                         + DragRows(12, 13) + "leftovers\n"                     // the next drag: only its 2
                         + "menu 200\nset 1152 C:\\B.LZH\npush 1\nleftovers\n"  // another archive
                         + DragRows(0, 11) + "leftovers\n";                     // then shutdown
    ASSERT_EQ(Run(script, home + "/A.LZH"), 0) << Trace();
    EXPECT_EQ(Trace().find("box "), std::string::npos) << Trace();
    ASSERT_EQ(Drops.size(), 3u) << Trace();
    EXPECT_EQ(Drops[0].paths.size(), 12u);
    EXPECT_EQ(Drops[0].hosts.size(), 12u) << "the extracted files were there for the target";
    // Makes sure that the paths really exceed 79 characters, as the deletions below are to be
    // shown for such long paths.
    EXPECT_GT(Drops[0].paths[0].size(), 79u) << Drops[0].paths[0];
    ASSERT_EQ(Leftovers.size(), 4u) << Trace();
    // FilesIn sorts by name, and the two-digit numbers make that the order in which the names were
    // created.
    EXPECT_EQ(Leftovers[0], some(a_files, 0, 12));
    EXPECT_EQ(Leftovers[1], some(a_files, 12, 14)) << "the next temporary extraction deleted the first 12";
    EXPECT_EQ(Leftovers[2], std::vector<std::string>{}) << "opening another archive deleted them";
    EXPECT_EQ(Leftovers[3], some(b_files, 0, 12));
    EXPECT_EQ(FilesIn(deep), std::vector<std::string>{}) << "shutdown deleted the last drag's 12";
}

}  // namespace
