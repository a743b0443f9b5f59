// The files an add command names. A name is taken relative to the base
// directory when there is one, and stored relative to it; without one a file
// is stored under its own name (with -x: under the path as given, without
// drive, leading '\' or "..").
//
// Wildcards in the last component (MS-DOS rules) pick files of that
// directory; with -r they also pick the matching directories, whose whole
// contents are added. A directory named without wildcards is added whole.
// Symbolic links found inside directories are skipped, never followed.
//
// The files come one at a time, in the order they are stored, while the
// directories are read: the scan holds the directories it is inside, not
// the files it has handed out. A file named twice is handed out once; names
// that differ only in case are distinct files here and both come.
#pragma once

#include "command_context.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace lha {

struct FileToAdd {
    std::string host_path;  // UTF-8
    std::string stored;     // code page 932, '/' between directories, a directory ends in '/'
    // The stored name in UTF-8 when a part of it has no code page 932 form
    // (see NeedsUtf8Name): the entry is written under this name; "" else.
    std::string utf8_stored;
    bool is_dir = false;
    struct stat st {};
};

// The name an entry is written under: tells files and entries apart.
inline const std::string& WrittenName(const FileToAdd& f) {
    return f.utf8_stored.empty() ? f.stored : f.utf8_stored;
}

// Files kept for later in little room: their two names in one block, and
// what of their stat an entry needs (mode, size, modification time).
// Stored(i) is the name the entry is written under (WrittenName).
class FileList {
public:
    void Add(const FileToAdd& f);
    size_t size() const { return items_.size(); }
    std::string_view Stored(size_t i) const {
        return std::string_view(names_).substr(items_[i].stored, items_[i].stored_bytes);
    }
    FileToAdd Get(size_t i) const;

private:
    struct Item {
        uint64_t host = 0, stored = 0;  // where the names start in the block
        uint32_t host_bytes = 0, stored_bytes = 0;
        int64_t mtime = 0, size = 0;
        uint32_t mode = 0;
        bool utf8 = false;  // the stored name is UTF-8
    };
    std::string names_;
    std::vector<Item> items_;
};

class FileScan {
public:
    // The archive itself (archive_st) is never picked. What the scan has to
    // say (names that find nothing, links skipped) collects in Said(); quiet:
    // nothing is said or noted (a second scan of the same names).
    FileScan(CommandContext& ctx, const struct stat* archive_st, bool quiet = false);
    ~FileScan();
    FileScan(const FileScan&) = delete;
    FileScan& operator=(const FileScan&) = delete;

    // The next file; false when every name is done.
    bool Next(FileToAdd* f);
    // The messages so far, taken.
    std::string TakeSaid() { return std::move(said_); }

private:
    struct Level;
    struct Reach;
    bool IsArchive(const struct stat& st) const {
        return archive_st_ && st.st_dev == archive_st_->st_dev && st.st_ino == archive_st_->st_ino;
    }
    void Say(const std::string& text) {
        if (!quiet_) said_ += text;
    }
    void Note(int result) {
        if (!quiet_) ctx_.Note(result);
    }
    bool Resolve(const std::string& given_raw, bool quiet, Reach* r);
    void MarkOverlaps();
    bool StartName(const std::string& given_raw, FileToAdd* f);
    bool Step(Level& level, FileToAdd* f);
    bool Offer(const std::string& host, const std::string& stored, const std::string& utf8_stored,
               const struct stat& st, std::set<std::string>* clashing, FileToAdd* f);
    void Enter(const std::string& host_dir, const std::string& stored_dir, const std::string& utf8_dir,
               const std::string& pattern, const std::string& given_raw);
    std::string StoredPrefix(const std::string& given_raw, std::string* utf8) const;

    CommandContext& ctx_;
    const struct stat* archive_st_;
    bool quiet_;
    std::string said_;
    size_t next_name_ = 0;
    std::vector<std::unique_ptr<Level>> levels_;  // the directories being read, outermost first
    // Names on the line whose files may meet another name's: their files'
    // stored names are kept to hand each out once. Names that cannot meet
    // (the usual case) keep nothing per file.
    std::vector<bool> may_meet_;
    bool track_ = false;  // the current name is one of them
    std::unordered_set<std::string> handed_out_;
};

}  // namespace lha
