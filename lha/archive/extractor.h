// Writes entries into a destination directory without ever leaving it: every
// directory below the destination is opened with O_NOFOLLOW, files are
// decoded into a temporary file (unnamed where the file system allows) and
// put in place only when their CRC is right.
#pragma once

#include "../common/status.h"
#include "archive_reader.h"

#include <cstdint>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace lha {

struct RestoreOptions {
    bool attributes = false;  // restore the stored permissions / read-only bit
};

class Destination {
public:
    Destination() = default;
    ~Destination();
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    // Opens the destination directory the user named (creating it, and its
    // missing parents, when needed). This one path may contain links: the
    // user chose it.
    Status Open(const std::string& host_dir);
    int fd() const { return fd_; }

    // Opens the directory dirs (components below the destination), making
    // missing ones when create is set. A component that is a link or not a
    // directory gives Unsafe. *out is a new descriptor the caller closes.
    // *fresh (when given) tells whether the directory was empty when this
    // run first opened it: only names this run made can then be in the way.
    Status OpenDirs(const std::vector<std::string>& dirs, bool create, int* out, bool* fresh = nullptr);
    // Makes the directory dirs (not empty) below the destination, and its
    // missing parents; an existing directory is fine (MakeEntryDir).
    Status MakeDir(const std::vector<std::string>& dirs);

private:
    int fd_ = -1;
    std::set<std::string> made_;                // directories this run made ("a/b"): empty, nothing to reap
    std::set<std::pair<dev_t, ino_t>> reaped_;  // directories cleared of stale temporaries
    std::set<std::pair<dev_t, ino_t>> fresh_;   // of them those that were empty
};

// Decodes the item into dir_fd/name (replacing what is there, never
// following a link at that name; with only_new, Exists when the name is
// taken). A CRC mismatch or damaged data leaves nothing behind.
Status WriteEntryFile(ArchiveReader& reader, const ArchiveItem& item, int dir_fd, const std::string& name,
                      const RestoreOptions& opts, bool only_new = false);
// The same from the entry's packed bytes (for instance read beforehand into
// memory); thread-safe for distinct names.
Status WriteEntryData(Source& packed, const Entry& e, int dir_fd, const std::string& name,
                      const RestoreOptions& opts, bool only_new = false);
// Makes dir_fd/name a directory (an existing directory is fine); *made
// (when given) tells whether this call made it.
Status MakeEntryDir(int dir_fd, const std::string& name, bool* made = nullptr);
// Sets a directory's time and (with attributes) mode, after its contents.
void FinishEntryDir(int dir_fd, const std::string& name, const Entry& e, const RestoreOptions& opts);
// Makes dir_fd/name a symbolic link to target (the caller has checked that
// the target stays inside the destination).
Status MakeEntryLink(int dir_fd, const std::string& name, const std::string& target);
// Decodes the item and checks its CRC, writing nothing.
Status TestEntryData(ArchiveReader& reader, const ArchiveItem& item);

// The entry's modification time as Unix seconds.
int64_t EntryUnixTime(const Entry& e);

}  // namespace lha
