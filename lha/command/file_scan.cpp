#include "file_scan.h"

#include "cp932_text.h"
#include "host_names.h"
#include "messages.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <set>
#include <string_view>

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

}  // namespace

// What one name on the line picks: one file or directory (and with a
// directory its contents), or the contents of a directory, or the matches of
// a wildcard in one directory. `stored` is the stored name of what it picks,
// or what the stored names of its files begin with.
struct FileScan::Reach {
    enum Kind { kOne, kContents, kWildcard } kind = kOne;
    std::string host;  // the file or directory; for a wildcard, its directory
    std::string stored;
    std::string utf8;  // `stored` in UTF-8 when it needs it, else ""
    std::string pattern;
    struct stat st {};
    bool Subtree() const { return kind != kOne || S_ISDIR(st.st_mode); }
};

// A directory being read: its names sorted, in one block, and which of them
// come next.
struct FileScan::Level {
    std::string host_dir;
    std::string stored_dir;  // "" or ends in '/'
    std::string utf8_dir;    // stored_dir in UTF-8 when it needs it, else ""
    std::string pattern;     // a wildcard level picks the names that match
    std::string given_raw;   // the wildcard as given, to say when it picks nothing
    bool any = false;
    std::string names;  // each name followed by a NUL
    std::vector<uint32_t> starts;
    size_t next = 0;
    // Names whose stored form (code page 932) another name here may share;
    // the stored forms of those handed out so far. Only these are kept.
    std::vector<bool> may_clash;
    std::set<std::string> clashing;

    const char* Name(size_t i) const { return names.data() + starts[i]; }
    void Read();
};

void FileScan::Level::Read() {
    DIR* d = ::opendir(host_dir.c_str());
    if (!d) return;
    while (dirent* de = ::readdir(d)) {
        if (!std::strcmp(de->d_name, ".") || !std::strcmp(de->d_name, "..")) continue;
        starts.push_back(static_cast<uint32_t>(names.size()));
        names.append(de->d_name);
        names.push_back('\0');
    }
    ::closedir(d);
    std::sort(starts.begin(), starts.end(),
              [this](uint32_t a, uint32_t b) { return std::strcmp(names.data() + a, names.data() + b) < 0; });
    // Distinct host names can share a stored form when characters have no
    // code page 932 form: find the few that may, by a hash of the form.
    std::vector<std::pair<size_t, uint32_t>> forms;
    forms.reserve(starts.size());
    for (uint32_t i = 0; i < starts.size(); ++i)
        forms.emplace_back(std::hash<std::string>()(StoredNameOf(Name(i))), i);
    std::sort(forms.begin(), forms.end());
    may_clash.assign(starts.size(), false);
    for (size_t i = 1; i < forms.size(); ++i)
        if (forms[i].first == forms[i - 1].first)
            may_clash[forms[i].second] = may_clash[forms[i - 1].second] = true;
}

void FileList::Add(const FileToAdd& f) {
    Item item;
    item.host = names_.size();
    item.host_bytes = static_cast<uint32_t>(f.host_path.size());
    names_ += f.host_path;
    item.stored = names_.size();
    item.utf8 = !f.utf8_stored.empty();
    const std::string& written = WrittenName(f);
    item.stored_bytes = static_cast<uint32_t>(written.size());
    names_ += written;
    item.mtime = f.st.st_mtime;
    item.size = f.st.st_size;
    item.mode = f.st.st_mode;
    items_.push_back(item);
}

FileToAdd FileList::Get(size_t i) const {
    const Item& item = items_[i];
    FileToAdd f;
    f.host_path = names_.substr(item.host, item.host_bytes);
    if (item.utf8) {
        f.utf8_stored = Stored(i);
        f.stored = StoredNameOf(f.utf8_stored);
    } else {
        f.stored = Stored(i);
    }
    f.st.st_mtime = static_cast<time_t>(item.mtime);
    f.st.st_size = static_cast<off_t>(item.size);
    f.st.st_mode = static_cast<mode_t>(item.mode);
    f.is_dir = S_ISDIR(f.st.st_mode);
    return f;
}

FileScan::FileScan(CommandContext& ctx, const struct stat* archive_st, bool quiet)
    : ctx_(ctx), archive_st_(archive_st), quiet_(quiet) {
    MarkOverlaps();
}

FileScan::~FileScan() = default;

// The stored form of the directories in front of a name on the line, each
// under its name on disk: the line may reach a directory by another spelling
// (a DOS short alias, another letter case).
// *utf8: the same in UTF-8 when a directory's name needs it, else "".
std::string FileScan::StoredPrefix(const std::string& given_raw, std::string* utf8) const {
    std::string given = ForwardSlashes(given_raw), out, out_utf8;
    bool needs_utf8 = false;
    utf8->clear();
    size_t end = given.find_last_of('/');
    if (end == std::string::npos) return "";
    size_t pos = given.size() >= 2 && given[1] == ':' ? 2 : 0;
    while (pos < end) {
        size_t slash = given.find('/', pos);
        std::string comp = given.substr(pos, slash - pos), host;
        pos = slash + 1;
        if (comp.empty() || comp == "." || comp == "..") continue;
        struct stat st;
        std::string comp_utf8 = HostNameOf(comp);
        if (ctx_.host.ToHostPath(ctx_.cl.base_dir + given_raw.substr(0, slash), &host) &&
            ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            while (host.size() > 1 && host.back() == '/') host.pop_back();
            comp_utf8 = LastPart(host);
            comp = StoredNameOf(comp_utf8);
            needs_utf8 = needs_utf8 || NeedsUtf8Name(comp_utf8);
        }
        out += comp + "/";
        out_utf8 += comp_utf8 + "/";
    }
    if (needs_utf8) *utf8 = out_utf8;
    return out;
}

// What a name on the line picks; says why when it picks nothing (unless quiet).
bool FileScan::Resolve(const std::string& given_raw, bool quiet, Reach* r) {
    auto fail = [&](const std::string& message) {
        if (quiet) return false;
        Say(message);
        Note(kResultNotFound);
        return false;
    };
    std::string given = ForwardSlashes(given_raw);
    bool has_base = !ctx_.cl.base_dir.empty();
    std::string full = has_base ? ctx_.cl.base_dir + given_raw : given_raw;
    std::string host;
    if (!ctx_.host.ToHostPath(full, &host)) return fail(MsgBadPath(full));
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    if (!given.empty() && given.back() == '/') given.pop_back();
    // What is stored in front of the file's own name.
    std::string prefix_utf8;
    std::string prefix = (has_base || ctx_.cl.sw.keep_paths) ? StoredPrefix(given_raw, &prefix_utf8) : "";
    std::string last = LastPart(given);
    if (HasWildcard(last)) {
        std::string host_dir = DirPart(host);
        if (host_dir.size() > 1) host_dir.pop_back();
        r->kind = Reach::kWildcard;
        r->host = host_dir.empty() ? "." : host_dir;
        r->stored = prefix;
        r->utf8 = prefix_utf8;
        r->pattern = last;
        return true;
    }
    if (::stat(host.c_str(), &r->st) != 0 || !(S_ISREG(r->st.st_mode) || S_ISDIR(r->st.st_mode)))
        return fail(MsgFileNotFound(given_raw));
    const std::string own_utf8 = LastPart(host);
    std::string own = StoredNameOf(own_utf8);
    r->host = host;
    if (S_ISDIR(r->st.st_mode) && (own.empty() || own == "." || own == "..")) {
        r->kind = Reach::kContents;  // "." or "..": the directory's contents, without its own entry
        r->stored = prefix;
        r->utf8 = prefix_utf8;
    } else {
        r->kind = Reach::kOne;
        const char* dir_end = S_ISDIR(r->st.st_mode) ? "/" : "";
        r->stored = prefix + own + dir_end;
        if (!prefix_utf8.empty() || NeedsUtf8Name(own_utf8))
            r->utf8 = (prefix_utf8.empty() ? HostNameOf(prefix) : prefix_utf8) + own_utf8 + dir_end;
    }
    return true;
}

// Marks the names on the line that may pick a file another name picks too:
// one names the other's stored name, or a directory (or the directory of a
// wildcard) its stored name lies in.
void FileScan::MarkOverlaps() {
    const std::vector<std::string>& names = ctx_.cl.names;
    may_meet_.assign(names.size(), false);
    if (names.size() < 2) return;
    struct Root {
        std::string stored;
        bool subtree;
        size_t name;
    };
    std::vector<Root> roots;
    for (size_t i = 0; i < names.size(); ++i) {
        Reach r;
        if (Resolve(names[i], true, &r)) roots.push_back({r.stored, r.Subtree(), i});
    }
    std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.stored < b.stored; });
    // In sorted order the roots a root lies under are the open ones before it.
    std::vector<const Root*> open;
    for (size_t i = 0; i < roots.size(); ++i) {
        const Root& r = roots[i];
        while (!open.empty() && r.stored.compare(0, open.back()->stored.size(), open.back()->stored) != 0)
            open.pop_back();
        bool meets = !open.empty() || (i > 0 && roots[i - 1].stored == r.stored) ||
                     (i + 1 < roots.size() && roots[i + 1].stored == r.stored);
        if (meets) {
            may_meet_[r.name] = true;
            for (const Root* o : open) may_meet_[o->name] = true;
        }
        if (r.subtree) open.push_back(&r);
    }
}

bool FileScan::Offer(const std::string& host, const std::string& stored, const std::string& utf8_stored,
                     const struct stat& st, std::set<std::string>* clashing, FileToAdd* f) {
    if (IsArchive(st)) {
        Say(MsgSkippedArchiveItself(stored));
        return false;
    }
    const std::string& written = utf8_stored.empty() ? stored : utf8_stored;
    // Names in one directory that still meet in the name they are written
    // under (host names that are not UTF-8): the first is stored, the others
    // are said; a file named twice on the line is handed out once.
    if (clashing && !clashing->insert(written).second) {
        Say(MsgSkippedSameStoredName(stored));
        Note(kResultSkipped);
        return false;
    }
    if (track_ && !handed_out_.insert(written).second) return false;
    f->host_path = host;
    f->stored = stored;
    f->utf8_stored = utf8_stored;
    f->is_dir = S_ISDIR(st.st_mode);
    f->st = st;
    if (f->is_dir) Enter(host, stored, utf8_stored, "", "");
    return true;
}

void FileScan::Enter(const std::string& host_dir, const std::string& stored_dir, const std::string& utf8_dir,
                     const std::string& pattern, const std::string& given_raw) {
    auto level = std::make_unique<Level>();
    level->host_dir = host_dir;
    level->stored_dir = stored_dir;
    level->utf8_dir = utf8_dir;
    level->pattern = pattern;
    level->given_raw = given_raw;
    level->Read();
    levels_.push_back(std::move(level));
}

// Takes the level's next name; true when it is handed out as *f.
bool FileScan::Step(Level& level, FileToAdd* f) {
    const size_t i = level.next++;
    const std::string name = level.Name(i);
    const std::string cp932 = StoredNameOf(name);
    const bool wildcard = !level.pattern.empty();
    if (wildcard && !WildcardMatch(level.pattern, cp932)) return false;
    const std::string host = level.host_dir + "/" + name;
    const std::string stored = level.stored_dir + cp932;
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0) return false;
    std::string as;  // the stored name it is offered under
    std::string as_utf8;
    if (!level.utf8_dir.empty() || NeedsUtf8Name(name))
        as_utf8 = (level.utf8_dir.empty() ? HostNameOf(level.stored_dir) : level.utf8_dir) + name;
    if (S_ISREG(st.st_mode)) {
        as = stored;
    } else if (S_ISDIR(st.st_mode) && (!wildcard || ctx_.cl.sw.recurse)) {
        as = stored + "/";
        if (!as_utf8.empty()) as_utf8 += "/";
    } else {
        if (S_ISLNK(st.st_mode) && !wildcard) Say(MsgSkippedLinkOnDisk(stored));
        return false;
    }
    if (wildcard) level.any = true;
    return Offer(host, as, as_utf8, st, level.may_clash[i] ? &level.clashing : nullptr, f);
}

bool FileScan::StartName(const std::string& given_raw, FileToAdd* f) {
    Reach r;
    if (!Resolve(given_raw, false, &r)) return false;
    if (r.kind == Reach::kOne) return Offer(r.host, r.stored, r.utf8, r.st, nullptr, f);
    Enter(r.host, r.stored, r.utf8, r.kind == Reach::kWildcard ? r.pattern : "", given_raw);
    return false;
}

bool FileScan::Next(FileToAdd* f) {
    for (;;) {
        if (!levels_.empty()) {
            Level& level = *levels_.back();
            if (level.next < level.starts.size()) {
                if (Step(level, f)) return true;
                continue;
            }
            if (!level.pattern.empty() && !level.any) {
                Say(MsgFileNotFound(level.given_raw));
                Note(kResultNotFound);
            }
            levels_.pop_back();
            continue;
        }
        if (next_name_ == ctx_.cl.names.size()) return false;
        track_ = may_meet_[next_name_];
        if (StartName(ctx_.cl.names[next_name_++], f)) return true;
    }
}

}  // namespace lha
