// Writes a new archive as a temporary file (in the work directory, else
// beside the archive; unnamed where the file system allows) and puts it in place by a rename only when it is
// complete. Until Commit succeeds the old archive is untouched; a failure or
// destruction without Commit removes the temporary file.
#pragma once

#include "../common/status.h"
#include "../encode/chunk_encode.h"
#include "../header/header.h"
#include "archive_reader.h"
#include "block_file.h"
#include "temp_name.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <sys/types.h>

namespace lha {

class ArchiveWriter {
public:
    ArchiveWriter() = default;
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // target: the archive's host path; work_dir: host directory for the
    // temporary file (empty: the target's own directory); mode: the
    // permissions the finished file gets.
    Status Begin(const std::string& target, const std::string& work_dir, mode_t mode);

    // An entry of an existing archive, byte for byte.
    Status CopyItem(ArchiveReader& reader, const ArchiveItem& item);
    // Raw bytes [from, from + n) of an existing archive (whole entries).
    Status CopyRaw(ArchiveReader& reader, uint64_t from, uint64_t n) {
        return reader.CopyRaw(from, n, *sink_);
    }
    // An entry of an existing archive under a new header (same data).
    Status CopyItemWithHeader(ArchiveReader& reader, const ArchiveItem& item, const Entry& header);
    // Compresses the open file source_fd with e->method (falls back to
    // -lh0- when that is not smaller); fills in the sizes and CRC of *e.
    // With a runner, its chunks are compressed on the runner's threads.
    Status AddFile(int source_fd, Entry* e, ChunkRunner* runner = nullptr);
    // A file compressed beforehand (CompressPool): its header, then its data.
    Status AddPacked(const Entry& e, const std::vector<uint8_t>& data);
    // An entry without data (a directory or a link).
    Status AddHeaderOnly(const Entry& e);
    // Raw bytes (self-extractor stubs and trailers).
    Status WriteRaw(const uint8_t* data, size_t n);
    Status WriteEndMarker();
    uint64_t Position() const { return sink_ ? sink_->Position() : 0; }

    // Flushes, syncs and renames the temporary file over the target.
    Status Commit();
    // Drops the temporary file.
    void Abort();
    // Why writing the new archive failed (Ok when no write failed): a read
    // of a file being added that fails leaves this Ok.
    Status WriteFailure() const;

private:
    Status Fail(Status s);
    std::string target_;
    int temp_dir_fd_ = -1;
    TempFile temp_;
    int fd_ = -1;  // temp_'s descriptor while it is being written
    mode_t mode_ = 0644;
    std::unique_ptr<BlockSink> sink_;
    int write_errno_ = 0;
};

// The directory part of a host path ("." when it has none).
std::string HostDirOf(const std::string& path);

}  // namespace lha
