// Results of every engine operation, and the TRY macro that passes a failure up.
#pragma once

namespace lha {

enum class Status {
    Ok = 0,
    Io,           // read or write failed
    Truncated,    // input ended early
    BadHeader,    // header malformed or header CRC wrong
    BadData,      // compressed stream malformed
    Crc,          // data CRC wrong after decoding
    Unsupported,  // unknown method or header level
    NoMemory,
    Unsafe,  // a stored name would write outside the destination
    Exists,  // destination exists and may not be overwritten
    Cancelled,
    BadCommand,  // command line not understood
    NotFound,    // archive or file missing
    NotAFile,    // a directory, device or pipe where a regular file is needed
    // Read or write failures whose cause a person can act on.
    NoSpace,   // the file system is full (or the quota is used up)
    ReadOnly,  // the file system is mounted read-only
    Denied,    // no permission
};

const char* StatusText(Status s);

// The status for a failed system call's errno: one of the causes above, else Io.
Status IoStatus(int error);

}  // namespace lha

#define LHA_TRY(expr)                                                     \
    do {                                                                  \
        ::lha::Status lha_try_status_ = (expr);                           \
        if (lha_try_status_ != ::lha::Status::Ok) return lha_try_status_; \
    } while (0)
