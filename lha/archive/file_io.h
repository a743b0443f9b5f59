// The engine's file I/O: every system call that reads or changes a file goes
// through one FileIo, so a test can replace it and make the Nth call fail.
// Paths are host paths (UTF-8). Descriptors are plain POSIX ones.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace lha {

class FileIo {
public:
    virtual ~FileIo() = default;

    // Opening. Results are descriptors or -1 (errno set).
    virtual int OpenRead(const std::string& path);
    // Opens a directory; relative names are taken from dir_fd (AT_FDCWD for
    // the current directory). With no_follow a symbolic link is refused.
    virtual int OpenDir(int dir_fd, const std::string& name, bool no_follow);
    // Creates a new file that must not exist yet (never follows a link).
    virtual int CreateNew(int dir_fd, const std::string& name, mode_t mode);
    // Creates a file without a name in the directory dir_fd (O_TMPFILE);
    // -1 with EOPNOTSUPP (or EISDIR) where the file system cannot.
    virtual int CreateUnnamed(int dir_fd, mode_t mode);
    // Gives a file made by CreateUnnamed the name dir_fd/name (which must
    // not exist: EEXIST).
    virtual bool LinkUnnamed(int fd, int dir_fd, const std::string& name);

    virtual long Read(int fd, void* buf, size_t n);
    virtual bool Write(int fd, const void* buf, size_t n);
    virtual bool WriteAt(int fd, const void* buf, size_t n, uint64_t offset);
    virtual bool Seek(int fd, uint64_t offset);
    virtual bool Truncate(int fd, uint64_t size);
    virtual bool Sync(int fd);
    virtual bool Close(int fd);

    virtual bool Stat(int fd, struct stat* st);
    // stat of a path, following links to what it names in the end.
    virtual bool StatPath(const std::string& path, struct stat* st);
    // The target of the symbolic link at path.
    virtual bool ReadLink(const std::string& path, std::string* target);
    // lstat of a name in a directory (never follows the last component).
    virtual bool StatAt(int dir_fd, const std::string& name, struct stat* st);
    virtual bool MakeDir(int dir_fd, const std::string& name, mode_t mode);
    virtual bool RenameAt(int from_dir, const std::string& from, int to_dir, const std::string& to);
    virtual bool RemoveAt(int dir_fd, const std::string& name, bool is_dir);
    virtual bool SymlinkAt(const std::string& target, int dir_fd, const std::string& name);
    virtual bool SetMode(int fd, mode_t mode);
    // Sets the modification time (and access time) of fd, or of name in
    // dir_fd without following a link when fd is -1.
    virtual bool SetTime(int fd, int dir_fd, const std::string& name, int64_t unix_time);
};

// The FileIo in use; a test may install its own (nullptr restores the real one).
FileIo& Io();
void SetIo(FileIo* io);
// True while the real FileIo is in use (no test FileIo installed).
bool UsingRealIo();

// Closes a descriptor when it goes out of scope.
class FdCloser {
public:
    explicit FdCloser(int fd = -1) : fd_(fd) {}
    ~FdCloser() { reset(); }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) Io().Close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

}  // namespace lha
