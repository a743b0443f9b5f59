// Shared pieces of the program's tests: a private home and work directory per
// test, message boxes recorded and answered, and a scripted engine table.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win16.h"

// The texts of the program, in UTF-8, for comparing with what it showed.
std::string Utf8(const std::string& cp932);
std::string Cp932(const std::string& utf8);

// ---- message boxes ---------------------------------------------------------------
// The test binary's MessageBox records each box and answers from a queue
// (IDOK, or IDCANCEL for questions, when the queue is empty).
struct ShownBox {
    HWND owner;
    std::string text;  // UTF-8
    std::string caption;
    UINT flags;
};
extern std::vector<ShownBox> Boxes;
extern std::deque<int> BoxAnswers;

// ---- a private environment --------------------------------------------------------
// HOME, XDG_CONFIG_HOME, TEMP and TMP in a fresh temporary directory; the
// settings file lives in Config()/zorvi/zorvi.ini.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string root;  // host path of the test's directory
    std::string home;  // $HOME, which is drive C:
    std::string temp;  // $TEMP
    std::string Config() const { return root + "/config"; }
    void WriteSettings(const std::string& utf8_text) const;
    std::string ReadSettings() const;
    // The keys of the settings file's lines, in the file's order.
    std::vector<std::string> SettingKeys() const;

    // Runs the whole program in this process (WINMAIN) on the headless
    // driver with a script; the trace goes to TracePath(). A second run
    // starts from a fresh platform, as a new process would.
    int RunProgram(const std::string& script, const std::string& cmdline = "");
    std::string TracePath() const { return root + "/trace.txt"; }
    std::string Trace() const { return ReadFile(TracePath()); }
    // Frees what the program and the platform hold.
    void ResetProgram();

public:
    // The DOS form of a host path.
    static std::string Dos(const std::string& host);
    static void WriteFile(const std::string& host, const std::string& bytes);
    static std::string ReadFile(const std::string& host);
    static bool Exists(const std::string& host);
};

// ---- programs run by a test ---------------------------------------------------------
// Waits for a child process; its exit status, or 128 + the signal that ended
// it. A program that never ends would fill its trace without bound: it is
// stopped after a minute and the result is -2.
int WaitForProgram(int pid);

// ---- a scripted engine --------------------------------------------------------------
// Puts test entries into EngineTable: each call is recorded in EngineCalls
// ("run|<line>", "running", "open|<path>", "close", "setbg|N" ...), the run
// entry answers RunResult and copies RunOutput into the buffer.
struct FakeEngine {
    static void Install();
    static std::vector<std::string> Calls;
    static int RunResult;
    static int Running;
    static int Background;
    static std::string RunOutput;  // code page 932, copied without its NUL when it fills the buffer
    static DWORD LastSize;
};

// ---- the recording engine --------------------------------------------------------------
// Points ZORVI_DLL_PATH at one build of the recording engine ("lha", "unlha",
// "lha_norun", "lha_noversion", or "" for none) and gives it a log and a
// script in the test's directory.
struct RecordingEngine {
    void Use(const std::string& variant, const std::string& dir);
    void Script(const std::string& text) const;
    std::vector<std::string> Log() const;
    // The command lines the run entry received, in order.
    std::vector<std::string> Commands() const;
    std::string log, script;
};
