// The headless script driving a small program: menus, keys through the
// accelerators, typing, clicks, popup menus, message boxes, dump and the
// closing sequence at the end of the script.
#include "test_app.h"

#include "driver/driver.h"
#include "driver/headless/headless_test.h"
#include "driver/headless/script.h"
#include "user/user_internal.h"
#include "win16ext.h"
#include "dosfile.h"

#include <fstream>

using namespace usertest;

namespace {

class ScriptTest : public UserTest {
protected:
    // Runs the test program on a script; returns the trace.
    std::vector<std::string> Run(const std::vector<std::string>& lines) {
        UseScript(lines);
        HWND main = StartTestApp();
        EXPECT_TRUE(main);
        RunTestApp(main);
        EXPECT_FALSE(IsWindow(main)) << "the end of the script closes the main window";
        return TraceLines();
    }
};

struct AnswerCase {
    UINT flags;
    const char* answer;
    int result;
    const char* buttons;
};

TEST_F(ScriptTest, AnswersPressTheNamedButtonOfTheMessageBox) {
    const AnswerCase cases[] = {
        {MB_YESNOCANCEL | MB_ICONQUESTION, "YES", IDYES, "YES NO CANCEL"},
        {MB_YESNOCANCEL | MB_ICONQUESTION, "NO", IDNO, "YES NO CANCEL"},
        {MB_YESNOCANCEL | MB_ICONQUESTION, "CANCEL", IDCANCEL, "YES NO CANCEL"},
        {MB_OKCANCEL | MB_ICONQUESTION, "OK", IDOK, "OK CANCEL"},
        {MB_OKCANCEL, "cancel", IDCANCEL, "OK CANCEL"},
        {MB_YESNO, "NO", IDNO, "YES NO"},
        {MB_OK | MB_ICONHAND, "OK", IDOK, "OK"},
    };
    for (const AnswerCase& c : cases) {
        HeadlessResetForTest();
        unlink(trace_path.c_str());
        UseScript({"menu 100", std::string("answer ") + c.answer});
        HWND main = StartTestApp();
        question_flags = c.flags;
        RunTestApp(main);
        ASSERT_EQ(app.answers.size(), 1u) << c.answer;
        EXPECT_EQ(app.answers[0], c.result) << c.answer;
        std::string upper = c.answer;
        for (char& ch : upper) ch = char(toupper(ch));
        EXPECT_EQ(TraceLines(), (std::vector<std::string>{
                                    std::string("box Zorvi | First line\\nsecond | ") + c.buttons,
                                    "answer " + upper,
                                }));
        EXPECT_EQ(HeadlessScriptStatus(), 0);
    }
}

std::vector<bool> main_enabled_at_dump;
void CheckOwnerAtDump(DumpEmitFn emit) {
    main_enabled_at_dump.push_back(IsWindowEnabled(win16::MainWindow()));
    emit("row 0 - entry");
}

TEST_F(ScriptTest, OwnerIsDisabledWhileTheBoxRunsAndDumpWritesTheState) {
    main_enabled_at_dump.clear();
    SetDumpHook(CheckOwnerAtDump);
    auto trace = Run({"menu 100", "dump", "answer NO", "dump"});
    SetDumpHook(nullptr);
    EXPECT_EQ(main_enabled_at_dump, (std::vector<bool>{false, true}));
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "box Zorvi | First line\\nsecond | YES NO CANCEL",
                         "title Main",
                         "row 0 - entry",
                         "end",
                         "answer NO",
                         "title Main",
                         "row 0 - entry",
                         "end",
                     }));
    EXPECT_EQ(app.answers, std::vector<int>{IDNO});
}

TEST_F(ScriptTest, EndOfScriptCancelsTheOpenBoxAndClosesTheMainWindow) {
    auto trace = Run({"menu 100"});
    EXPECT_EQ(app.answers, std::vector<int>{IDCANCEL});
    EXPECT_EQ(trace,
              (std::vector<std::string>{"box Zorvi | First line\\nsecond | YES NO CANCEL", "answer CANCEL"}));
    EXPECT_EQ(app.syscommands, std::vector<UINT>{SC_CLOSE});
    EXPECT_EQ(HeadlessScriptStatus(), 0);
}

TEST_F(ScriptTest, MenuSendsInitMessagesThenPostsTheCommand) {
    UseScript({"menu 110"});
    HWND main = StartTestApp();
    log.Name(main, "main");
    log.Start();
    RunTestApp(main);
    HMENU bar_seen = 0;
    for (const Received& r : log.Got())
        if (r.msg == WM_INITMENU && !bar_seen) bar_seen = HMENU(r.wp);
    EXPECT_NE(bar_seen, 0);
    EXPECT_EQ(log.Compare({
                  {"main", WM_INITMENU, int64_t(bar_seen), 0, Via::Sent},
                  {"main", WM_INITMENUPOPUP, ANY, MAKELPARAM(0, 0), Via::Sent},
                  {"main", WM_INITMENUPOPUP, ANY, MAKELPARAM(4, 0), Via::Sent},
                  {"main", WM_COMMAND, CMD_DEEP, 0, Via::Posted},
                  // the closing sequence
                  {"main", WM_INITMENU, ANY, 0, Via::Sent},
                  {"main", WM_INITMENUPOPUP, ANY, MAKELPARAM(0, 1), Via::Sent},
                  {"main", WM_SYSCOMMAND, SC_CLOSE, 0, Via::Posted},
                  {"main", WM_CLOSE},
                  {"main", WM_ACTIVATE, WA_INACTIVE, ANY, Via::Any, true},
                  {"main", WM_KILLFOCUS, ANY, ANY, Via::Any, true},
                  {"main", WM_DESTROY},
                  {"main", WM_NCDESTROY},
              }),
              "");
}

TEST_F(ScriptTest, GreyedMenuItemDoesNothing) {
    auto trace = Run({"menu 101", "menu 102", "answer OK"});
    ASSERT_EQ(app.commands.size(), 1u);
    EXPECT_EQ(app.commands[0].first, UINT(CMD_WARN));
    EXPECT_EQ(trace, (std::vector<std::string>{"box Zorvi | Warning | OK", "answer OK"}));
    EXPECT_EQ(HeadlessScriptStatus(), 0);
}

TEST_F(ScriptTest, SystemMenuCloseEndsTheProgram) {
    auto trace = Run({"sysmenu 61536", "menu 100"});
    EXPECT_EQ(app.syscommands, std::vector<UINT>{SC_CLOSE});
    EXPECT_TRUE(app.commands.empty()) << "the program ended before the next command";
    EXPECT_TRUE(trace.empty());
}

struct ErrorCase {
    std::vector<std::string> script;
    const char* error;  // the trace's error line
};

TEST_F(ScriptTest, CommandsThatCannotActWriteErrorsAndGiveStatusThree) {
    const ErrorCase cases[] = {
        {{"answer YES"}, "error answer YES: no message box is open"},
        {{"menu 999"}, "error menu 999: no such menu item"},
        {{"menu file"}, "error menu file: expected one menu id"},
        {{"sysmenu 12345"}, "error sysmenu 12345: no such menu item"},
        {{"frobnicate 1 2"}, "error frobnicate 1 2: unknown command"},
        {{"key NOPE"}, "error key NOPE: unknown key NOPE"},
        {{"key ctrl+"}, "error key ctrl+: unknown key ctrl+"},
        {{"click 1"}, "error click 1: expected X Y"},
        {{"click 1 2 sideways"}, "error click 1 2 sideways: unknown word sideways"},
        {{"row 0"}, "error row 0: no list"},
        {{"menu 102", "answer YES"}, "error answer YES: the message box has no such button"},
    };
    for (const ErrorCase& c : cases) {
        HeadlessResetForTest();
        unlink(trace_path.c_str());
        UseScript(c.script);
        HWND main = StartTestApp();
        RunTestApp(main);
        std::vector<std::string> trace = TraceLines();
        bool found = false;
        for (const std::string& l : trace) found |= l == c.error;
        EXPECT_TRUE(found) << c.error << "\n trace starts: " << (trace.empty() ? "" : trace[0]);
        EXPECT_EQ(HeadlessScriptStatus(), 3) << c.error;
        EXPECT_EQ(win16::DriverExitStatus(0), 3);
    }
}

TEST_F(ScriptTest, ProcessEndsWithStatusThreeAfterAnError) {
    EXPECT_EXIT(
        {
            UseScript({"answer OK"});
            HWND main = StartTestApp();
            exit(win16::DriverExitStatus(RunTestApp(main)));
        },
        ::testing::ExitedWithCode(3), "");
    // The platform's main() returns the program's status; an exit handler
    // turns it into 3 after a script error.
    EXPECT_EXIT(
        {
            win16::ScriptReset(false);
            UseScript({"key NOSUCHKEY"});
            HWND main = StartTestApp();
            exit(RunTestApp(main));
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            UseScript({"dump"});
            HWND main = StartTestApp();
            exit(win16::DriverExitStatus(RunTestApp(main)));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ScriptTest, KeysGoThroughTheAcceleratorsOfTheLoop) {
    Run({"key R", "key G", "key DELETE", "key shift+DELETE", "key ctrl+D", "key x"});
    std::vector<UINT> ids;
    for (auto& c : app.commands) {
        ids.push_back(c.first);
        EXPECT_EQ(c.second, MAKELPARAM(0, 1)) << "accelerator commands carry 1 in HIWORD(lParam)";
    }
    // G is greyed in the menu: swallowed; plain DELETE matches no entry.
    EXPECT_EQ(ids, (std::vector<UINT>{CMD_RUN, CMD_SHIFT_DEL, CMD_CTRL_D}));
    std::vector<WPARAM> chars;
    bool saw_delete_down = false;
    for (const MSG& m : app.input) {
        if (m.message == WM_CHAR) chars.push_back(m.wParam);
        if (m.message == WM_KEYDOWN && m.wParam == VK_DELETE) saw_delete_down = true;
    }
    EXPECT_EQ(chars, std::vector<WPARAM>{'x'});
    EXPECT_TRUE(saw_delete_down);
}

TEST_F(ScriptTest, AltKeysArriveAsSystemKeys) {
    Run({"key alt+Q"});  // Q underlines no menu item
    std::vector<UINT> kinds;
    for (const MSG& m : app.input)
        if (m.wParam == 'Q' || m.wParam == 'q') kinds.push_back(m.message);
    EXPECT_EQ(kinds, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP}));
}

TEST_F(ScriptTest, AltWithAnUnderlinedLetterOpensThatMenu) {
    Run({"key alt+C", "menu 200", "key alt+SPACE", "menu 61536"});
    ASSERT_EQ(app.commands.size(), 1u);
    EXPECT_EQ(app.commands[0].first, UINT(CMD_RUN));
    EXPECT_EQ(app.commands[0].second, 0) << "a menu choice, not an accelerator";
    // Each Alt key reaches the menus as SC_KEYMENU, as in Windows.
    EXPECT_EQ(app.syscommands, (std::vector<UINT>{SC_KEYMENU, SC_KEYMENU, SC_CLOSE}));
    EXPECT_EQ(HeadlessScriptStatus(), 0);
}

TEST_F(ScriptTest, TypeSendsCodePage932Characters) {
    Run({"type a b\xE3\x81\x82"});  // "a bあ"
    std::vector<WPARAM> chars;
    for (const MSG& m : app.input)
        if (m.message == WM_CHAR) chars.push_back(m.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', ' ', 'b', 0x82, 0xA0}));
}

TEST_F(ScriptTest, ClicksGoToTheChildUnderThePointWithTheirKeys) {
    Run({"click 20 30", "click 30 40 right shift", "dblclick 15 15"});
    std::vector<MSG> mouse;
    for (const MSG& m : app.input)
        if (m.message >= WM_LBUTTONDOWN) mouse.push_back(m);
    ASSERT_GE(mouse.size(), 8u);
    HWND child = 0;
    EXPECT_EQ(mouse[0].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(mouse[0].lParam, MAKELPARAM(10, 20));
    EXPECT_EQ(mouse[0].wParam, WPARAM(MK_LBUTTON));
    child = mouse[0].hwnd;
    EXPECT_EQ(mouse[1].message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(mouse[2].message, UINT(WM_RBUTTONDOWN));
    EXPECT_EQ(mouse[2].hwnd, child);
    EXPECT_EQ(mouse[2].lParam, MAKELPARAM(20, 30));
    EXPECT_EQ(mouse[2].wParam, WPARAM(MK_RBUTTON | MK_SHIFT));
    EXPECT_EQ(mouse[3].message, UINT(WM_RBUTTONUP));
    const UINT dbl[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mouse[4 + i].message, dbl[i]);
        EXPECT_EQ(mouse[4 + i].hwnd, child);
    }
}

TEST_F(ScriptTest, ShiftIsHeldDuringAShiftClick) {
    Run({"click 200 100 shift"});
    EXPECT_EQ(app.shift_down_during_click, 1);
}

TEST_F(ScriptTest, PopupMenuChoosesFromTheScriptOrIsCancelled) {
    Run({"click 200 100 right", "menu 200", "click 200 100 right", "key ESCAPE", "click 200 100 right"});
    std::vector<UINT> ids;
    for (auto& c : app.commands) ids.push_back(c.first);
    EXPECT_EQ(ids, std::vector<UINT>{CMD_RUN});
    EXPECT_EQ(app.syscommands, std::vector<UINT>{SC_CLOSE}) << "the last popup was cancelled by the end";
}

TEST_F(ScriptTest, PressingTheMenuBarOrSystemBoxOpensThatMenu) {
    // The menu bar is 9 pixels above the client area's middle line; the
    // system-menu box is at the caption's left end.
    auto trace = Run({"click 20 -9", "menu 100", "answer YES", "click 5 -30", "menu 61536"});
    ASSERT_EQ(app.commands.size(), 1u);
    EXPECT_EQ(app.commands[0].first, UINT(CMD_ASK));
    EXPECT_EQ(app.answers, std::vector<int>{IDYES});
    EXPECT_EQ(app.syscommands, std::vector<UINT>{SC_CLOSE});
    EXPECT_EQ(HeadlessScriptStatus(), 0);
    for (const MSG& m : app.input)
        EXPECT_NE(m.message, UINT(WM_LBUTTONDOWN)) << "presses outside the client area";
}

TEST_F(ScriptTest, DropGivesTheMainWindowTheFilesWithTheKeysHeld) {
    const std::string a = dir + "/a.txt";
    std::ofstream(a) << "x";
    UseScript({"drop " + a + " shift", "drop " + a + " ctrl list", "drop " + dir + "/missing.txt",
               "drop " + a + " list"});
    HWND main = StartTestApp();
    HWND list = CreateWindowEx(WS_EX_ACCEPTFILES, "ScriptTestApp", "", WS_CHILD | WS_VISIBLE, 100, 20, 100,
                               50, main, HMENU(60), 0, nullptr);
    DragAcceptFiles(main, TRUE);
    RunTestApp(main);
    ASSERT_EQ(app.drops.size(), 3u);
    EXPECT_EQ(app.drops[0].wnd, main);
    ASSERT_EQ(app.drops[0].names.size(), 1u);
    std::string host;
    ASSERT_TRUE(DosToHostPath(app.drops[0].names[0].c_str(), host));
    EXPECT_EQ(host, a);
    EXPECT_EQ(app.drops[0].pt.x, 392 / 2);
    EXPECT_EQ(app.drops[0].pt.y, 254 / 2);
    EXPECT_TRUE(app.drops[0].shift);
    EXPECT_FALSE(app.drops[0].ctrl);
    EXPECT_EQ(app.drops[1].wnd, list);
    EXPECT_EQ(app.drops[1].pt.x, 50);
    EXPECT_TRUE(app.drops[1].ctrl);
    EXPECT_FALSE(app.drops[1].shift);
    EXPECT_EQ(app.drops[2].wnd, list);
    EXPECT_EQ(TraceLines(), std::vector<std::string>{"error drop " + dir + "/missing.txt: no such file " +
                                                     dir + "/missing.txt"});
    unlink(a.c_str());
}

TEST_F(ScriptTest, DropNeedsAWindowThatAcceptsFiles) {
    const std::string a = dir + "/a.txt";
    std::ofstream(a) << "x";
    auto trace = Run({"drop " + a, "drop " + a + " list", "drop"});
    EXPECT_TRUE(app.drops.empty());
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "error drop " + a + ": the window does not accept dropped files",
                         "error drop " + a + " list: no list", "error drop: expected file names"}));
    unlink(a.c_str());
}

TEST_F(ScriptTest, EmptyScriptClosesTheProgramAtOnce) {
    // An empty script: the program is closed as soon as it waits.
    setenv("ZORVI_SCRIPT", "/dev/null", 1);
    HWND main = StartTestApp();
    EXPECT_EQ(RunTestApp(main), 0);
    EXPECT_EQ(app.syscommands, std::vector<UINT>{SC_CLOSE});
}

}  // namespace
