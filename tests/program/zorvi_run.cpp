// The built zorvi binary run as a user would (see zorvi_run.h).
#include "zorvi_run.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>

// Runs the built program as a child process and turns what it left behind into lists that tests
// can compare. Settings reach the child through environment variables, which is why environ is
// handed to the spawn call. SetUp must come first, then Run, and only then the readers, which
// filter the engine's records and the trace.
extern char** environ;

// A missing binary skips the test, and the skip returns at once, so the environment stays
// untouched in that case.
void ZorviRun::SetUp() {
    ProgramTest::SetUp();
    binary = std::string(ZORVI_BIN_DIR) + "/zorvi";
    if (!Exists(binary)) GTEST_SKIP() << "zorvi is not built";
    trace = root + "/trace.txt";
    setenv("ZORVI_TRACE", trace.c_str(), 1);
    setenv("ZORVI_NO_EXEC", "1", 1);
    engine.Use("lha", root);
}

// The first argument is used as the program's path without a PATH search, so the list must not be
// empty. Returns -1 when the spawn fails, otherwise whatever WaitForProgram gives.
int RunProgramIn(const std::vector<std::string>& argv_in, const std::string& cwd, const std::string& input) {
    std::vector<std::string> all = argv_in;
    std::vector<char*> argv;
    // These pointers refer into the copied strings, so the copy must stay unchanged until the
    // spawn is done.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order added, so a relative input path is resolved inside cwd.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    // Without a terminal, peers that would ask something read end of input.
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    pid_t pid;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? WaitForProgram(pid) : -1;
}

int ZorviRun::Run(const std::vector<std::string>& args, const std::string& script, const std::string& cwd) {
    WriteFile(root + "/script.txt", script);
    setenv("ZORVI_SCRIPT", (root + "/script.txt").c_str(), 1);
    std::vector<std::string> all = {binary};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgramIn(all, cwd);
}

const std::string SEP = "---------- ----------- ------- ------ ------------------- ---- ----- ----\n";

std::string DetailLine() {
    return "               "
           "       10"
           "        10"
           " 100.0%"
           " 96-01-02"
           " 12:34:56"
           " a---"
           " lh0- "
           " 1A2B\n";
}

std::string ListingOf(const std::vector<std::string>& paths) {
    std::string text = " Name\n" + SEP;
    for (const std::string& p : paths) text += p + "\n" + DetailLine();
    // The total line swaps the first 15 characters of a detail line for its own label; "  Total 2
    // files" is also 15 long, so the columns stay put for one-digit counts. The sizes are fixed
    // text, not sums.
    return text + SEP + "  Total " + std::to_string(paths.size()) + " files" + DetailLine().substr(15);
}

std::vector<std::string> ZorviRun::Sent() const {
    std::vector<std::string> sent;
    // Searching backwards from position 0 can only match at the start, making this a prefix test.
    // Listings counts exactly the commands dropped here.
    for (const std::string& c : engine.Commands())
        if (c.rfind("L -x ", 0) != 0) sent.push_back(Utf8(c));
    return sent;
}

std::vector<std::string> ZorviRun::ResponseLines() const {
    std::vector<std::string> lines;
    for (const std::string& l : engine.Log())
        if (l.rfind("ResponseLine|", 0) == 0) lines.push_back(Utf8(l.substr(13)));
    return lines;
}

int ZorviRun::Listings() const {
    int n = 0;
    for (const std::string& c : engine.Commands()) n += c.rfind("L -x ", 0) == 0;
    return n;
}

std::vector<std::string> ZorviRun::Notices() const {
    std::vector<std::string> notices;
    std::string t = Trace();
    for (size_t at = t.find("notice "); at != std::string::npos; at = t.find("notice ", at + 1)) {
        // Accepts the word only at the start of a line, so a notice whose own text contains it is
        // not counted twice.
        if (at != 0 && t[at - 1] != '\n') continue;
        notices.push_back(t.substr(at + 7, t.find('\n', at) - at - 7));
    }
    // The last one, at shutdown, names the work directory.
    std::string work_notice = work().substr(0, work().size() - 1);
    for (char& c : work_notice) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_FALSE(notices.empty()) << t;
    // EXPECT does not leave the function, and back() on an empty vector would be undefined.
    if (notices.empty()) return notices;
    EXPECT_EQ(notices.back(), work_notice) << t;
    notices.pop_back();
    return notices;
}
