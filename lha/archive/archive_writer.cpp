#include "archive_writer.h"

#include "../common/memory_stream.h"
#include "../encode/encode.h"
#include "../encode/scratch_memory.h"
#include "file_io.h"
#include "incompressible.h"
#include "temp_name.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <vector>

namespace lha {

namespace {

// The new archive goes to disk while it is written, so the sync before it is
// put in place waits only for the last of it.
constexpr uint64_t kWritebackBytes = 1u << 20;

// Copies a finished temporary file that sits on another file system next to
// the target, then renames it there.
bool CopyAcross(int from_fd, const std::string& target, mode_t mode) {
    std::string dir = HostDirOf(target);
    FdCloser dir_fd(Io().OpenDir(AT_FDCWD, dir, false));
    if (dir_fd.get() < 0) return false;
    TempFile out;
    if (!out.Create(dir_fd.get(), 0600)) return false;
    std::vector<uint8_t> buf(kBlockBytes);
    bool ok = Io().Seek(from_fd, 0);
    while (ok) {
        long got = Io().Read(from_fd, buf.data(), buf.size());
        if (got < 0) ok = false;
        if (got <= 0) break;
        ok = Io().Write(out.fd(), buf.data(), static_cast<size_t>(got));
    }
    ok = ok && Io().SetMode(out.fd(), mode) && Io().Sync(out.fd());
    std::string base =
        target.substr(target.find_last_of('/') == std::string::npos ? 0 : target.find_last_of('/') + 1);
    ok = ok && out.Publish(base);
    out.Close();  // synced: a close error cannot lose the data
    return ok;
}

// The file a path names in the end, symbolic links followed (a relative
// target from the link's directory): a new archive replaces the file a link
// points at, never the link. A path whose links do not resolve stays as given.
std::string FinalTarget(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        std::string target;
        if (!Io().StatAt(AT_FDCWD, p, &st) || !S_ISLNK(st.st_mode) || !Io().ReadLink(p, &target) ||
            target.empty())
            return p;
        p = target[0] == '/' ? target : HostDirOf(p) + "/" + target;
    }
    return path;
}

}  // namespace

std::string HostDirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

ArchiveWriter::~ArchiveWriter() {
    Abort();
    // The work memory the coders kept on this thread, once the archive is done.
    enc::ReleaseThreadScratch();
}

Status ArchiveWriter::Fail(Status s) {
    Abort();
    return s;
}

Status ArchiveWriter::Begin(const std::string& target, const std::string& work_dir, mode_t mode) {
    target_ = FinalTarget(target);
    mode_ = mode;
    std::string dir = work_dir.empty() ? HostDirOf(target_) : work_dir;
    temp_dir_fd_ = Io().OpenDir(AT_FDCWD, dir, false);
    if (temp_dir_fd_ < 0 && !work_dir.empty())
        temp_dir_fd_ = Io().OpenDir(AT_FDCWD, HostDirOf(target_), false);
    if (temp_dir_fd_ < 0) return IoStatus(errno);
    ReapStaleTemps(temp_dir_fd_);
    if (!temp_.Create(temp_dir_fd_, 0600)) return Fail(IoStatus(errno));
    fd_ = temp_.fd();
    sink_ = std::make_unique<BlockSink>(fd_);
    sink_->StartWritebackEvery(kWritebackBytes);
    return Status::Ok;
}

Status ArchiveWriter::CopyItem(ArchiveReader& reader, const ArchiveItem& item) {
    if (item.truncated) return Status::Truncated;
    return CopyRaw(reader, item.header_offset, item.data_offset - item.header_offset + item.entry.packed);
}

Status ArchiveWriter::CopyItemWithHeader(ArchiveReader& reader, const ArchiveItem& item,
                                         const Entry& header) {
    if (item.truncated) return Status::Truncated;
    LHA_TRY(WriteHeader(*sink_, header));
    return reader.CopyRaw(item.data_offset, item.entry.packed, *sink_);
}

Status ArchiveWriter::AddHeaderOnly(const Entry& e) {
    return WriteHeader(*sink_, e);
}

Status ArchiveWriter::WriteRaw(const uint8_t* data, size_t n) {
    return sink_->write(data, n) ? Status::Ok : Status::Io;
}

Status ArchiveWriter::AddData(Entry* e, const DataWriter& code, const DataWriter& store) {
    const uint64_t header_at = sink_->Position();
    const uint64_t reserved = HeaderSize(*e);
    std::vector<uint8_t> zeros(static_cast<size_t>(reserved), 0);
    if (!sink_->write(zeros.data(), zeros.size())) return Status::Io;
    const uint64_t data_at = header_at + reserved;

    EncodeResult result;
    LHA_TRY(code(*sink_, &result));
    if (result.packed >= result.original && std::memcmp(e->method, "-lh0-", 5) != 0) {
        // Not smaller: store the data instead.
        if (!sink_->Rewind(data_at)) return IoStatus(sink_->error());
        std::memcpy(e->method, "-lh0-", 6);
        LHA_TRY(store(*sink_, &result));
    }
    e->original = result.original;
    e->packed = result.packed;
    e->crc = result.crc;
    e->has_crc = true;
    // The header must fill exactly the room kept for it.
    VectorSink header;
    LHA_TRY(WriteHeader(header, *e));
    if (header.bytes.size() != reserved) return Status::Unsupported;
    // Mostly the header is still in the buffer: the archive goes out in whole blocks.
    if (!sink_->Overwrite(header_at, header.bytes.data(), header.bytes.size()))
        return IoStatus(sink_->error());
    return Status::Ok;
}

Status ArchiveWriter::AddFile(int source_fd, Entry* e, ChunkRunner* runner) {
    struct stat st;
    if (!Io().Stat(source_fd, &st)) return Status::Io;
    e->original = e->packed = static_cast<uint64_t>(st.st_size);
    // Data that will not get smaller is stored at once, not compressed first.
    if (LooksIncompressible(e->method, source_fd, e->original)) std::memcpy(e->method, "-lh0-", 6);
    auto code = [&](Sink& out, EncodeResult* r) {
        BlockSource in(source_fd);
        return EncodeEntry(e->method, in, out, r, EncodeOptions{}, runner);
    };
    auto store = [&](Sink& out, EncodeResult* r) {
        BlockSource in(source_fd);
        return EncodeEntry("-lh0-", in, out, r);
    };
    return AddData(e, code, store);
}

Status ArchiveWriter::AddPieces(Entry* e, PackedPieces& pieces) {
    auto store = [&](Sink& out, EncodeResult* r) {
        *r = EncodeResult{e->original, e->original, e->crc};
        for (size_t i = 0; i < pieces.Count(); ++i) {
            size_t n = 0;
            const uint8_t* data = pieces.Original(i, &n);
            if (n != 0 && !out.write(data, n)) return Status::Io;
        }
        return Status::Ok;
    };
    const bool stored = std::memcmp(e->method, "-lh0-", 5) == 0;
    if (stored || pieces.Count() <= 1) {
        // All is known before the header: it is written once, with its sizes.
        const ChunkBits* bits = nullptr;
        if (!stored && pieces.Count() == 1) LHA_TRY(pieces.Coded(0, &bits));
        const uint64_t packed = bits ? (bits->bits + 7) / 8 : e->original;
        e->has_crc = true;
        if (packed >= e->original) {
            std::memcpy(e->method, "-lh0-", 6);
            e->packed = e->original;
            LHA_TRY(WriteHeader(*sink_, *e));
            EncodeResult r;
            return store(*sink_, &r);
        }
        // A piece's bits padded to whole bytes are the entry's data.
        e->packed = packed;
        LHA_TRY(WriteHeader(*sink_, *e));
        return sink_->write(bits->bytes.data(), static_cast<size_t>(packed)) ? Status::Ok : Status::Io;
    }
    auto code = [&](Sink& out, EncodeResult* r) {
        *r = EncodeResult{e->original, 0, e->crc};
        BitJoiner joined(out);
        for (size_t i = 0; i < pieces.Count(); ++i) {
            const ChunkBits* bits = nullptr;
            LHA_TRY(pieces.Coded(i, &bits));
            if (!joined.Append(*bits)) return Status::Io;
        }
        if (!joined.Finish()) return Status::Io;
        r->packed = joined.bytes();
        return Status::Ok;
    };
    e->packed = e->original;
    return AddData(e, code, store);
}

Status ArchiveWriter::WriteEndMarker() {
    const uint8_t zero = 0;
    return WriteRaw(&zero, 1);
}

Status ArchiveWriter::Commit() {
    if (fd_ < 0) return Status::Io;
    if (!sink_->Flush()) return Fail(IoStatus(sink_->error()));
    if (!Io().SetMode(fd_, mode_)) return Fail(IoStatus(errno));
    if (!Io().Sync(fd_)) return Fail(IoStatus(errno));
    if (!temp_.PublishAt(AT_FDCWD, target_)) {
        int error = errno;
        if (error != EXDEV) return Fail(IoStatus(error));
        if (!CopyAcross(fd_, target_, mode_)) return Fail(IoStatus(errno));
    }
    // Synced before it was put in place: a close error cannot lose the data.
    fd_ = -1;
    temp_.Close();
    Io().Close(temp_dir_fd_);
    temp_dir_fd_ = -1;
    sink_.reset();
    return Status::Ok;
}

Status ArchiveWriter::WriteFailure() const {
    if (sink_ && sink_->Failed()) return IoStatus(sink_->error());
    return write_errno_ ? IoStatus(write_errno_) : Status::Ok;
}

void ArchiveWriter::Abort() {
    if (sink_ && sink_->Failed() && write_errno_ == 0) write_errno_ = sink_->error();
    sink_.reset();
    temp_.Discard();
    fd_ = -1;
    if (temp_dir_fd_ >= 0) {
        Io().Close(temp_dir_fd_);
        temp_dir_fd_ = -1;
    }
}

}  // namespace lha
