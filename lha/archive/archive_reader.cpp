#include "archive_reader.h"

#include "../common/memory_stream.h"
#include "file_io.h"
#include "name_encoding.h"
#include "temp_name.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <vector>

namespace lha {

namespace {

uint64_t Get64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The first bytes of a header: size byte(s), "-xxx-" at offset 2, a level
// byte at 20 that we know.
bool LooksLikeHeaderAt(const uint8_t* p) {
    return p[2] == '-' && p[6] == '-' && (p[3] == 'l' || p[3] == 'p') && p[20] <= 3;
}

}  // namespace

ArchiveReader::~ArchiveReader() {
    if (fd_ >= 0) Io().Close(fd_);
}

Status ArchiveReader::Open(const std::string& host_path, bool allow_stream) {
    struct stat st;
    // Look before opening: opening a pipe waits for its writer, and a device
    // may never end.
    if (!Io().StatPath(host_path, &st))
        return errno == ENOENT || errno == ENOTDIR ? Status::NotFound : IoStatus(errno);
    file_type_ = st.st_mode & S_IFMT;
    bool stream = S_ISFIFO(st.st_mode);
    if (!S_ISREG(st.st_mode) && !(stream && allow_stream)) return Status::NotAFile;
    fd_ = Io().OpenRead(host_path);
    if (fd_ < 0) return errno == ENOENT || errno == ENOTDIR ? Status::NotFound : IoStatus(errno);
    if (stream) LHA_TRY(SpoolStream());
    if (!Io().Stat(fd_, &st)) return IoStatus(errno);
    if (!S_ISREG(st.st_mode)) return Status::NotAFile;
    file_size_ = static_cast<uint64_t>(st.st_size);
    archive_end_ = file_size_;
    file_mtime_ = st.st_mtime;
    file_mode_ = st.st_mode & 07777;
    source_ = std::make_unique<BlockSource>(fd_);
    return FindStart();
}

Status ArchiveReader::SpoolStream() {
    const char* tmp = std::getenv("TMPDIR");
    FdCloser dir(Io().OpenDir(AT_FDCWD, tmp && *tmp ? tmp : "/tmp", false));
    if (dir.get() < 0) return IoStatus(errno);
    std::string name;
    FdCloser spool(CreateTempFile(dir.get(), 0600, &name));
    if (spool.get() < 0) return IoStatus(errno);
    // Unnamed at once: nothing is left behind, however the command ends.
    if (!Io().RemoveAt(dir.get(), name, false)) return IoStatus(errno);
    std::vector<uint8_t> buf(kBlockBytes);
    for (;;) {
        long got = Io().Read(fd_, buf.data(), buf.size());
        if (got < 0) return IoStatus(errno);
        if (got == 0) break;
        if (!Io().Write(spool.get(), buf.data(), static_cast<size_t>(got))) return IoStatus(errno);
    }
    Io().Close(fd_);
    fd_ = spool.release();
    return Status::Ok;
}

Status ArchiveReader::FindStart() {
    start_ = 0;
    if (file_size_ == 0) return Status::Ok;
    // Our own self-extractor: the trailer says where the archive is.
    if (file_size_ > kSfxTrailerBytes) {
        uint8_t tail[kSfxTrailerBytes];
        source_->Seek(file_size_ - kSfxTrailerBytes);
        if (ReadFull(*source_, tail, sizeof tail) != static_cast<long>(sizeof tail)) return Status::Io;
        if (std::memcmp(tail + 8, kSfxMagic, 8) == 0 || std::memcmp(tail + 8, kSfxWindowMagic, 8) == 0) {
            uint64_t at = Get64(tail);
            if (at < file_size_ - kSfxTrailerBytes) {
                start_ = at;
                archive_end_ = file_size_ - kSfxTrailerBytes;
                return Status::Ok;
            }
        }
    }
    // A plain archive starts with a header (or with the end marker).
    uint8_t head[22] = {};
    source_->Seek(0);
    long got = ReadFull(*source_, head, sizeof head);
    if (got < 0) return Status::Io;
    if (got >= 21 && LooksLikeHeaderAt(head)) return Status::Ok;
    // Otherwise a self-extracting program: the archive follows its stub.
    uint64_t limit = file_size_ < kSelfExtractScanBytes ? file_size_ : kSelfExtractScanBytes;
    std::vector<uint8_t> window(static_cast<size_t>(limit));
    source_->Seek(0);
    if (ReadFull(*source_, window.data(), window.size()) != static_cast<long>(window.size()))
        return Status::Io;
    size_t offset = 0;
    if (!FindArchiveStart(window.data(), window.size(), &offset)) {
        // Nothing but an end marker: an empty archive.
        return head[0] == 0 ? Status::Ok : Status::BadHeader;
    }
    start_ = offset;
    return Status::Ok;
}

Status ArchiveReader::NextItem(uint64_t* at, ArchiveItem* item, bool* end) {
    *end = false;
    if (file_size_ == 0 || *at >= archive_end_) {
        *end = true;
        return Status::Ok;
    }
    source_->Seek(*at);
    LHA_TRY(ReadHeader(*source_, &item->entry, end));
    if (*end) return Status::Ok;
    RecogniseUtf8Name(&item->entry);
    item->header_offset = *at;
    item->data_offset = source_->Position();
    item->truncated =
        item->data_offset > archive_end_ || item->entry.packed > archive_end_ - item->data_offset;
    // A truncated entry is the last: the listing shows it, extracting it reports the damage.
    *at = item->truncated ? archive_end_ : item->data_offset + item->entry.packed;
    return Status::Ok;
}

Status ArchiveReader::ReadEntries() {
    items_.clear();
    return ForEachEntry([this](const ArchiveItem& item) { items_.push_back(item); });
}

Source& ArchiveReader::DataOf(const ArchiveItem& item) {
    source_->Seek(item.data_offset);
    data_ = std::make_unique<LimitedSource>(*source_, item.entry.packed);
    return *data_;
}

Status ArchiveReader::CopyRaw(uint64_t from, uint64_t n, Sink& sink) {
    source_->Seek(from);
    std::vector<uint8_t> buf(n < kBlockBytes ? static_cast<size_t>(n) : kBlockBytes);
    while (n > 0) {
        size_t want = n < buf.size() ? static_cast<size_t>(n) : buf.size();
        long got = source_->read(buf.data(), want);
        if (got < 0) return Status::Io;
        if (got == 0) return Status::Truncated;
        if (!sink.write(buf.data(), static_cast<size_t>(got))) return Status::Io;
        n -= static_cast<uint64_t>(got);
    }
    return Status::Ok;
}

}  // namespace lha
