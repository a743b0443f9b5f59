#include "temp_name.h"

#include "file_io.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lha {

namespace {

constexpr char kPrefix[] = "~lha";
constexpr char kSuffix[] = ".tmp";
constexpr size_t kRandomChars = 6;

bool IsTempName(const char* name) {
    const size_t n = std::strlen(name);
    if (n != 4 + kRandomChars + 4 || std::memcmp(name, kPrefix, 4) != 0) return false;
    if (std::memcmp(name + 4 + kRandomChars, kSuffix, 4) != 0) return false;
    for (size_t i = 4; i < 4 + kRandomChars; ++i)
        if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9'))) return false;
    return true;
}

std::string RandomTempName() {
    static std::mutex mutex;
    static std::mt19937_64 rng{std::random_device{}()};
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    uint64_t r;
    {
        std::lock_guard<std::mutex> lock(mutex);
        r = rng();
    }
    std::string name = kPrefix;
    for (size_t i = 0; i < kRandomChars; ++i, r /= 36) name += kChars[r % 36];
    return name + kSuffix;
}

// Locks a file this process made for as long as it is open, and makes sure
// a reaper in another process did not take it for stale in between: that
// one holds the lock while it removes the name, so once we have the lock a
// name it removed shows as a link count of 0.
bool Lock(int fd) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return false;
    return true;
}
bool LockOwn(int fd) {
    struct stat st;
    return Lock(fd) && ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

}  // namespace

int CreateTempFile(int dir_fd, mode_t mode, std::string* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = RandomTempName();
        int fd = Io().CreateNew(dir_fd, candidate, mode);
        if (fd < 0) {
            if (errno != EEXIST) return -1;
            continue;
        }
        if (LockOwn(fd)) {
            *name = candidate;
            return fd;
        }
        Io().Close(fd);  // reaped before we locked it: take another name
    }
    errno = EEXIST;
    return -1;
}

bool TempFile::Create(int dir_fd, mode_t mode) {
    Discard();
    dir_fd_ = dir_fd;
    published_ = false;
    fd_ = Io().CreateUnnamed(dir_fd, mode);
    if (fd_ >= 0) return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return false;
    fd_ = CreateTempFile(dir_fd, mode, &name_);
    return fd_ >= 0;
}

bool TempFile::NameIt() {
    if (!name_.empty()) return true;
    // Locked before it has a name, so no reaper can take it for stale.
    if (!Lock(fd_)) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = RandomTempName();
        if (Io().LinkUnnamed(fd_, dir_fd_, candidate)) {
            name_ = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool TempFile::Publish(const std::string& name) {
    return PublishAt(dir_fd_, name);
}

bool TempFile::PublishAt(int to_dir, const std::string& name) {
    if (fd_ < 0 || published_) return false;
    if (name_.empty()) {
        // Unnamed: a new name is linked at once; a name in use is replaced
        // by a rename, which needs a temporary name first.
        if (Io().LinkUnnamed(fd_, to_dir, name)) {
            published_ = true;
            return true;
        }
        if (errno != EEXIST || !NameIt()) return false;
    }
    if (!Io().RenameAt(dir_fd_, name_, to_dir, name)) return false;
    name_.clear();
    published_ = true;
    return true;
}

bool TempFile::PublishNew(const std::string& name) {
    if (fd_ < 0 || published_) return false;
    if (!name_.empty()) {
        // Named (no unnamed files here): a rename would replace.
        struct stat st;
        if (Io().StatAt(dir_fd_, name, &st)) {
            errno = EEXIST;
            return false;
        }
        return PublishAt(dir_fd_, name);
    }
    if (!Io().LinkUnnamed(fd_, dir_fd_, name)) return false;
    published_ = true;
    return true;
}

bool TempFile::Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    const bool ok = Io().Close(fd);
    if (!published_ && !name_.empty()) {
        Io().RemoveAt(dir_fd_, name_, false);
        name_.clear();
    }
    return ok;
}

void TempFile::Discard() {
    if (!published_ && !name_.empty() && dir_fd_ >= 0) Io().RemoveAt(dir_fd_, name_, false);
    name_.clear();
    if (fd_ >= 0) Io().Close(fd_);
    fd_ = -1;
}

bool ReapStaleTemps(int dir_fd) {
    const int fd = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return false;
    }
    bool empty = true;
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        if ((d->d_type != DT_REG && d->d_type != DT_UNKNOWN) || !IsTempName(d->d_name)) {
            empty = false;
            continue;
        }
        const int t = ::openat(dir_fd, d->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (t < 0) {
            empty = false;
            continue;
        }
        struct stat st, now;
        // Not locked: its maker is gone. Remove the name only while it is
        // still this file, holding the lock so that a maker that is just
        // starting sees the removal (LockOwn).
        if (::fstat(t, &st) == 0 && S_ISREG(st.st_mode) && ::flock(t, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir_fd, d->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
            now.st_dev == st.st_dev)
            ::unlinkat(dir_fd, d->d_name, 0);
        else
            empty = false;
        ::close(t);
    }
    ::closedir(dir);
    return empty;
}

mode_t ProcessUmask() {
    static const mode_t mask = [] {
        mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

}  // namespace lha
