#include "test_support.h"

#include "common/crc16.h"
#include "common/memory_stream.h"
#include "corpus.h"
#include "header/header.h"

#include <cerrno>
#include <dosfile.h>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <memory>
#include <sstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <stdexcept>

extern char** environ;

namespace lha_test {

namespace {

int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
    ::chmod(path, 0700);  // read-only directories from -a1 extraction
    return ::remove(path);
}

void MakeWritable(const std::string& dir) {
    ::chmod(dir.c_str(), 0700);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* de = ::readdir(d)) {
        std::string n = de->d_name;
        if (n == "." || n == "..") continue;
        std::string p = dir + "/" + n;
        struct stat st;
        if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) MakeWritable(p);
    }
    ::closedir(d);
}

void TreeInto(const std::string& root, const std::string& rel, std::vector<std::string>* out) {
    DIR* d = ::opendir((root + "/" + rel).c_str());
    if (!d) return;
    while (dirent* de = ::readdir(d)) {
        std::string n = de->d_name;
        if (n == "." || n == "..") continue;
        std::string r = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (::lstat((root + "/" + r).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            out->push_back(r + "/");
            TreeInto(root, r, out);
        } else {
            out->push_back(r);
        }
    }
    ::closedir(d);
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/lha-test-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir() {
    MakeWritable(path_);
    ::nftw(path_.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

bool TestHost::ToHostPath(const std::string& given, std::string* host) {
    std::string p = given;
    for (char& c : p)
        if (c == '\\') c = '/';
    *host = p;
    return true;
}

lha::Answer TestHost::AskOverwrite(const std::string& name) {
    asked.push_back(name);
    if (answers.empty()) return lha::Answer::No;
    lha::Answer a = answers.front();
    answers.pop_front();
    return a;
}

bool TestHost::AskNewName(const std::string& name, std::string* new_name) {
    asked.push_back(name);
    if (names.empty()) return false;
    *new_name = names.front();
    names.pop_front();
    return true;
}

RunOutput RunLine(const std::string& line, TestHost& host) {
    constexpr uint32_t kBytes = 4u << 20;
    std::unique_ptr<char[]> buf(new char[kBytes]);
    RunOutput out;
    out.result = lha::RunEngine(line.c_str(), buf.get(), kBytes, host);
    out.text = buf.get();
    return out;
}

RunOutput RunLine(const std::string& line) {
    TestHost host;
    return RunLine(line, host);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void MakeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
}

void SetMtime(const std::string& path, int64_t t) {
    struct timespec ts[2];
    ts[0].tv_sec = ts[1].tv_sec = static_cast<time_t>(t);
    ts[0].tv_nsec = ts[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

std::vector<std::string> Tree(const std::string& dir) {
    std::vector<std::string> out;
    TreeInto(dir, "", &out);
    std::sort(out.begin(), out.end());
    return out;
}

ProcessResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& cwd) {
    ProcessResult r;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipe_fds[0]);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.push_back(*e);
    for (const std::string& add : env) {
        std::string key = add.substr(0, add.find('=') + 1);
        envs.erase(std::remove_if(envs.begin(), envs.end(),
                                  [&](const std::string& s) { return s.rfind(key, 0) == 0; }),
                   envs.end());
        envs.push_back(add);
    }
    std::vector<char*> av, ev;
    for (const std::string& a : argv) av.push_back(const_cast<char*>(a.c_str()));
    av.push_back(nullptr);
    for (const std::string& e : envs) ev.push_back(const_cast<char*>(e.c_str()));
    ev.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, av[0], &fa, nullptr, av.data(), ev.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(pipe_fds[1]);
    if (rc != 0) {
        ::close(pipe_fds[0]);
        return r;
    }
    char buf[65536];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string full = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(full.c_str(), X_OK) == 0) return full;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

std::string Cp932(const std::string& utf8) {
    std::string out;
    Utf8ToCp932(utf8, out, "\x81\xAC");
    return out;
}

std::string CorpusDir() {
    return zorvi_test::CorpusRoot() + "/lhasa/archives";
}

ThreadsScope::ThreadsScope(int n) {
    ::setenv("ZORVI_LHA_THREADS", std::to_string(n).c_str(), 1);
}
ThreadsScope::~ThreadsScope() {
    ::unsetenv("ZORVI_LHA_THREADS");
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

std::string RawArchive(const std::vector<RawEntry>& entries) {
    lha::VectorSink out;
    for (const RawEntry& r : entries) {
        lha::Entry e;
        e.path = r.path;
        e.os_id = static_cast<uint8_t>(r.os_id);
        e.level = r.level;
        e.original = e.packed = r.data.size();
        e.crc = lha::Crc16Update(0, reinterpret_cast<const uint8_t*>(r.data.data()), r.data.size());
        e.unix_time = 1262349296;
        e.has_unix_time = true;
        e.dos_time = lha::UnixToDosTime(e.unix_time);
        if (lha::WriteHeader(out, e) != lha::Status::Ok) throw std::runtime_error("header not written");
        out.write(reinterpret_cast<const uint8_t*>(r.data.data()), r.data.size());
    }
    const uint8_t end = 0;
    out.write(&end, 1);
    return std::string(out.bytes.begin(), out.bytes.end());
}

}  // namespace lha_test
