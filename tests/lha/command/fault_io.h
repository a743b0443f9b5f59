// A FileIo whose Nth call fails (EIO), for proving that every failure leaves
// the old archive as it was and no temporary file behind.
#pragma once

#include "archive/file_io.h"

#include <cerrno>

namespace lha_test {

class FaultIo : public lha::FileIo {
public:
    explicit FaultIo(long fail_at) : fail_at_(fail_at) {}
    long calls() const { return calls_; }
    bool fired() const { return calls_ >= fail_at_; }

    int OpenRead(const std::string& p) override { return Fail() ? -1 : FileIo::OpenRead(p); }
    int OpenDir(int d, const std::string& n, bool nf) override {
        return Fail() ? -1 : FileIo::OpenDir(d, n, nf);
    }
    int CreateNew(int d, const std::string& n, mode_t m) override {
        return Fail() ? -1 : FileIo::CreateNew(d, n, m);
    }
    int CreateUnnamed(int d, mode_t m) override { return Fail() ? -1 : FileIo::CreateUnnamed(d, m); }
    bool LinkUnnamed(int fd, int d, const std::string& n) override {
        return !Fail() && FileIo::LinkUnnamed(fd, d, n);
    }
    long Read(int fd, void* b, size_t n) override { return Fail() ? -1 : FileIo::Read(fd, b, n); }
    bool Write(int fd, const void* b, size_t n) override { return !Fail() && FileIo::Write(fd, b, n); }
    bool WriteAt(int fd, const void* b, size_t n, uint64_t o) override {
        return !Fail() && FileIo::WriteAt(fd, b, n, o);
    }
    bool Seek(int fd, uint64_t o) override { return !Fail() && FileIo::Seek(fd, o); }
    bool Truncate(int fd, uint64_t s) override { return !Fail() && FileIo::Truncate(fd, s); }
    bool Sync(int fd) override { return !Fail() && FileIo::Sync(fd); }
    bool Close(int fd) override {
        bool fail = Fail();
        bool ok = FileIo::Close(fd);  // a failed close still releases the descriptor
        return ok && !fail;
    }
    bool Stat(int fd, struct stat* st) override { return !Fail() && FileIo::Stat(fd, st); }
    bool StatAt(int d, const std::string& n, struct stat* st) override {
        return !Fail() && FileIo::StatAt(d, n, st);
    }
    bool MakeDir(int d, const std::string& n, mode_t m) override {
        return !Fail() && FileIo::MakeDir(d, n, m);
    }
    bool RenameAt(int fd1, const std::string& a, int fd2, const std::string& b) override {
        return !Fail() && FileIo::RenameAt(fd1, a, fd2, b);
    }
    bool RemoveAt(int d, const std::string& n, bool dir) override {
        return !Fail() && FileIo::RemoveAt(d, n, dir);
    }
    bool SymlinkAt(const std::string& t, int d, const std::string& n) override {
        return !Fail() && FileIo::SymlinkAt(t, d, n);
    }
    bool SetMode(int fd, mode_t m) override { return !Fail() && FileIo::SetMode(fd, m); }
    bool SetTime(int fd, int d, const std::string& n, int64_t t) override {
        return !Fail() && FileIo::SetTime(fd, d, n, t);
    }

private:
    bool Fail() {
        if (++calls_ != fail_at_) return false;
        errno = EIO;
        return true;
    }
    long fail_at_;
    long calls_ = 0;
};

// Installs a FileIo for the scope.
class IoScope {
public:
    explicit IoScope(lha::FileIo* io) { lha::SetIo(io); }
    ~IoScope() { lha::SetIo(nullptr); }
};

}  // namespace lha_test
