/*
 * Restores archive entries below a destination directory, or decodes them just to check them.
 * Destination walks to an entry's directory one name at a time and hands out a descriptor, against
 * which the entry functions then create files, directories and links. File data is decoded into a
 * temporary file, and gets its real name only after the CRC, permissions and time are settled.
 * FinishEntryDir belongs after a directory's contents are in place, since adding to it would
 * change its time again.
 */
#include "extractor.h"

#include "../common/memory_stream.h"
#include "../decode/decode.h"
#include "file_io.h"
#include "macbinary.h"
#include "local_time.h"
#include "temp_name.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace lha {

namespace {

// A directory's path below the destination as made_ keys it ("a/b").
std::string MadeKey(const std::vector<std::string>& dirs) {
    std::string path;
    for (const std::string& d : dirs) path += (path.empty() ? "" : "/") + d;
    return path;
}

// Stored Unix permissions win, cut to the nine rwx bits; otherwise attr decides between 0444 and
// 0644. Without opts.attributes the result is that of a plain new file: umask 022 gives 0644.
mode_t FileModeFor(const Entry& e, const RestoreOptions& opts) {
    if (opts.attributes) {
        if (e.has_unix_mode) return e.unix_mode & 0777;
        if (e.attr & 0x01) return 0444;
        return 0644;
    }
    return 0666 & ~ProcessUmask();
}

// Makes every missing directory of an absolute or relative host path.
bool MakeParents(const std::string& path) {
    // "/a/b" is tried as "/a", then "/a/b"; starting at 1 keeps the empty string before a leading
    // slash from being tried.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        struct stat st;
        if (::stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        // EEXIST is accepted because another process may have made the directory since the stat.
        if (!Io().MakeDir(AT_FDCWD, part, 0777) && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

int64_t EntryUnixTime(const Entry& e) {
    return e.has_unix_time ? e.unix_time : LocalDosToUnix(e.dos_time);
}

Destination::~Destination() {
    if (fd_ >= 0) Io().Close(fd_);
}

Status Destination::Open(const std::string& host_dir) {
    std::string dir = host_dir.empty() ? std::string(".") : host_dir;
    fd_ = Io().OpenDir(AT_FDCWD, dir, false);
    if (fd_ < 0 && errno == ENOENT) {
        if (!MakeParents(dir)) return Status::Io;
        fd_ = Io().OpenDir(AT_FDCWD, dir, false);
    }
    return fd_ < 0 ? Status::Io : Status::Ok;
}

// On success *out is a descriptor the caller owns and must close. With create false, a missing
// directory gives NotFound.
Status Destination::OpenDirs(const std::vector<std::string>& dirs, bool create, int* out, bool* fresh) {
    // Walked from the destination's descriptor, which stays open; only the
    // directories below it are opened (and the destination itself given as
    // a descriptor of its own when dirs is empty).
    FdCloser current;
    for (size_t i = 0; i < dirs.size(); ++i) {
        const std::string& name = dirs[i];
        const int from = current.get() >= 0 ? current.get() : fd_;
        int next = Io().OpenDir(from, name, true);
        if (next < 0 && errno == ENOENT && create) {
            // Recorded only when this call made it: for {a, b, c} at i = 1 the key is "a/b". On
            // EEXIST someone else made it, so it may hold files that are not ours.
            if (Io().MakeDir(from, name, 0777))
                made_.insert(MadeKey({dirs.begin(), dirs.begin() + static_cast<std::ptrdiff_t>(i) + 1}));
            else if (errno != EEXIST)
                return Status::Io;
            next = Io().OpenDir(from, name, true);
        }
        if (next < 0) {
            // ELOOP: a link sits there; ENOTDIR: a file. Either way we stop.
            if (errno == ELOOP || errno == ENOTDIR) return Status::Unsafe;
            return errno == ENOENT ? Status::NotFound : Status::Io;
        }
        current.reset(next);
    }
    if (current.get() < 0) {
        // A duplicate, so that the caller can close what it gets without closing fd_.
        current.reset(::dup(fd_));
        if (current.get() < 0) return Status::Io;
    }
    bool is_fresh = false;
    if (!dirs.empty() && made_.count(MadeKey(dirs))) {
        // Made by this run: it holds only what this run puts there.
        is_fresh = true;
    } else {
        // Each directory written into is cleared once of the temporary
        // files that killed runs left there.
        // One that was empty then holds only what this run puts there.
        struct stat st;
        // If the stat fails, the directory counts as not fresh.
        if (Io().Stat(current.get(), &st)) {
            const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
            // Keyed by device and inode, so a directory reached by two paths is swept once. The
            // insert succeeds on the first visit alone; later visits find the answer in fresh_.
            if (reaped_.insert(id).second && ReapStaleTemps(current.get())) fresh_.insert(id);
            is_fresh = fresh_.count(id) > 0;
        }
    }
    if (fresh) *fresh = is_fresh;
    *out = current.release();
    return Status::Ok;
}

Status Destination::MakeDir(const std::vector<std::string>& dirs) {
    // dirs must not be empty. For {a, b, c} this opens or makes a/b, and c is then made inside it.
    const std::vector<std::string> parent(dirs.begin(), dirs.end() - 1);
    int fd = -1;
    LHA_TRY(OpenDirs(parent, true, &fd));
    FdCloser closer(fd);
    bool made = false;
    const Status s = MakeEntryDir(fd, dirs.back(), &made);
    if (made) made_.insert(MadeKey(dirs));
    return s;
}

Status WriteEntryFile(ArchiveReader& reader, const ArchiveItem& item, int dir_fd, const std::string& name,
                      const RestoreOptions& opts, bool only_new) {
    if (!CanDecode(item.entry.method)) return Status::Unsupported;
    if (item.truncated) return Status::Truncated;
    return WriteEntryData(reader.DataOf(item), item.entry, dir_fd, name, opts, only_new);
}

Status WriteEntryData(Source& packed, const Entry& e, int dir_fd, const std::string& name,
                      const RestoreOptions& opts, bool only_new) {
    if (!CanDecode(e.method)) return Status::Unsupported;
    // Created with its final permissions (less the umask); only stored
    // permissions the umask would cut need a chmod afterwards.
    const mode_t mode = FileModeFor(e, opts);
    TempFile temp;
    // The owner can read and write whatever the stored mode says, so a 0444 entry starts as 0644.
    if (!temp.Create(dir_fd, mode | 0600)) return Status::Io;
    const int fd = temp.fd();
    Status s = Status::Ok;
    {
        BlockSink sink(fd);
        MacBinaryStrip file(e, sink);
        uint16_t crc = 0;
        s = DecodeEntry(e.method, packed, e.packed, file, e.original, &crc);
        // Finish comes before Flush, so that whatever it still passes on reaches the sink in time;
        // the sink's destructor would drop unflushed bytes.
        if (s == Status::Ok && (!file.Finish() || !sink.Flush())) s = Status::Io;
        if (s == Status::Ok && e.has_crc && crc != e.crc) s = Status::Crc;
    }
    // Under umask 022 a stored 0775 loses its group write bit at creation and needs the chmod, as
    // does 0444, created with owner write; 0644 does not.
    const bool chmod_needed = opts.attributes && ((mode | 0600) & ProcessUmask() || !(mode & 0200));
    if (s == Status::Ok && chmod_needed && !Io().SetMode(fd, mode)) s = Status::Io;
    // Set after the last write, which would otherwise move the modification time.
    if (s == Status::Ok && !Io().SetTime(fd, -1, std::string(), EntryUnixTime(e))) s = Status::Io;
    // errno is read directly after the failed publish, to tell a name already taken from other
    // errors.
    if (s == Status::Ok && !(only_new ? temp.PublishNew(name) : temp.Publish(name)))
        s = only_new && errno == EEXIST ? Status::Exists : Status::Io;
    // The close runs whatever happened before, but its failure does not replace an earlier error.
    if (!temp.Close() && s == Status::Ok) s = Status::Io;
    return s;
}

Status MakeEntryDir(int dir_fd, const std::string& name, bool* made) {
    if (made) *made = false;
    struct stat st;
    // An existing directory is a success with *made left false, so MakeDir does not record it as
    // new.
    if (Io().StatAt(dir_fd, name, &st)) return S_ISDIR(st.st_mode) ? Status::Ok : Status::Exists;
    if (!Io().MakeDir(dir_fd, name, 0777)) return errno == EEXIST ? Status::Exists : Status::Io;
    if (made) *made = true;
    return Status::Ok;
}

// Best effort: failures are not reported. A stored mode such as 0555 is another reason to call
// this last, as it could bar adding files.
void FinishEntryDir(int dir_fd, const std::string& name, const Entry& e, const RestoreOptions& opts) {
    int fd = Io().OpenDir(dir_fd, name, true);
    if (fd < 0) return;
    Io().SetTime(fd, -1, std::string(), EntryUnixTime(e));
    if (opts.attributes && e.has_unix_mode) Io().SetMode(fd, e.unix_mode & 0777);
    Io().Close(fd);
}

Status MakeEntryLink(int dir_fd, const std::string& name, const std::string& target) {
    struct stat st;
    if (Io().StatAt(dir_fd, name, &st)) {
        if (S_ISDIR(st.st_mode)) return Status::Exists;
        // A symlink call does not replace an existing name, so an old file or link has to go
        // first.
        if (!Io().RemoveAt(dir_fd, name, false)) return Status::Io;
    }
    return Io().SymlinkAt(target, dir_fd, name) ? Status::Ok : Status::Io;
}

Status TestEntryData(ArchiveReader& reader, const ArchiveItem& item) {
    const Entry& e = item.entry;
    if (e.is_dir || e.is_link) return Status::Ok;
    if (!CanDecode(e.method)) return Status::Unsupported;
    if (item.truncated) return Status::Truncated;
    NullSink sink;
    uint16_t crc = 0;
    LHA_TRY(DecodeEntry(e.method, reader.DataOf(item), e.packed, sink, e.original, &crc));
    // An entry without a stored CRC passes once its data decodes.
    if (e.has_crc && crc != e.crc) return Status::Crc;
    return Status::Ok;
}

}  // namespace lha
