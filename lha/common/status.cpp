// Short English names for each Status, for logs and tests. Messages for
// people are made in command/.
#include "status.h"

#include <cerrno>

namespace lha {

const char* StatusText(Status s) {
    switch (s) {
        case Status::Ok:
            return "ok";
        case Status::Io:
            return "read or write failed";
        case Status::Truncated:
            return "input ended early";
        case Status::BadHeader:
            return "bad header";
        case Status::BadData:
            return "bad compressed data";
        case Status::Crc:
            return "CRC mismatch";
        case Status::Unsupported:
            return "unsupported method or header level";
        case Status::NoMemory:
            return "out of memory";
        case Status::Unsafe:
            return "unsafe name";
        case Status::Exists:
            return "file exists";
        case Status::Cancelled:
            return "cancelled";
        case Status::BadCommand:
            return "bad command";
        case Status::NotFound:
            return "not found";
        case Status::NotAFile:
            return "not a regular file";
        case Status::NoSpace:
            return "no space left";
        case Status::ReadOnly:
            return "read-only file system";
        case Status::Denied:
            return "permission denied";
    }
    return "unknown status";
}

Status IoStatus(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return Status::NoSpace;
        case EROFS:
            return Status::ReadOnly;
        case EACCES:
        case EPERM:
            return Status::Denied;
        default:
            return Status::Io;
    }
}

}  // namespace lha
