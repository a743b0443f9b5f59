#include "file_scan.h"

#include "cp932_text.h"
#include "host_names.h"
#include "messages.h"

#include <algorithm>
#include <dirent.h>
#include <set>

namespace lha {

namespace {

std::string DirPart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string LastPart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> SortedNames(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (dirent* de = ::readdir(d)) {
        std::string n = de->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

class Scan {
public:
    Scan(CommandContext& ctx, const struct stat* archive_st) : ctx_(ctx), archive_st_(archive_st) {}

    void Name(const std::string& given);
    std::vector<FileToAdd> Take() { return std::move(files_); }

private:
    bool IsArchive(const struct stat& st) const {
        return archive_st_ && st.st_dev == archive_st_->st_dev && st.st_ino == archive_st_->st_ino;
    }
    void Add(const std::string& host, const std::string& stored, const struct stat& st);
    void Walk(const std::string& host_dir, const std::string& stored_dir);
    bool Matches(const std::string& host_dir, const std::string& pattern, const std::string& prefix);
    std::string StoredPrefix(const std::string& given_raw) const;

    CommandContext& ctx_;
    const struct stat* archive_st_;
    std::vector<FileToAdd> files_;
    std::set<std::string> seen_;  // stored names
};

void Scan::Add(const std::string& host, const std::string& stored, const struct stat& st) {
    if (IsArchive(st)) {
        ctx_.Say(MsgSkippedArchiveItself(stored));
        return;
    }
    // A file named twice is stored once; names that differ only in case are
    // distinct files on this system and are both stored.
    if (!seen_.insert(stored).second) return;
    FileToAdd f;
    f.host_path = host;
    f.stored = stored;
    f.is_dir = S_ISDIR(st.st_mode);
    f.st = st;
    files_.push_back(f);
    if (f.is_dir) Walk(host, stored);
}

void Scan::Walk(const std::string& host_dir, const std::string& stored_dir) {
    for (const std::string& name : SortedNames(host_dir)) {
        std::string host = host_dir + "/" + name;
        std::string stored = stored_dir + StoredNameOf(name);
        struct stat st;
        if (::lstat(host.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            ctx_.Say(MsgSkippedLinkOnDisk(stored));
            continue;
        }
        if (S_ISDIR(st.st_mode))
            Add(host, stored + "/", st);
        else if (S_ISREG(st.st_mode))
            Add(host, stored, st);
    }
}

bool Scan::Matches(const std::string& host_dir, const std::string& pattern, const std::string& prefix) {
    bool any = false;
    for (const std::string& name : SortedNames(host_dir)) {
        std::string cp932 = StoredNameOf(name);
        if (!WildcardMatch(pattern, cp932)) continue;
        std::string host = host_dir + "/" + name;
        struct stat st;
        if (::lstat(host.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            Add(host, prefix + cp932, st);
            any = true;
        } else if (S_ISDIR(st.st_mode) && ctx_.cl.sw.recurse) {
            Add(host, prefix + cp932 + "/", st);
            any = true;
        }
    }
    return any;
}

// The stored form of the directories in front of a name on the line, each
// under its name on disk: the line may reach a directory by another spelling
// (a DOS short alias, another letter case).
std::string Scan::StoredPrefix(const std::string& given_raw) const {
    std::string given = ForwardSlashes(given_raw), out;
    size_t end = given.find_last_of('/');
    if (end == std::string::npos) return "";
    size_t pos = given.size() >= 2 && given[1] == ':' ? 2 : 0;
    while (pos < end) {
        size_t slash = given.find('/', pos);
        std::string comp = given.substr(pos, slash - pos), host;
        pos = slash + 1;
        if (comp.empty() || comp == "." || comp == "..") continue;
        struct stat st;
        if (ctx_.host.ToHostPath(ctx_.cl.base_dir + given_raw.substr(0, slash), &host) &&
            ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            while (host.size() > 1 && host.back() == '/') host.pop_back();
            comp = StoredNameOf(LastPart(host));
        }
        out += comp + "/";
    }
    return out;
}

void Scan::Name(const std::string& given_raw) {
    std::string given = ForwardSlashes(given_raw);
    bool has_base = !ctx_.cl.base_dir.empty();
    std::string full = has_base ? ctx_.cl.base_dir + given_raw : given_raw;
    std::string host;
    if (!ctx_.HostPath(full, &host)) return;
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    if (!given.empty() && given.back() == '/') given.pop_back();
    // What is stored in front of the file's own name.
    std::string prefix = (has_base || ctx_.cl.sw.keep_paths) ? StoredPrefix(given_raw) : "";
    std::string last = LastPart(given);
    if (HasWildcard(last)) {
        std::string host_dir = DirPart(host);
        if (host_dir.size() > 1) host_dir.pop_back();
        if (!Matches(host_dir.empty() ? "." : host_dir, last, prefix)) {
            ctx_.Say(MsgFileNotFound(given_raw));
            ctx_.Note(kResultNotFound);
        }
        return;
    }
    struct stat st;
    if (::stat(host.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        ctx_.Say(MsgFileNotFound(given_raw));
        ctx_.Note(kResultNotFound);
        return;
    }
    std::string own = StoredNameOf(LastPart(host));
    if (S_ISDIR(st.st_mode) && (own.empty() || own == "." || own == "..")) {
        Walk(host, prefix);  // "." or "..": the directory's contents, without its own entry
        return;
    }
    Add(host, prefix + own + (S_ISDIR(st.st_mode) ? "/" : ""), st);
}

}  // namespace

std::vector<FileToAdd> CollectFiles(CommandContext& ctx, const struct stat* archive_st) {
    Scan scan(ctx, archive_st);
    for (const std::string& name : ctx.cl.names) scan.Name(name);
    return scan.Take();
}

}  // namespace lha
