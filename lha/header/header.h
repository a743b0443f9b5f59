// One archive entry's header as read from or written to any header level.
#pragma once

#include "../common/status.h"
#include "../common/stream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace lha {

struct Entry {
    char method[6] = "-lh0-";  // five-byte id and a NUL
    uint64_t packed = 0;       // compressed size
    uint64_t original = 0;     // original size
    uint32_t dos_time = 0;     // MS-DOS date and time (level 0/1 stamp)
    // Unix seconds: the level 2/3 stamp, a Unix extension's, or else the DOS
    // stamp read as UTC (has_unix_time false: the zone is not known).
    int64_t unix_time = 0;
    bool has_unix_time = false;
    uint8_t attr = 0x20;  // MS-DOS attribute byte
    int level = 2;        // header level
    uint8_t os_id = 'M';  // OS that wrote it
    uint16_t crc = 0;     // CRC-16 of the original data
    bool has_crc = true;
    // Stored path as bytes (code page 932 usually), directories separated by
    // '/', a directory entry ending in '/'. Never cleaned here.
    std::string path;
    std::string link_target;  // symbolic link target, when the entry is a link
    // The stored path and link target when the archive holds them in UTF-8
    // (path and link_target then hold their code page 932 form); else empty.
    std::string utf8_path, utf8_link_target;
    bool is_dir = false;
    bool is_link = false;
    uint16_t unix_mode = 0;  // 0 when not stored
    bool has_unix_mode = false;
    uint16_t uid = 0, gid = 0;
    bool has_unix_owner = false;
    uint64_t header_size = 0;  // bytes of the whole header, extended headers included
    uint64_t data_offset = 0;  // where the data starts in the archive file

    // Windows FILETIMEs (extended header 0x41), written at levels 1 and 2.
    uint64_t win_create = 0, win_modify = 0, win_access = 0;
    bool has_win_times = false;

    // Read only; WriteHeader does not store these.
    std::string comment;                // header 0x3F, a MorphOS text after a NUL in the name, a PMarc memo
    std::string user_name, group_name;  // extended headers 0x53 / 0x52
    uint16_t header_crc = 0;            // CRC-16 of the whole header (extended header 0x00)
    bool has_header_crc = false;
    uint16_t os9_perms = 0;  // OS-9 attributes, when stored (also turned into unix_mode)
    bool has_os9_perms = false;
};

// Bytes a caller should scan at the start of a file for FindArchiveStart.
constexpr size_t kSelfExtractScanBytes = 512 * 1024;

// Finds the first plausible LHA header in data (a self-extracting file's
// stub comes first): a method id "-l??-", "-lz?-" or "-pm?-" at offset 2 of a
// header whose size, level and checksum or CRC agree. Returns false when
// there is none.
bool FindArchiveStart(const uint8_t* data, size_t size, size_t* offset);

// MS-DOS date and time to Unix seconds, taking the stamp as UTC.
int64_t DosTimeToUnix(uint32_t dos_time);
// Unix seconds (UTC) to an MS-DOS stamp; clamped to 1980..2107.
uint32_t UnixToDosTime(int64_t t);

// Reads the next header (levels 0 to 3). Returns Ok with *end = true at the
// archive's end marker (a zero byte), the end of the file, or CP/M padding.
// Checks the level-0/1 checksum and the header CRC where there is one; a bad
// one, a size that does not fit, or a header that is not one gives
// BadHeader; a header cut short gives Truncated; an unknown level
// Unsupported. e->data_offset is e->header_size (the header taken to start
// at 0). Directories ("-lhd-") get is_dir and a path ending in '/'; links
// ("name|target") get is_link and link_target.
Status ReadHeader(Source& in, Entry* e, bool* end);

// As ReadHeader, for a header that starts at `header_offset` in the archive
// file: fills e->data_offset.
Status ReadHeaderAt(Source& in, uint64_t header_offset, Entry* e, bool* end);

// Writes a header at the entry's level (0, 1 or 2). For level 1 the packed
// size counts the extended headers, as the format requires; the caller passes
// the data's packed size. Level 2 carries a header CRC and, for sizes over
// 4 GiB, the 64-bit size header. A name or size the level cannot hold gives
// BadHeader (nothing written); another level Unsupported; a sink error Io.
Status WriteHeader(Sink& out, const Entry& e);

// Byte size WriteHeader produces for the entry (so the caller can reserve it).
uint64_t HeaderSize(const Entry& e);

}  // namespace lha
