// The real FileIo: thin wrappers over the POSIX calls, retrying on EINTR.
#include "file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lha {

namespace {
FileIo real_io;
FileIo* current_io = &real_io;
}  // namespace

FileIo& Io() {
    return *current_io;
}
void SetIo(FileIo* io) {
    current_io = io ? io : &real_io;
}
bool UsingRealIo() {
    return current_io == &real_io;
}

int FileIo::OpenRead(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int FileIo::OpenDir(int dir_fd, const std::string& name, bool no_follow) {
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (no_follow ? O_NOFOLLOW : 0);
    return ::openat(dir_fd, name.c_str(), flags);
}

int FileIo::CreateNew(int dir_fd, const std::string& name, mode_t mode) {
    return ::openat(dir_fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int FileIo::CreateUnnamed(int dir_fd, mode_t mode) {
    // An unnamed file can only be named through /proc (linkat with
    // AT_EMPTY_PATH needs a privilege); without /proc we do not make one.
    static const bool have_proc = ::access("/proc/self/fd", X_OK) == 0;
    if (!have_proc) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(dir_fd, ".", O_RDWR | O_TMPFILE | O_CLOEXEC, mode);
}

bool FileIo::LinkUnnamed(int fd, int dir_fd, const std::string& name) {
    // Named through the descriptor itself where the kernel allows it to an
    // unprivileged process (Linux 6.10 on; before, ENOENT), which spares a
    // walk through /proc; else through /proc.
    static std::atomic<bool> by_descriptor{true};
    if (by_descriptor.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", dir_fd, name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT) return false;
        by_descriptor.store(false, std::memory_order_relaxed);
    }
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, path, dir_fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

long FileIo::Read(int fd, void* buf, size_t n) {
    for (;;) {
        ssize_t got = ::read(fd, buf, n);
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

bool FileIo::Write(int fd, const void* buf, size_t n) {
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        ssize_t put = ::write(fd, p, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

bool FileIo::WriteAt(int fd, const void* buf, size_t n, uint64_t offset) {
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        ssize_t put = ::pwrite(fd, p, n, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += put;
        n -= static_cast<size_t>(put);
        offset += static_cast<uint64_t>(put);
    }
    return true;
}

bool FileIo::Seek(int fd, uint64_t offset) {
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}
bool FileIo::Truncate(int fd, uint64_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}
bool FileIo::Sync(int fd) {
    return ::fsync(fd) == 0;
}
bool FileIo::Close(int fd) {
    return ::close(fd) == 0;
}
bool FileIo::Stat(int fd, struct stat* st) {
    return ::fstat(fd, st) == 0;
}

bool FileIo::StatPath(const std::string& path, struct stat* st) {
    return ::stat(path.c_str(), st) == 0;
}

bool FileIo::ReadLink(const std::string& path, std::string* target) {
    char buf[4096];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n < 0 || static_cast<size_t>(n) == sizeof buf) return false;
    target->assign(buf, static_cast<size_t>(n));
    return true;
}

bool FileIo::StatAt(int dir_fd, const std::string& name, struct stat* st) {
    return ::fstatat(dir_fd, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}
bool FileIo::MakeDir(int dir_fd, const std::string& name, mode_t mode) {
    return ::mkdirat(dir_fd, name.c_str(), mode) == 0;
}
bool FileIo::RenameAt(int from_dir, const std::string& from, int to_dir, const std::string& to) {
    return ::renameat(from_dir, from.c_str(), to_dir, to.c_str()) == 0;
}
bool FileIo::RemoveAt(int dir_fd, const std::string& name, bool is_dir) {
    return ::unlinkat(dir_fd, name.c_str(), is_dir ? AT_REMOVEDIR : 0) == 0;
}
bool FileIo::SymlinkAt(const std::string& target, int dir_fd, const std::string& name) {
    return ::symlinkat(target.c_str(), dir_fd, name.c_str()) == 0;
}
bool FileIo::SetMode(int fd, mode_t mode) {
    return ::fchmod(fd, mode) == 0;
}

bool FileIo::SetTime(int fd, int dir_fd, const std::string& name, int64_t unix_time) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(unix_time);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (fd >= 0) return ::futimens(fd, times) == 0;
    return ::utimensat(dir_fd, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace lha
