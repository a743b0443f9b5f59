// WinExec without a shell: the command line is split into words (blanks
// separate, double quotes group), the program name is looked up in the
// program table (win16.ini [Programs], default notepad -> xdg-open), words
// that are DOS paths become host paths, and the program is started with
// posix_spawnp without waiting. Every program started is written to the
// trace as "exec ARGV..."; with ZORVI_NO_EXEC=1 nothing is started, the line
// is still written and the start counts as done (for tests).
#include "dosfile.h"
#include "kernel/kernel_internal.h"
#include "trace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace win16::kernel;

constexpr UINT STARTED = 33;  // any value above 31 means success
constexpr UINT ERROR_FILE_NOT_FOUND = 2;
constexpr UINT ERROR_PATH_NOT_FOUND = 3;
constexpr UINT ERROR_ACCESS_DENIED = 5;
constexpr UINT ERROR_NO_MEMORY = 8;
constexpr UINT ERROR_BAD_FORMAT = 11;

// Programs the table knows when win16.ini does not name them.
struct DefaultProgram {
    const char* name;
    const char* command;
};
constexpr DefaultProgram DEFAULT_PROGRAMS[] = {{"notepad", "xdg-open"}};

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word.push_back(c);
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// A '\' that is not the second byte of a double-byte character, or a drive.
bool LooksLikeDosPath(std::string_view word) {
    if (word.size() >= 2 && word[1] == ':' && ((word[0] | 0x20) >= 'a' && (word[0] | 0x20) <= 'z'))
        return true;
    for (size_t i = 0; i < word.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(word[i])))
            ++i;
        else if (word[i] == '\\')
            return true;
    }
    return false;
}

bool Exists(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0;
}

// A program's name without its directory and without an extension that
// Windows gives programs: C:\WINDOWS\NOTEPAD.EXE -> NOTEPAD.
std::string ProgramName(const std::string& utf8) {
    size_t dot = utf8.rfind('.');
    if (dot != std::string::npos)
        for (const char* e : {".exe", ".com", ".bat", ".pif"})
            if (EqualsIgnoringAsciiCase(utf8.substr(dot), e)) return utf8.substr(0, dot);
    return utf8;
}

// The program table's command for a program word, split into words; empty
// when the table does not know the program.
std::vector<std::string> TableCommand(const std::string& word) {
    size_t sep = LastDosSeparator(word);
    std::string base = sep == std::string::npos ? word : word.substr(sep + 1);
    if (size_t colon = base.rfind(':'); colon != std::string::npos) base = base.substr(colon + 1);
    std::string utf8;
    if (base.empty() || !Cp932ToUtf8(base, utf8)) return {};
    std::string name = ProgramName(utf8);
    for (const auto& [key, value] : ReadPlatformSection("Programs"))
        if (EqualsIgnoringAsciiCase(ProgramName(key), name) && !value.empty()) return SplitWords(value);
    for (const auto& d : DEFAULT_PROGRAMS)
        if (EqualsIgnoringAsciiCase(name, d.name)) return SplitWords(d.command);
    return {};
}

// A word as the started program gets it: a DOS path that exists (or whose
// directory does) as its host path, anything else as UTF-8 text.
std::string HostArgument(const std::string& word) {
    std::string host, utf8;
    if (DosToHostPath(word.c_str(), host)) {
        if (Exists(host) || (LooksLikeDosPath(word) && Exists(HostParent(host)))) return host;
    }
    Cp932ToUtf8(word, utf8);
    return utf8;
}

std::string ProgramFile(const std::string& word) {
    std::string host, utf8;
    if (LooksLikeDosPath(word) && DosToHostPath(word.c_str(), host)) return host;
    Cp932ToUtf8(word, utf8);
    return utf8;
}

UINT ErrorOf(int err) {
    switch (err) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case ENOMEM:
        case E2BIG:
        case EAGAIN:
            return ERROR_NO_MEMORY;
        case ENOEXEC:
            return ERROR_BAD_FORMAT;
        default:
            return ERROR_FILE_NOT_FOUND;
    }
}

// Children are not waited for; those that have ended are reaped here so they
// do not stay as zombies.
std::vector<pid_t> children;

void ReapEndedChildren() {
    for (auto it = children.begin(); it != children.end();) {
        int status;
        if (waitpid(*it, &status, WNOHANG) != 0)
            it = children.erase(it);
        else
            ++it;
    }
}

}  // namespace

UINT WINAPI WinExec(LPCSTR cmdline, UINT show) {
    std::vector<std::string> words = SplitWords(cmdline ? cmdline : "");
    if (words.empty()) return ERROR_FILE_NOT_FOUND;
    std::vector<std::string> argv = TableCommand(words[0]);
    if (argv.empty()) argv.push_back(ProgramFile(words[0]));
    for (size_t i = 1; i < words.size(); ++i) argv.push_back(HostArgument(words[i]));

    std::string trace = "exec";
    for (const auto& a : argv) trace += " " + a;
    const char* no_exec = getenv("ZORVI_NO_EXEC");
    if (no_exec && strcmp(no_exec, "1") == 0) {
        win16::TraceEvent(trace);
        return STARTED;
    }

    ReapEndedChildren();
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    int err = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (err != 0) {
        win16::DebugPrint("exec", "cannot start %s: %s\n", args[0], strerror(err));
        return ErrorOf(err);
    }
    children.push_back(pid);
    win16::TraceEvent(trace);
    return STARTED;
}
