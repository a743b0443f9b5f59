// The option, engine-option, column, font and About dialogs, driven through
// the whole program in this process: what each shows, what OK, Save and
// Cancel apply, and what Save writes to the settings file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "dialogs/dialogs.h"
#include "driver/script_ext.h"
#include "engine/engine.h"
#include "listing/listing.h"
#include "ops/ops.h"
#include "support.h"
#include "zorvi_run.h"

namespace {

// The script command "probe" runs the current test's check while the
// program runs (a dialog open, or after one closed).
std::function<void()> Probe;
bool RunProbe(const std::vector<std::string>&, const std::string&) {
    if (Probe) Probe();
    return true;
}

int FocusId() {
    return static_cast<short>(GetDlgCtrlID(GetFocus()));
}

class UiTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Probe = nullptr;
        win16::RegisterScriptCommand("probe", RunProbe);
        engines = root + "/engines";
        mkdir(engines.c_str(), 0700);
        engine.Use("lha", root);
        setenv("ZORVI_DLL_PATH", engines.c_str(), 1);
        Provide("lha");
        archive = home + "/A.LZH";
        WriteFile(archive, "archive");
        WriteFile(root + "/listing.txt", ListingOf({"A.TXT", "B.TXT"}));
        engine.Script("output L " + root + "/listing.txt\n");
    }
    // Makes the recording lha.dll or unlha.dll available to the program.
    void Provide(const std::string& variant) const {
        std::string from = std::string(ZORVI_RECORDING_DIR) + "/" + variant + "/" + variant + ".dll";
        symlink(from.c_str(), (engines + "/" + variant + ".dll").c_str());
    }
    int Run(const std::string& script) { return RunProgram(script, Dos(archive)); }
    // The listings the engines ran, as "Lha" or "Unlha" in order.
    std::vector<std::string> Listings() const {
        std::vector<std::string> by;
        for (const std::string& line : engine.Log()) {
            if (line.rfind("Lha|L ", 0) == 0) by.push_back("Lha");
            if (line.rfind("Unlha|L ", 0) == 0) by.push_back("Unlha");
        }
        return by;
    }
    int Count(const std::string& log_line) const {
        auto log = engine.Log();
        return static_cast<int>(std::count(log.begin(), log.end(), log_line));
    }
    // How often the trace has exactly this line.
    int TraceLines(const std::string& line) const {
        std::string t = "\n" + Trace();
        int n = 0;
        for (size_t at = t.find("\n" + line + "\n"); at != std::string::npos;
             at = t.find("\n" + line + "\n", at + 1))
            n++;
        return n;
    }
    bool Shows(const std::string& piece) const { return Trace().find(piece) != std::string::npos; }
    RecordingEngine engine;
    std::string engines, archive;
};

const std::vector<std::string> OPTION_KEYS = {"EXTdir",   "ExtDirReq", "TMPdir",   "Minimize",
                                              "DropUnpk", "FullPath",  "SizeSave", "Move_MSG",
                                              "Sort",     "Display",   "F_Face",   "F_Size"};
const std::vector<std::string> ENGINE_KEYS = {"DirPack", "PackMove", "Lha_BG", "Attrpack", "Response",
                                              "OldDate", "UseDLL",   "UseLH6", "Graph"};

}  // namespace

TEST_F(UiTest, OptionDialogShowsTheSettings) {
    mkdir((home + "/out").c_str(), 0700);
    WriteSettings("[Zorvi]\nEXTdir=" + Dos(home + "/out") + "\nDropUnpk=1\nMove_MSG=1\n");
    EXPECT_EQ(Run("menu 500\ndump\npush 2\n"), 0) << Trace();
    const std::string dir = Dos(home + "/out") + "\\";
    const std::string work = Dos(temp) + "\\";
    EXPECT_EQ(TraceLines("dialog OPTION"), 2) << "opened, then dumped";
    for (const std::string& line : std::vector<std::string>{
             "control -1 STATIC 解凍先 ﾃﾞｨﾚｸﾄﾘ", "control 50 EDIT " + dir,
             "control 55 BUTTON 解凍時にディレクトリを指定", "control 51 EDIT " + work,
             "control 57 BUTTON ファイル移動時に確認する [checked]", "control 60 BUTTON アイコンで起動",
             "control 61 BUTTON 圧縮ﾌｧｲﾙをﾄﾞﾛｯﾌﾟ時 全解凍 [checked]", "control 110 BUTTON 保存",
             "control 1 BUTTON OK", "control 2 BUTTON Cancel"})
        EXPECT_EQ(TraceLines(line), 1) << line << "\n" << Trace();
}

TEST_F(UiTest, OptionDialogOkAppliesAndWritesNothing) {
    mkdir((home + "/out").c_str(), 0700);
    Probe = [] {
        EXPECT_EQ(Settings.DropUnpk, 1);
        EXPECT_EQ(GetMenuState(SystemMenu, 61, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED))
            << "item 61 follows";
    };
    EXPECT_EQ(Run("menu 500\nset 50 " + Dos(home + "/out") +
                  "\ncheck 55\ncheck 61\ncheck 62\npush 1\nprobe\ndump\n"),
              0)
        << Trace();
    EXPECT_EQ(Boxes.size(), 0u) << Boxes[0].text;
    EXPECT_EQ(SettingKeys(), std::vector<std::string>{}) << ReadSettings();
    EXPECT_EQ(std::string(ExtractDirList), Dos(home + "/out") + "\\");
    EXPECT_EQ(Settings.ExtDirReq, 1);
    EXPECT_EQ(Settings.FullPath, 1);
    EXPECT_TRUE(Shows("title " + Dos(archive) + "\n")) << "the title follows FullPath\n" << Trace();
}

TEST_F(UiTest, OptionDialogSaveWritesEveryKeyInOrder) {
    WriteSettings("[Zorvi]\nDisplay=00a3\nSort=4\n");
    EXPECT_EQ(Run("menu 500\npush 110\n"), 0) << Trace();
    std::vector<std::string> keys = SettingKeys();
    // The two keys that were there keep their places; the others follow in order.
    std::vector<std::string> expected = {"Display", "Sort"};
    for (const std::string& k : OPTION_KEYS)
        if (k != "Display" && k != "Sort") expected.push_back(k);
    EXPECT_EQ(keys, expected) << ReadSettings();
    std::string file = ReadSettings();
    EXPECT_NE(file.find("Display=00A3\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Sort=4\n"), std::string::npos) << file;
    EXPECT_NE(file.find("TMPdir=" + Dos(temp) + "\\\n"), std::string::npos) << file;
    EXPECT_NE(file.find("F_Face=FixedSys\n"), std::string::npos) << file;

    unlink((Config() + "/zorvi/zorvi.ini").c_str());
    EXPECT_EQ(Run("menu 500\npush 110\n"), 0) << Trace();
    EXPECT_EQ(SettingKeys(), OPTION_KEYS) << ReadSettings();
}

TEST_F(UiTest, OptionDialogRefusals) {
    mkdir((home + "/out").c_str(), 0700);
    const std::string out = Dos(home + "/out") + "\\";
    struct Case {
        const char* what;
        std::string script;
        std::string box;        // the message shown, "" for none
        int focus;              // the edit that has the focus after the refusal
        std::string dir_list;   // ExtractDirList at the end
        std::string edit_text;  // what edit `focus` shows after the refusal, "" for any
    } cases[] = {
        {"a directory that does not exist", "set 50 C:\\NOWHERE\npush 1\nprobe\npush 2\n",
         "ディレクトリ C:\\NOWHERE は存在しません", 50, "", ""},
        {"300 characters", "set 50 C:\\" + std::string(297, 'A') + "\npush 1\nprobe\npush 2\n",
         "解凍先ディレクトリの指定が長すぎます（239文字まで）", 50, "", ""},
        {"a work directory that vanished: the list stays in force",
         "set 50 " + out + "\nset 51 C:\\GONE\npush 110\nprobe\npush 2\n",
         "ディレクトリ C:\\GONE は存在しません", 51, out, ""},
        {"a work directory that is too long",
         "set 51 C:\\" + std::string(90, 'B') + "\npush 1\nprobe\npush 2\n",
         "パス名が長すぎます（79文字まで）\nC:\\" + std::string(90, 'B'), 51, "", ""},
        {"an unnormalised directory is shown as its full path",
         "set 50 " + Dos(home + "/out") + "\\..\\out\npush 1\nprobe\npush 2\n", "", 50, "", out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boxes.clear();
        HWND option_dialog = 0;
        std::string shown_text;
        int focus = 0;
        Probe = [&] {
            option_dialog = GetActiveWindow();
            focus = FocusId();
            char text[300] = "";
            GetDlgItemText(option_dialog, c.focus, text, sizeof text);
            shown_text = text;
        };
        unlink((Config() + "/zorvi/zorvi.ini").c_str());
        WriteSettings("[Zorvi]\nDropUnpk=0\n");
        EXPECT_EQ(Run("menu 500\ncheck 61\n" + c.script + "dump\n"), 0) << Trace();
        if (c.box.empty()) {
            EXPECT_EQ(Boxes.size(), 0u);
        } else {
            ASSERT_EQ(Boxes.size(), 1u);
            EXPECT_EQ(Boxes[0].text, c.box);
            EXPECT_EQ(Boxes[0].owner, option_dialog) << "owned by the dialog";
            EXPECT_EQ(Boxes[0].flags, UINT(MB_OK | MB_ICONEXCLAMATION));
        }
        EXPECT_EQ(focus, c.focus) << "the failing edit has the focus";
        if (!c.edit_text.empty()) {
            EXPECT_EQ(shown_text, c.edit_text);
        }
        EXPECT_EQ(Settings.DropUnpk, 0) << "nothing after the failing step is applied";
        EXPECT_EQ(std::string(WorkDir), Dos(temp) + "\\");
        const std::string dir_list = c.dir_list.empty() ? Dos(temp) + "\\" : c.dir_list;
        EXPECT_EQ(std::string(ExtractDirList), dir_list) << "unchanged unless the list passed";
        EXPECT_EQ(SettingKeys(), std::vector<std::string>{"DropUnpk"}) << "nothing written";
    }
}

TEST_F(UiTest, OptionDialogSecondOkAcceptsTheNormalisedText) {
    mkdir((home + "/out").c_str(), 0700);
    EXPECT_EQ(Run("menu 500\nset 50 " + Dos(home + "/out") + "\npush 1\npush 1\ndump\n"), 0) << Trace();
    EXPECT_EQ(std::string(ExtractDirList), Dos(home + "/out") + "\\");
    EXPECT_EQ(Trace().find("dialog OPTION\ncontrol"), std::string::npos) << "closed by the second OK\n"
                                                                         << Trace();
}

TEST_F(UiTest, OptionDialogCancelChangesNothing) {
    mkdir((home + "/out").c_str(), 0700);
    SettingsValues before{};
    Probe = [&] { before = Settings; };
    EXPECT_EQ(Run("probe\nmenu 500\nset 50 " + Dos(home + "/out") +
                  "\ncheck 55\ncheck 57\ncheck 60\ncheck 61\n"
                  "check 62\ncheck 63\npush 2\nmenu 500\ncheck 55\nsysmenu CLOSE\n"),
              0)
        << Trace();
    EXPECT_EQ(std::string(ExtractDirList), Dos(temp) + "\\");
    EXPECT_EQ(memcmp(&before, &Settings, sizeof before), 0);
    EXPECT_EQ(SettingKeys(), std::vector<std::string>{});
}

TEST_F(UiTest, EngineDialogOkWithNothingChanged) {
    EXPECT_EQ(Run("menu 505\ndump\npush 1\n"), 0) << Trace();
    EXPECT_EQ(Listings(), std::vector<std::string>{"Lha"}) << "no listing";
    EXPECT_EQ(Count("LhaGetVersion"), 1) << "no rebinding";
    EXPECT_EQ(Count("LhaSetBackGroundMode|0"), 2) << "the background mode is set again";
    EXPECT_EQ(SettingKeys(), std::vector<std::string>{});
    EXPECT_EQ(TraceLines("dialog Lha OPTION"), 2) << "opened, then dumped";
    for (const std::string& line : std::vector<std::string>{
             "control 70 BUTTON Lha [checked]", "control 71 BUTTON Unlha",
             "control 72 BUTTON lh6形式で圧縮 [disabled]",
             "control 73 BUTTON 解凍状況表示 [checked] [disabled]", "control 52 BUTTON ﾃﾞｨﾚｸﾄﾘも圧縮/解凍"})
        EXPECT_EQ(TraceLines(line), 1) << line << "\n" << Trace();
}

TEST_F(UiTest, EngineDialogSwitchesRebuiltOnOk) {
    // PackMove is off and OldDate and Attrpack on by default.
    EXPECT_EQ(Run("menu 505\ncheck 53\ncheck 59\ncheck 56\npush 1\n"), 0) << Trace();
    EXPECT_EQ(Settings.PackMove, 1);
    EXPECT_EQ(Settings.OldDate, 0);
    EXPECT_EQ(Settings.Attrpack, 0);
    EXPECT_EQ(std::string(SwitchSet.AddCommand).substr(0, 2), "m ") << "the switches follow PackMove";
}

TEST_F(UiTest, EngineDialogSaveWritesEveryKeyInOrder) {
    EXPECT_EQ(Run("menu 505\ncheck 54\npush 110\n"), 0) << Trace();
    EXPECT_EQ(SettingKeys(), ENGINE_KEYS) << ReadSettings();
    EXPECT_NE(ReadSettings().find("Lha_BG=1\n"), std::string::npos);
    EXPECT_EQ(Count("LhaSetBackGroundMode|1"), 1);
}

TEST_F(UiTest, EngineDialogCancelChangesNothing) {
    Provide("unlha");
    bool resident = false;
    SettingsValues before{};
    int step = 0;
    Probe = [&] {
        if (step++ == 0)
            before = Settings;
        else
            resident = ResidentUnlha != 0;
    };
    EXPECT_EQ(
        Run("probe\nmenu 505\ncheck 52\ncheck 53\ncheck 54\ncheck 56\ncheck 58\ncheck 59\npush 71\ncheck 72\n"
            "check 73\npush 2\nprobe\n"),
        0)
        << Trace();
    EXPECT_EQ(memcmp(&before, &Settings, sizeof before), 0);
    EXPECT_EQ(Listings(), std::vector<std::string>{"Lha"});
    EXPECT_EQ(SettingKeys(), std::vector<std::string>{});
    EXPECT_TRUE(resident) << "the probe's library stays loaded";
}

TEST_F(UiTest, DirPackAndEngineTogetherListTwice) {
    Provide("unlha");
    EXPECT_EQ(Run("menu 505\ncheck 52\npush 71\ndump\npush 1\ndump\n"), 0) << Trace();
    EXPECT_EQ(Listings(), (std::vector<std::string>{"Lha", "Lha", "Unlha"}))
        << "first with the old engine, then after the rebinding";
    EXPECT_EQ(Settings.UseDLL, 1);
    EXPECT_TRUE(
        Shows("control 71 BUTTON Unlha [checked]\ncontrol -1 STATIC \ncontrol -1 STATIC Unlha設定\n"
              "control 72 BUTTON lh6形式で圧縮\n"))
        << "the Unlha boxes are enabled\n"
        << Trace();
    EXPECT_TRUE(Shows("title A.LZH (DIR有効)\n")) << Trace();
}

TEST_F(UiTest, LoadingNoticeOnTheFirstUnlhaProbeOnly) {
    Provide("unlha");
    EXPECT_EQ(Run("menu 505\npush 70\npush 71\npush 70\npush 71\npush 2\nmenu 505\npush 71\npush 2\n"), 0)
        << Trace();
    EXPECT_EQ(TraceLines("dialog "), 1) << Trace();
    size_t notice = Trace().find("\ndialog \n");
    EXPECT_LT(Trace().find("dialog Lha OPTION\n"), notice) << "over the open dialog";
}

TEST_F(UiTest, FailedProbeMovesTheMarkBack) {
    EXPECT_EQ(Run("menu 505\npush 71\ndump\npush 71\npush 2\n"), 0) << Trace();
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].text, "指定されたＤＬＬが見つかりません");
    EXPECT_NE(Boxes[0].owner, MainWindow) << "owned by the dialog";
    EXPECT_TRUE(Shows("control 70 BUTTON Lha [checked]\ncontrol 71 BUTTON Unlha\n")) << Trace();
    EXPECT_TRUE(Shows("control 72 BUTTON lh6形式で圧縮 [disabled]\n")) << Trace();
    EXPECT_EQ(TraceLines("dialog "), 2) << "a failed load shows the notice again\n" << Trace();
    EXPECT_EQ(Settings.UseDLL, 0);
}

TEST_F(UiTest, EngineMadeAvailableIsBoundOnOk) {
    unlink((engines + "/lha.dll").c_str());
    int step = 0;
    bool bound = false;
    Probe = [&] {
        if (step++ == 0)
            Provide("lha");
        else
            bound = EngineLibrary != 0;
    };
    EXPECT_EQ(Run("probe\nmenu 505\npush 70\npush 1\nprobe\ndump\n"), 0) << Trace();
    EXPECT_TRUE(bound) << "bound although UseDLL did not change";
    EXPECT_EQ(Listings(), std::vector<std::string>{"Lha"});
    EXPECT_TRUE(Shows("row 1 ")) << Trace();
}

TEST_F(UiTest, ColumnDialog) {
    struct Case {
        const char* what;
        std::string display;  // the setting
        std::string script;
        std::vector<int> checked;  // boxes shown checked at the dump
        WORD mask;                 // DisplayMask at the end
        int listings;
    } cases[] = {
        {"OK after A&LL shows exactly the checked boxes",
         "0005",
         "menu 300\nmenu 310\ndump\npush 1\n",
         {301, 303},
         0x0005,
         3},
        {"Cancel after toggling changes nothing",
         "0005",
         "menu 310\ncheck 302\ncheck 301\ndump\npush 2\n",
         {302, 303},
         0x0005,
         1},
        {"the close box changes nothing", "0005", "menu 310\ncheck 302\nsysmenu CLOSE\n", {}, 0x0005, 1},
        {"bits 8 to 14 survive OK", "7F81", "menu 310\ncheck 302\ncheck 308\npush 1\n", {}, 0x7F03, 2},
        {"A&LL twice returns to the columns", "0012", "menu 300\nmenu 300\n", {}, 0x0012, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(engine.log.c_str());
        WriteSettings("[Zorvi]\nDisplay=" + c.display + "\n");
        EXPECT_EQ(Run(c.script), 0) << Trace();
        for (int id = 301; id <= 308; id++) {
            bool want = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
            std::string t = Trace();
            size_t at = t.find("control " + std::to_string(id) + " BUTTON ");
            if (c.checked.empty()) continue;
            ASSERT_NE(at, std::string::npos) << t;
            bool shown = t.substr(at, t.find('\n', at) - at).find("[checked]") != std::string::npos;
            EXPECT_EQ(shown, want) << id;
        }
        if (!c.checked.empty()) {
            EXPECT_TRUE(Shows("dialog 表示情報設定\n")) << Trace();
        }
        EXPECT_EQ(DisplayMask, c.mask);
        EXPECT_EQ(static_cast<int>(Listings().size()), c.listings);
    }
}

TEST_F(UiTest, FontDialog) {
    int row_height = 0, list_top = 0;
    auto measure = [&] {
        row_height = static_cast<int>(SendMessage(ArchiveList, LB_GETITEMHEIGHT, 0, 0));
        RECT r;
        GetWindowRect(ArchiveList, &r);
        POINT p = {r.left, r.top};
        ScreenToClient(MainWindow, &p);
        list_top = p.y;
    };
    Probe = measure;
    EXPECT_EQ(Run("probe\n"), 0) << Trace();
    const int small_rows = row_height, small_top = list_top;
    const LOGFONT small = ListFont;

    // Cancel after choosing a size changes nothing.
    EXPECT_EQ(Run("menu 330\npick 1138 3\npush 2\nprobe\n"), 0) << Trace();
    EXPECT_EQ(row_height, small_rows);
    EXPECT_EQ(list_top, small_top);
    EXPECT_EQ(ListFont.lfHeight, small.lfHeight);
    EXPECT_STREQ(ListFont.lfFaceName, small.lfFaceName);
    EXPECT_EQ(Listings().size(), 2u) << "no listing after Cancel";

    // A larger font: taller rows and header band, and the archive listed again.
    unlink(engine.log.c_str());
    EXPECT_EQ(Run("menu 330\ndump\npick 1136 0\npick 1138 9\npush 1\nprobe\ndump\n"), 0) << Trace();
    ASSERT_TRUE(Shows("dialog フォントの指定\n")) << Trace();
    EXPECT_GT(abs(ListFont.lfHeight), abs(small.lfHeight)) << Trace();
    EXPECT_GT(row_height, small_rows);
    EXPECT_EQ(list_top, abs(ListFont.lfHeight) + 3) << "the list moves below a taller header band";
    EXPECT_GT(list_top, small_top);
    EXPECT_EQ(Listings().size(), 2u) << "listed at start and again after the font";
}

TEST_F(UiTest, AboutBoxShowsTheVersion) {
    EXPECT_EQ(Run("menu 580\ndump\nkey ESCAPE\nmenu 580\npush 1\nsysmenu 505\ndump\npush 2\n"), 0) << Trace();
    EXPECT_EQ(TraceLines("dialog ＺＯＲＶＩについて"), 3) << Trace();
    EXPECT_EQ(TraceLines("control -1 STATIC Zorvi   Version 1.33"), 1) << Trace();
    EXPECT_EQ(TraceLines("dialog Lha OPTION"), 2) << "system menu item 505 opens the engine options\n"
                                                  << Trace();
    EXPECT_EQ(Boxes.size(), 0u);
}

namespace {

// A subclass of the main window that records each WM_COMMAND and keeps the
// operations' commands from running, so that a test sees which command a
// key or a menu gave without the operation itself.
std::vector<std::pair<UINT, UINT>> Commands;  // id, notification code
LONG SpiedProc;
LRESULT CALLBACK Spy(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) {
        Commands.push_back({static_cast<UINT>(wp), HIWORD(lp)});
        switch (wp) {
            case 60:
            case 140:
            case 220:
            case 230:
            case 622:
                return 0;
        }
    }
    return CallWindowProc(reinterpret_cast<FARPROC>(SpiedProc), w, m, wp, lp);
}
void InstallSpy() {
    Commands.clear();
    SpiedProc = GetWindowLong(MainWindow, GWL_WNDPROC);
    FARPROC spy = MakeProcInstance(reinterpret_cast<FARPROC>(Spy), AppInstance);
    SetWindowLong(MainWindow, GWL_WNDPROC, reinterpret_cast<LONG>(spy));
}
int Received(UINT id) {
    return static_cast<int>(
        std::count_if(Commands.begin(), Commands.end(), [&](auto& c) { return c.first == id; }));
}
std::string ClassAt(POINT screen) {
    char name[64] = "";
    GetClassName(WindowFromPoint(screen), name, sizeof name);
    return name;
}

}  // namespace

TEST_F(UiTest, MenusKeysAndTheEngine) {
    Provide("unlha");
    for (int use : {0, 1}) {
        SCOPED_TRACE(use ? "Unlha.dll" : "Lha.dll");
        unlink(engine.log.c_str());
        Boxes.clear();
        WriteSettings("[Zorvi]\nUseDLL=" + std::to_string(use) + "\n");
        Probe = InstallSpy;
        EXPECT_EQ(Run("probe\nkey alt+F\nkey ESCAPE ESCAPE\nkey alt+C\nkey ESCAPE ESCAPE\nkey R\nmenu 140\n"
                      "key B\nkey C\nkey Q\n"),
                  0)
            << Trace();
        const std::string grey = use ? "" : " [grey]";
        EXPECT_EQ(TraceLines("menu New | Open... | - | Add... | - | Parameter... | make WinSFX" + grey +
                             " | make SFX" + grey),
                  1)
            << Trace();
        EXPECT_EQ(
            TraceLines("menu Extract | All extract | Rename" + grey + " | - | View | eXec | - | Delete"), 1)
            << Trace();
        EXPECT_EQ(Received(140), use ? 2 : 0) << "the R key and the menu item, only while Rename is enabled";
        // Unassigned letters reach the window and do nothing.
        EXPECT_EQ(Received(602), 1);
        EXPECT_EQ(Received(603), 1);
        EXPECT_EQ(Received(617), 1);
        EXPECT_EQ(Boxes.size(), 0u);
        EXPECT_EQ(Listings().size(), 1u);
    }
}

TEST_F(UiTest, CheckMarksOfTheMenus) {
    WriteSettings("[Zorvi]\nDisplay=8000\nSort=0\nDropUnpk=1\n");
    EXPECT_EQ(Run("key alt+D\nkey ESCAPE ESCAPE\nkey S\nkey ESCAPE\nmenu 322\nmenu 300\nkey alt+D\n"
                  "key ESCAPE ESCAPE\nkey S\nkey ESCAPE\nkey alt+SPACE\nkey ESCAPE ESCAPE\nsysmenu 61\n"
                  "key alt+SPACE\nkey ESCAPE ESCAPE\n"),
              0)
        << Trace();
    for (const std::string& line : std::vector<std::string>{
             "menu ALL [checked] | Info Select... | - | SORT > | - | Font Sel...",
             "menu ALL | Info Select... [checked] | - | SORT > | - | Font Sel...",
             "menu Name sort | Size sort | Date sort | Ext sort | DIR sort | NO sort [checked]",
             "menu Name sort | Size sort | Date sort [checked] | Ext sort | DIR sort | NO sort",
         })
        EXPECT_EQ(TraceLines(line), 1) << line << "\n" << Trace();
    const std::string system_tail = " | - | 圧縮ファイルをドロップ時全解凍(A)";
    const std::string options = " | オプション設定(O)... | ＬＨＡ オプション設定(L)...\n";
    size_t on = Trace().find(system_tail + " [checked]" + options);
    size_t off = Trace().find(system_tail + options);
    EXPECT_NE(on, std::string::npos) << Trace();
    EXPECT_NE(off, std::string::npos) << "item 61 unchecked after it was chosen\n" << Trace();
    EXPECT_LT(on, off);
    EXPECT_EQ(Settings.DropUnpk, 0);
    EXPECT_EQ(Listings().size(), 3u) << "the sort and A&LL listed again";
}

TEST_F(UiTest, RightButtonEnterAndTheSortMenu) {
    POINT cursor = {}, sort_at = {};
    bool menu_at_cursor = false, sort_menu_at_point = false, captured = false;
    int step = 0;
    Probe = [&] {
        switch (step++) {
            case 0: {
                InstallSpy();
                SendMessage(MainWindow, WM_BEGINDRAG, 0, 0);
                captured = GetCapture() == ArchiveList;
                ReleaseCapture();
                break;
            }
            case 1: {  // the Command menu is open
                GetCursorPos(&cursor);
                RECT r;
                GetWindowRect(WindowFromPoint({cursor.x + 3, cursor.y + 3}), &r);
                menu_at_cursor = ClassAt({cursor.x + 3, cursor.y + 3}) == "Win16PopupMenu" &&
                                 r.left == cursor.x && r.top == cursor.y;
                break;
            }
            case 2: {  // the sort menu is open
                sort_at = {40, 10};
                ClientToScreen(ArchiveList, &sort_at);
                RECT r;
                GetWindowRect(WindowFromPoint({sort_at.x + 3, sort_at.y + 3}), &r);
                sort_menu_at_point = ClassAt({sort_at.x + 3, sort_at.y + 3}) == "Win16PopupMenu" &&
                                     r.left == sort_at.x && r.top == sort_at.y;
                break;
            }
        }
    };
    EXPECT_EQ(
        Run("probe\nclick 200 70 right\nprobe\nkey ESCAPE\nkey S\nprobe\nkey ESCAPE\nrow 1\nkey RETURN\n"
            "key ctrl+RETURN\n"),
        0)
        << Trace();
    EXPECT_TRUE(captured) << "WM_BEGINDRAG captures the mouse for the list";
    EXPECT_TRUE(menu_at_cursor) << "a right click on the list opens the Command menu at the cursor";
    EXPECT_TRUE(sort_menu_at_point) << "the sort menu opens at (40, 10) of the list";
    EXPECT_EQ(TraceLines("menu Extract | All extract | Rename [grey] | - | View | eXec | - | Delete"), 1)
        << Trace();
    const auto views = std::count(Commands.begin(), Commands.end(), std::pair<UINT, UINT>{60, LBN_DBLCLK});
    EXPECT_EQ(views, 1) << "Enter views; Ctrl+Enter does nothing";
    EXPECT_EQ(Boxes.size(), 0u);
}

TEST_F(UiTest, AnOpenDialogKeepsTheMainWindowFromInput) {
    bool main_enabled = true;
    Probe = [&] { main_enabled = IsWindowEnabled(MainWindow) != FALSE; };
    EXPECT_EQ(Run("menu 500\nkey S\nkey A\nprobe\npush 2\nkey S\nkey ESCAPE\n"), 0) << Trace();
    EXPECT_FALSE(main_enabled) << "the option dialog disables its owner";
    EXPECT_EQ(TraceLines("menu Name sort [checked] | Size sort | Date sort | Ext sort | DIR sort | NO sort"),
              1)
        << "the S key opens the sort menu only once the dialog is closed\n"
        << Trace();
    EXPECT_EQ(Boxes.size(), 0u) << "the A key did not reach the main window";
}

namespace {

BOOL CALLBACK ShowOnly(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}
HWND Shown;
// "show NAME": the template NAME as a modeless dialog owned by the active
// window, to be looked at; "hide" destroys it again.
bool ShowTemplate(const std::vector<std::string>& args, const std::string&) {
    // The notice with its own procedure, which lays it over its owner.
    FARPROC proc = reinterpret_cast<FARPROC>(args.at(0) == "DMY" ? DMYPROC : ShowOnly);
    Shown = CreateDialog(AppInstance, args.at(0).c_str(), GetActiveWindow(), proc);
    return Shown != 0;
}
bool HideTemplate(const std::vector<std::string>&, const std::string&) {
    return DestroyWindow(Shown) != FALSE;
}

}  // namespace

TEST_F(UiTest, NoticeAndFreeCommandTemplatesAsShown) {
    // The loading notice lives only while a library loads, and the free
    // command's dialog belongs to its command: both are shown here as the
    // dialog manager makes them, for the pictures.
    win16::RegisterScriptCommand("show", ShowTemplate);
    win16::RegisterScriptCommand("hide", HideTemplate);
    const std::string shots = std::string(ZORVI_BIN_DIR) + "/../screenshots";
    mkdir(shots.c_str(), 0755);
    EXPECT_EQ(Run("menu 505\nshow DMY\nscreenshot " + shots +
                  "/loading-notice.png\ndump\nhide\npush 2\nshow exec\n"
                  "screenshot " +
                  shots + "/exec.png\ndump\nhide\n"),
              0)
        << Trace();
    for (const std::string& line :
         std::vector<std::string>{"control 65534 STATIC ", "control -1 STATIC ＤＬＬロード中",
                                  "control -1 STATIC Command", "control -1 STATIC 例: u -rx LZH DIR\\ FILES",
                                  "control 100 EDIT ", "control 1 BUTTON Run", "control 2 BUTTON Exit"})
        EXPECT_EQ(TraceLines(line), 1) << line << "\n" << Trace();
    EXPECT_TRUE(Exists(shots + "/loading-notice.png"));
    EXPECT_TRUE(Exists(shots + "/exec.png"));
}
