#include "old_entries.h"

#include "../archive/extractor.h"
#include "host_names.h"

namespace lha {

Status OldEntries::Read(ArchiveReader& reader) {
    entries_.clear();
    paths_.clear();
    return reader.ForEachEntry([this](const ArchiveItem& item) {
        OldEntry e;
        e.header_offset = item.header_offset;
        e.bytes = item.data_offset - item.header_offset + item.entry.packed;
        e.unix_time = EntryUnixTime(item.entry);
        e.has_unix_time = item.entry.has_unix_time;
        e.os_id = item.entry.os_id;
        e.truncated = item.truncated;
        // Matched against the name a file is written under (WrittenName).
        const std::string& path =
            NeedsUtf8Name(item.entry.utf8_path) ? item.entry.utf8_path : item.entry.path;
        e.path = paths_.size();
        e.path_bytes = static_cast<uint32_t>(path.size());
        paths_ += path;
        entries_.push_back(e);
    });
}

}  // namespace lha
