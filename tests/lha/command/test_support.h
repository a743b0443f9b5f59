// Shared by the engine's command and interop tests: scratch directories,
// a scriptable host, running the engine and running programs (argv only).
#pragma once

#include "command/engine.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace lha_test {

// A fresh directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Host paths as given; answers and names from scripted queues.
class TestHost : public lha::EngineHost {
public:
    explicit TestHost(lha::Flavour f = lha::Flavour::Cli) : flavour_(f) {}
    lha::Flavour flavour() const override { return flavour_; }
    bool ToHostPath(const std::string& given, std::string* host) override;
    lha::Answer AskOverwrite(const std::string& name) override;
    bool AskNewName(const std::string& name, std::string* new_name) override;
    std::string SelfExtractorStub() override { return stub; }
    void Idle() override { ++idle_calls; }

    std::deque<lha::Answer> answers;  // empty: No
    std::deque<std::string> names;    // empty: cancel
    std::vector<std::string> asked;   // what was asked, in order
    std::string stub;
    int idle_calls = 0;

private:
    lha::Flavour flavour_;
};

struct RunOutput {
    int result = -1;
    std::string text;
};

// Runs a command line through the engine with a large output buffer.
RunOutput RunLine(const std::string& line, TestHost& host);
RunOutput RunLine(const std::string& line);

// Sets ZORVI_LHA_THREADS (the engine's threads) for the scope.
class ThreadsScope {
public:
    explicit ThreadsScope(int n);
    ~ThreadsScope();
};

// How often what occurs in text (not overlapping).
int Count(const std::string& text, const std::string& what);

// Files.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
void MakeDirs(const std::string& path);
void SetMtime(const std::string& path, int64_t unix_time);
// Every path below dir (relative, '/' separated, directories ending in '/'), sorted.
std::vector<std::string> Tree(const std::string& dir);

// Runs argv with env additions; captures stdout. Returns the exit status
// (128 + signal when killed).
struct ProcessResult {
    int status = -1;
    std::string out;
};
ProcessResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                         const std::string& cwd = "");
// The program's full path when it is on PATH, else "".
std::string FindProgram(const std::string& name);

// A UTF-8 name in code page 932 ("〓" for what it lacks), as listings show it.
std::string Cp932(const std::string& utf8);

std::string CorpusDir();  // .../corpus/lhasa/archives

// An archive of stored (-lh0-) entries with the given raw names and OS ids,
// as another archiver on another system would write it.
struct RawEntry {
    std::string path;  // bytes as stored, '/' between directories
    std::string data;
    char os_id = 'U';
    int level = 2;
};
std::string RawArchive(const std::vector<RawEntry>& entries);

}  // namespace lha_test
