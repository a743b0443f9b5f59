// The C library's file services on DOS paths: access, attributes, remove,
// rename, make and remove directories. Results are 0 for success and -1 for
// failure, with errno set, as the DOS C library gives them.
#include "dosfile.h"
#include "kernel/kernel_internal.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool HostOf(const char* path, std::string& host) {
    if (path && DosToHostPath(path, host)) return true;
    errno = ENOENT;
    return false;
}

}  // namespace

int DosAccess(const char* path, int mode) {
    std::string host;
    if (!HostOf(path, host)) return -1;
    int how = F_OK;
    if (mode & 2) how |= W_OK;
    if (mode & 4) how |= R_OK;
    return access(host.c_str(), how) == 0 ? 0 : -1;
}

// FA_DIREC for directories, FA_ARCH for files, FA_RDONLY when the owner may
// not write, FA_HIDDEN for dot files.
int DosGetFileAttr(const char* path, unsigned* attr) {
    std::string host;
    struct stat st;
    if (!attr || !HostOf(path, host) || stat(host.c_str(), &st) != 0) return -1;
    *attr = win16::kernel::DosAttributesOf(host, st);
    return 0;
}

// Only FA_RDONLY has a host meaning: it clears the owner's write bit, its
// absence sets it. The other bits are accepted and have no effect.
int DosSetFileAttr(const char* path, unsigned attr) {
    std::string host;
    struct stat st;
    if (!HostOf(path, host) || stat(host.c_str(), &st) != 0) return -1;
    mode_t mode = st.st_mode & 07777;
    mode = (attr & FA_RDONLY) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
    return chmod(host.c_str(), mode) == 0 ? 0 : -1;
}

int DosRemove(const char* path) {
    std::string host;
    struct stat st;
    if (!HostOf(path, host) || lstat(host.c_str(), &st) != 0) return -1;
    if (S_ISDIR(st.st_mode)) {
        errno = EACCES;  // as DOS: remove() never takes a directory
        return -1;
    }
    return unlink(host.c_str()) == 0 ? 0 : -1;
}

// As DOS, an existing target is not replaced. A rename that changes only the
// letter case of the name (the target is found to be the source itself) is
// carried out with the caller's spelling; one to the source's own short alias
// leaves its real name as it is.
int DosRename(const char* from, const char* to) {
    std::string src, dst;
    if (!HostOf(from, src) || !HostOf(to, dst)) return -1;
    struct stat s, d;
    if (lstat(src.c_str(), &s) != 0) return -1;
    if (lstat(dst.c_str(), &d) == 0) {
        if (s.st_dev != d.st_dev || s.st_ino != d.st_ino) {
            errno = EEXIST;
            return -1;
        }
        std::string full;
        if (!win16::kernel::ResolveDosPath(to, full)) return -1;
        std::string last = full.substr(win16::kernel::LastDosSeparator(full) + 1), name;
        if (last.empty() || !Cp932ToUtf8(last, name)) return -1;
        std::string found = dst.substr(dst.rfind('/') + 1);
        if (!win16::kernel::EqualsIgnoringAsciiCase(found, name)) return 0;  // reached by its alias
        dst = win16::kernel::HostParent(dst) + "/" + name;
        if (dst == src) return 0;
    }
    return rename(src.c_str(), dst.c_str()) == 0 ? 0 : -1;
}

int DosMkDir(const char* path) {
    std::string host;
    if (!HostOf(path, host)) return -1;
    return mkdir(host.c_str(), 0777) == 0 ? 0 : -1;
}

int DosRmDir(const char* path) {
    std::string host;
    if (!HostOf(path, host)) return -1;
    return rmdir(host.c_str()) == 0 ? 0 : -1;
}

int DosReplace(const char* from, const char* to) {
    std::string src, dst;
    struct stat d;
    if (!HostOf(from, src) || !HostOf(to, dst)) return -1;
    if (lstat(dst.c_str(), &d) == 0 && S_ISDIR(d.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    return rename(src.c_str(), dst.c_str()) == 0 ? 0 : -1;
}
