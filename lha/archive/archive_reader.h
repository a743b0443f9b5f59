// Reads the entries of an archive file: finds where the archive starts (also
// inside a self-extracting program), walks the headers, and hands out each
// entry's packed data as a Source.
#pragma once

#include "../common/status.h"
#include "../header/header.h"
#include "block_file.h"

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lha {

struct ArchiveItem {
    Entry entry;
    uint64_t header_offset = 0;
    uint64_t data_offset = 0;
    bool truncated = false;  // the data runs past the end of the file
};

// Our self-extracting programs end with this trailer: the offset of the
// archive (8 bytes, little-endian) and a magic word.
constexpr char kSfxMagic[] = "ZORVISFX";        // extracts where it is run
constexpr char kSfxWindowMagic[] = "ZORVISFW";  // asks its destination in a window
constexpr size_t kSfxTrailerBytes = 16;

class ArchiveReader {
public:
    ArchiveReader() = default;
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // NotFound when the file is missing, Io (or its cause) when it cannot be
    // read, BadHeader when no archive is found in it. A pipe is read to its
    // end into an unnamed temporary file first when streams are allowed;
    // otherwise it, a directory or a device gives NotAFile (file_type() says
    // which).
    Status Open(const std::string& host_path, bool allow_stream = true);
    // Reads every header. On a damaged header the entries before it are kept
    // in items() and the damage is returned.
    Status ReadEntries();
    // Walks the headers one by one without keeping them: each is handed to
    // visit (valid only during the call). Damage as for ReadEntries.
    template <typename Visit>
    Status ForEachEntry(Visit&& visit) {
        ArchiveItem item;
        for (uint64_t at = start_;;) {
            bool end = false;
            LHA_TRY(NextItem(&at, &item, &end));
            if (end) return Status::Ok;
            visit(static_cast<const ArchiveItem&>(item));
            if (item.truncated) return Status::Ok;
        }
    }
    const std::vector<ArchiveItem>& items() const { return items_; }

    // A source of exactly the item's packed bytes (valid until the next call).
    Source& DataOf(const ArchiveItem& item);
    // Copies the raw bytes [from, from + n) of the archive file to sink.
    Status CopyRaw(uint64_t from, uint64_t n, Sink& sink);

    int fd() const { return fd_; }
    uint64_t file_size() const { return file_size_; }
    int64_t file_mtime() const { return file_mtime_; }
    mode_t file_mode() const { return file_mode_; }
    mode_t file_type() const { return file_type_; }  // S_IFREG, S_IFDIR, S_IFIFO, ...
    uint64_t archive_start() const { return start_; }
    bool empty_file() const { return file_size_ == 0; }

private:
    Status FindStart();
    // Replaces fd_ (a pipe) with an unnamed temporary file holding all it gives.
    Status SpoolStream();
    // Reads the header at *at into *item and moves *at past its data.
    Status NextItem(uint64_t* at, ArchiveItem* item, bool* end);
    int fd_ = -1;
    uint64_t file_size_ = 0;
    uint64_t archive_end_ = 0;
    int64_t file_mtime_ = 0;
    mode_t file_mode_ = 0644;
    mode_t file_type_ = S_IFREG;
    uint64_t start_ = 0;
    std::unique_ptr<BlockSource> source_;
    std::unique_ptr<Source> data_;
    std::vector<ArchiveItem> items_;
};

}  // namespace lha
