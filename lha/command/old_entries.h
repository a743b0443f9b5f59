// The entries of an archive being added to, kept small: what copying one
// takes, what the "same name replaces" rule and u's date check read, and
// the paths in one block. An archive of 100,000 entries is not held as
// 100,000 full headers while files are added to it.
#pragma once

#include "../archive/archive_reader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lha {

struct OldEntry {
    uint64_t header_offset = 0;
    uint64_t bytes = 0;     // header and data
    int64_t unix_time = 0;  // as extraction reads the entry's stamp
    uint64_t path = 0;      // where its path starts in the block
    uint32_t path_bytes = 0;
    uint8_t os_id = 0;
    bool has_unix_time = false;
    bool truncated = false;  // the data runs past the end of the file
};

class OldEntries {
public:
    // Walks the archive's headers; damage as ArchiveReader::ReadEntries.
    Status Read(ArchiveReader& reader);
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const OldEntry& operator[](size_t i) const { return entries_[i]; }
    std::string_view Path(size_t i) const {
        return std::string_view(paths_).substr(entries_[i].path, entries_[i].path_bytes);
    }

private:
    std::vector<OldEntry> entries_;
    std::string paths_;  // the paths, one after another
};

}  // namespace lha
