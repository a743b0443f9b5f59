// Shared pieces of the program's tests (see support.h).
#include "support.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/shell.h"
#include "app/text.h"
#include "dosfile.h"
#include "driver/headless/headless_test.h"
#include "engine/engine.h"

std::vector<ShownBox> Boxes;
std::deque<int> BoxAnswers;

std::string Utf8(const std::string& cp932) {
    std::string out;
    Cp932ToUtf8(cp932, out);
    return out;
}

std::string Cp932(const std::string& utf8) {
    std::string out;
    Utf8ToCp932(utf8, out);
    return out;
}

// Replaces the platform's MessageBox for the program code linked into this
// test binary.
int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    Boxes.push_back({owner, Utf8(text != nullptr ? text : ""), caption != nullptr ? caption : "", flags});
    if (!BoxAnswers.empty()) {
        int answer = BoxAnswers.front();
        BoxAnswers.pop_front();
        return answer;
    }
    return (flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
}

void ProgramTest::SetUp() {
    // A valid DOS 8.3 name, which keeps its name: a long one would get a short
    // alias that depends on what else /tmp holds, and could differ between the
    // test and a program it starts while other tests come and go.
    char pattern[] = "/tmp/zvXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    home = root + "/home";
    temp = root + "/temp";
    mkdir(home.c_str(), 0700);
    mkdir(temp.c_str(), 0700);
    mkdir(Config().c_str(), 0700);
    mkdir((Config() + "/zorvi").c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
    setenv("TEMP", temp.c_str(), 1);
    setenv("TMP", temp.c_str(), 1);
    setenv("ZORVI_DRIVER", "headless", 1);
    Boxes.clear();
    BoxAnswers.clear();
}

void ProgramTest::ResetProgram() {
    // What the program and the test acquired: the notice block, the engine
    // libraries, and every window and menu.
    if (NoticeBlock != 0) GlobalFree(NoticeBlock);
    NoticeBlock = 0;
    ReleaseEngines();
    HeadlessResetForTest();
    MainWindow = ArchiveList = SortBuffer = 0;
}

int ProgramTest::RunProgram(const std::string& script, const std::string& cmdline) {
    ResetProgram();
    setenv("ZORVI_TRACE", TracePath().c_str(), 1);
    WriteFile(root + "/script.txt", script);
    setenv("ZORVI_SCRIPT", (root + "/script.txt").c_str(), 1);
    char line[LINE_BYTES];
    CopyText(line, sizeof line, cmdline.c_str());
    return WINMAIN(1, 0, line, SW_SHOWNORMAL);
}

std::vector<std::string> ProgramTest::SettingKeys() const {
    std::vector<std::string> keys;
    std::istringstream in(ReadSettings());
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find('=');
        if (eq != std::string::npos && line[0] != '[') keys.push_back(line.substr(0, eq));
    }
    return keys;
}

void ProgramTest::TearDown() {
    ResetProgram();
    if (!root.empty() && getenv("ZORVI_KEEP_TEST_DIRS") == nullptr) {
        std::string cmd_dir = root;
        // Remove the tree without a shell: files first, then directories.
        std::vector<std::string> stack = {cmd_dir};
        std::vector<std::string> dirs;
        while (!stack.empty()) {
            std::string d = stack.back();
            stack.pop_back();
            dirs.push_back(d);
            if (DIR* h = opendir(d.c_str())) {
                while (dirent* e = readdir(h)) {
                    std::string name = e->d_name;
                    if (name == "." || name == "..") continue;
                    std::string p = d + "/" + name;
                    struct stat st;
                    if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                        stack.push_back(p);
                    } else {
                        unlink(p.c_str());
                    }
                }
                closedir(h);
            }
        }
        for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) rmdir(it->c_str());
    }
}

void ProgramTest::WriteSettings(const std::string& utf8_text) const {
    WriteFile(Config() + "/zorvi/zorvi.ini", utf8_text);
}

std::string ProgramTest::ReadSettings() const {
    return ReadFile(Config() + "/zorvi/zorvi.ini");
}

std::string ProgramTest::Dos(const std::string& host) {
    std::string dos;
    HostToDosPath(host, dos);
    return dos;
}

void ProgramTest::WriteFile(const std::string& host, const std::string& bytes) {
    std::ofstream f(host, std::ios::binary);
    f << bytes;
}

std::string ProgramTest::ReadFile(const std::string& host) {
    std::ifstream f(host, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool ProgramTest::Exists(const std::string& host) {
    return access(host.c_str(), F_OK) == 0;
}

int WaitForProgram(int pid) {
    int status = 0;
    for (int tenths = 0; waitpid(pid, &status, WNOHANG) == 0; ++tenths) {
        if (tenths == 600) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        usleep(100000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> FakeEngine::Calls;
int FakeEngine::RunResult;
int FakeEngine::Running;
int FakeEngine::Background;
std::string FakeEngine::RunOutput;
DWORD FakeEngine::LastSize;

static int FakeRun(const char* line, char* output, DWORD size) {
    FakeEngine::Calls.push_back(std::string("run|") + line);
    FakeEngine::LastSize = size;
    size_t n = FakeEngine::RunOutput.size() < size ? FakeEngine::RunOutput.size() : size;
    memcpy(output, FakeEngine::RunOutput.data(), n);
    if (n < size) output[n] = '\0';
    return FakeEngine::RunResult;
}
static int FakeSetCursor(int mode) {
    FakeEngine::Calls.push_back("setcursor|" + std::to_string(mode));
    return 0;
}
static int FakeGetBackground() {
    FakeEngine::Calls.push_back("getbg");
    return FakeEngine::Background;
}
static int FakeSetBackground(int mode) {
    FakeEngine::Calls.push_back("setbg|" + std::to_string(mode));
    return 0;
}
static int FakeVersion() {
    return 200;
}
static int FakeRunning() {
    FakeEngine::Calls.push_back("running");
    return FakeEngine::Running;
}
static HANDLE FakeOpen(HWND, const char* archive, DWORD mode) {
    FakeEngine::Calls.push_back(std::string("open|") + archive + "|" + std::to_string(mode));
    return 5;
}
static int FakeClose(HANDLE h) {
    FakeEngine::Calls.push_back("close|" + std::to_string(h));
    return 0;
}

void FakeEngine::Install() {
    EngineTable = {FakeRun,     FakeSetCursor, FakeGetBackground, FakeSetBackground,
                   FakeVersion, FakeRunning,   FakeOpen,          FakeClose};
    EngineLibrary = 99;  // any loaded library
    Calls.clear();
    RunResult = 0;
    Running = 0;
    Background = 0;
    RunOutput.clear();
    LastSize = 0;
}

void RecordingEngine::Use(const std::string& variant, const std::string& dir) {
    log = dir + "/engine.log";
    script = dir + "/engine.script";
    if (variant.empty()) {
        setenv("ZORVI_DLL_PATH", (dir + "/no-engine-here").c_str(), 1);
    } else {
        setenv("ZORVI_DLL_PATH", (std::string(ZORVI_RECORDING_DIR) + "/" + variant).c_str(), 1);
    }
    setenv("ZORVI_RECORD_LOG", log.c_str(), 1);
    setenv("ZORVI_RECORD_SCRIPT", script.c_str(), 1);
    unlink(log.c_str());
    ProgramTest::WriteFile(script, "");
}

void RecordingEngine::Script(const std::string& text) const {
    ProgramTest::WriteFile(script, text);
}

std::vector<std::string> RecordingEngine::Log() const {
    std::vector<std::string> lines;
    std::istringstream in(ProgramTest::ReadFile(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> RecordingEngine::Commands() const {
    std::vector<std::string> commands;
    for (const auto& line : Log()) {
        size_t bar = line.find('|');
        std::string entry = line.substr(0, bar);
        if ((entry == "Lha" || entry == "Unlha") && bar != std::string::npos)
            commands.push_back(line.substr(bar + 1));
    }
    return commands;
}
