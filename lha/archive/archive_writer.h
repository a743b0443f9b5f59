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
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <sys/types.h>

namespace lha {

// The data of a file read and coded ahead of the writer (CompressPool), in
// pieces taken in order: the pieces as read form the file, their coded bits
// joined form the entry's packed data.
class PackedPieces {
public:
    virtual ~PackedPieces() = default;
    virtual size_t Count() const = 0;
    // The bytes of piece i as read.
    virtual const uint8_t* Original(size_t i, size_t* n) const = 0;
    // Waits until piece i is coded; its bits, or why coding it failed.
    virtual Status Coded(size_t i, const ChunkBits** bits) = 0;
};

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
    // A file read beforehand (CompressPool), whose e->original and e->crc
    // are filled in: written piece by piece as they are coded (stored when
    // e->method is -lh0- or coding does not make it smaller); fills in the
    // method and packed size of *e.
    Status AddPieces(Entry* e, PackedPieces& pieces);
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
    // Writes an entry's data into a sink; fills in the sizes and CRC.
    using DataWriter = std::function<Status(Sink&, EncodeResult*)>;
    // The header of *e, then its data as `code` writes it, or as `store`
    // writes it (-lh0-) when that is not smaller; the header is written
    // again with the sizes and CRC once they are known.
    Status AddData(Entry* e, const DataWriter& code, const DataWriter& store);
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
