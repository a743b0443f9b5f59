// extract-floor [-r ROUNDS] SOURCE_DIR SCRATCH_DIR [ZORVI_LHA ARCHIVE]
//
// What the kernel itself costs to make the files of SOURCE_DIR (for instance
// the bench corpus's 20,000 small files), beside what `zorvi-lha x` costs to
// extract the same files from ARCHIVE with one thread. The files are read
// into memory first; then, per round and in turn, each way below rebuilds
// the same tree (directories included) under SCRATCH_DIR/NAME, where NAME is
// SOURCE_DIR's last component:
//   unnamed   - O_TMPFILE, write, futimens, linkat, close: how zorvi-lha
//               makes a file where the file system allows it (never a
//               partly written file under its name);
//   exclusive - O_CREAT|O_EXCL of the final name, write, futimens, close;
//   renamed   - a named temporary, write, futimens, close, rename;
//   zorvi-lha - ZORVI_LHA_THREADS=1 zorvi-lha x -m ARCHIVE SCRATCH_DIR/
//               (argv, no shell), start-up and reading the archive included.
// Before each timed run the previous tree is removed and the disk synced,
// untimed. Prints µs per file (wall, user, sys) of the best round of each.
// Not a CTest test.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct SourceFile {
    std::string dir;   // relative to the tree's top ("" for the top itself)
    std::string name;  // last component
    std::string data;
};

struct Timing {
    double wall = 0, user = 0, sys = 0;  // seconds
    bool ok = true;
};

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

bool ReadTree(const fs::path& top, std::vector<SourceFile>* files, std::vector<std::string>* dirs) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), top);
        if (it->is_directory()) {
            dirs->push_back(rel.string());
        } else if (it->is_regular_file()) {
            SourceFile f;
            f.dir = rel.parent_path().string();
            f.name = rel.filename().string();
            FILE* in = std::fopen(it->path().c_str(), "rb");
            if (!in) return false;
            char buf[65536];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) f.data.append(buf, n);
            std::fclose(in);
            files->push_back(std::move(f));
        }
    }
    if (ec) return false;
    // In the order an archive made of the tree lists them: by directory, then name.
    std::sort(dirs->begin(), dirs->end());
    std::sort(files->begin(), files->end(), [](const SourceFile& a, const SourceFile& b) {
        return std::tie(a.dir, a.name) < std::tie(b.dir, b.name);
    });
    return true;
}

// Removes what a previous run left and syncs, so that no run pays for the
// one before it.
void Clear(const fs::path& tree) {
    std::error_code ec;
    fs::remove_all(tree, ec);
    ::sync();
}

enum class Way { Unnamed, Exclusive, Renamed };

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool MakeFile(Way way, int dir_fd, const SourceFile& f, const timespec times[2], int serial) {
    switch (way) {
        case Way::Unnamed: {
            int fd = ::openat(dir_fd, ".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0644);
            if (fd < 0) return false;
            bool ok = WriteAll(fd, f.data) && ::futimens(fd, times) == 0;
            if (ok && ::linkat(fd, "", dir_fd, f.name.c_str(), AT_EMPTY_PATH) != 0) {
                // Before Linux 6.10 an unprivileged process names it through /proc.
                char path[40];
                std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
                ok = ::linkat(AT_FDCWD, path, dir_fd, f.name.c_str(), AT_SYMLINK_FOLLOW) == 0;
            }
            return ::close(fd) == 0 && ok;
        }
        case Way::Exclusive: {
            int fd =
                ::openat(dir_fd, f.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0) return false;
            bool ok = WriteAll(fd, f.data) && ::futimens(fd, times) == 0;
            return ::close(fd) == 0 && ok;
        }
        case Way::Renamed: {
            char temp[32];
            std::snprintf(temp, sizeof temp, "~tmp%06d.tmp", serial);
            int fd = ::openat(dir_fd, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0) return false;
            bool ok = WriteAll(fd, f.data) && ::futimens(fd, times) == 0;
            ok = ::close(fd) == 0 && ok;
            return ok && ::renameat(dir_fd, temp, dir_fd, f.name.c_str()) == 0;
        }
    }
    return false;
}

// Builds the tree the way given, directories included, timed.
Timing RunWay(Way way, const fs::path& tree, const std::vector<std::string>& dirs,
              const std::vector<SourceFile>& files) {
    Timing t;
    const timespec times[2] = {{1704067200, 0}, {1704067200, 0}};
    rusage r0, r1;
    getrusage(RUSAGE_SELF, &r0);
    const double t0 = Now();
    if (::mkdir(tree.c_str(), 0777) != 0) t.ok = false;
    for (const std::string& d : dirs)
        if (t.ok && ::mkdir((tree / d).c_str(), 0777) != 0) t.ok = false;
    std::string open_dir = "\n";  // none yet
    int dir_fd = -1;
    int serial = 0;
    for (const SourceFile& f : files) {
        if (!t.ok) break;
        if (f.dir != open_dir) {
            if (dir_fd >= 0) ::close(dir_fd);
            dir_fd =
                ::open((f.dir.empty() ? tree : tree / f.dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            open_dir = f.dir;
            if (dir_fd < 0) t.ok = false;
        }
        if (t.ok && !MakeFile(way, dir_fd, f, times, serial++)) t.ok = false;
    }
    if (dir_fd >= 0) ::close(dir_fd);
    t.wall = Now() - t0;
    getrusage(RUSAGE_SELF, &r1);
    t.user = Seconds(r1.ru_utime) - Seconds(r0.ru_utime);
    t.sys = Seconds(r1.ru_stime) - Seconds(r0.ru_stime);
    if (!t.ok) std::fprintf(stderr, "extract-floor: %s\n", std::strerror(errno));
    return t;
}

Timing RunZorvi(const std::string& program, const std::string& archive, const fs::path& scratch) {
    Timing t;
    const std::string dest = scratch.string() + "/";
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ZORVI_LHA_THREADS=", 18) != 0) env_text.push_back(*e);
    env_text.push_back("ZORVI_LHA_THREADS=1");
    std::vector<char*> env;
    for (std::string& s : env_text) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> args_text = {program, "x", "-m", archive, dest};
    std::vector<char*> args;
    for (std::string& s : args_text) args.push_back(s.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    const double t0 = Now();
    pid_t pid;
    int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        std::fprintf(stderr, "extract-floor: cannot start %s: %s\n", program.c_str(), std::strerror(rc));
        t.ok = false;
        return t;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    t.wall = Now() - t0;
    t.user = Seconds(usage.ru_utime);
    t.sys = Seconds(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "extract-floor: %s exited with status %d\n", program.c_str(), status);
        t.ok = false;
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "-r") == 0) {
        rounds = std::max(1, std::atoi(argv[i + 1]));
        i += 2;
    }
    const int left = argc - i;
    if (left != 2 && left != 4) {
        std::fprintf(stderr, "usage: extract-floor [-r ROUNDS] SOURCE_DIR SCRATCH_DIR [ZORVI_LHA ARCHIVE]\n");
        return 2;
    }
    const fs::path source = fs::path(argv[i]).lexically_normal();
    const fs::path scratch = argv[i + 1];
    const std::string program = left == 4 ? argv[i + 2] : "";
    const std::string archive = left == 4 ? argv[i + 3] : "";
    fs::path top = source.filename();
    if (top.empty()) top = source.parent_path().filename();
    const fs::path tree = scratch / top;

    std::vector<SourceFile> files;
    std::vector<std::string> dirs;
    if (!ReadTree(source, &files, &dirs) || files.empty()) {
        std::fprintf(stderr, "extract-floor: no files read from %s\n", source.c_str());
        return 1;
    }
    uint64_t bytes = 0;
    for (const SourceFile& f : files) bytes += f.data.size();

    struct Entry {
        const char* label;
        Timing best;
        bool seen = false;
    };
    std::vector<Entry> table;
    for (const char* label : {"unnamed file + link (O_TMPFILE)", "exclusive create of the name",
                              "named temporary + rename", "zorvi-lha x, one thread"})
        table.push_back(Entry{label, Timing{}, false});
    if (program.empty()) table.pop_back();
    for (int r = 0; r < rounds; ++r) {
        for (size_t w = 0; w < table.size(); ++w) {
            Clear(tree);
            Timing t =
                w < 3 ? RunWay(static_cast<Way>(w), tree, dirs, files) : RunZorvi(program, archive, scratch);
            if (!t.ok) {
                Clear(tree);
                return 1;
            }
            if (!table[w].seen || t.wall < table[w].best.wall) table[w].best = t;
            table[w].seen = true;
        }
    }
    Clear(tree);

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    const double n = static_cast<double>(files.size());
    std::printf(
        "extract floor: %zu files (%.0f bytes each on average) in %zu directories, best of %d; load %.2f "
        "%.2f %.2f\n",
        files.size(), static_cast<double>(bytes) / n, dirs.size() + 1, rounds, load[0], load[1], load[2]);
    for (const Entry& e : table) {
        std::printf("  %-34s %7.1f us/file wall (user %5.1f, sys %5.1f)", e.label, e.best.wall * 1e6 / n,
                    e.best.user * 1e6 / n, e.best.sys * 1e6 / n);
        if (&e != &table[0]) std::printf("  %.2fx the unnamed floor", e.best.wall / table[0].best.wall);
        std::printf("\n");
    }
    return 0;
}
