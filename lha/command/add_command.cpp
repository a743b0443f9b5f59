// a add, u update, m move. The new archive holds the old entries in their
// order, each replaced in place by the file of the same name when one is
// added (of the same name but for letter case, when the entry comes from a
// system that ignores case), and the new files after them. a and m replace
// always; u only when the file is newer than the entry (-c: without comparing
// dates). m removes the files it stored once the new archive is in place.
#include "../archive/archive_writer.h"
#include "../archive/compress_pool.h"
#include "../archive/extractor.h"
#include "../archive/file_io.h"
#include "../archive/local_time.h"
#include "../archive/name_encoding.h"
#include "../archive/temp_name.h"
#include "command_context.h"
#include "cp932_text.h"
#include "file_scan.h"
#include "messages.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>
#include <unordered_set>

namespace lha {

namespace {

constexpr size_t kNoTicket = ~size_t{0};
// Entries looked at ahead of the one being written, for the workers.
constexpr size_t kMaxAhead = 512;

// One entry of the new archive: an old item copied, or a file added.
struct Step {
    const ArchiveItem* old = nullptr;
    FileToAdd file;
    size_t ticket = kNoTicket;  // the pool's, when the workers compress the file
};

Entry EntryFor(const FileToAdd& f, const Switches& sw) {
    Entry e;
    e.path = f.stored;
    e.level = sw.header_level;
    std::memcpy(e.method, f.is_dir ? "-lhd-" : sw.method.c_str(), 6);
    e.unix_time = f.st.st_mtime;
    e.has_unix_time = true;
    e.dos_time = UnixToLocalDos(f.st.st_mtime);
    e.is_dir = f.is_dir;
    e.attr = f.is_dir ? 0x10 : 0x20;
    if (sw.attributes) {
        if (!(f.st.st_mode & S_IWUSR)) e.attr |= 0x01;
        e.has_unix_mode = true;
        e.unix_mode = static_cast<uint16_t>(f.st.st_mode & 0xFFFF);
    }
    e.os_id = 'M';
    return e;
}

// u: is the file newer than the entry? MS-DOS stamps keep even seconds only.
bool FileIsNewer(const FileToAdd& f, const Entry& e) {
    int64_t slack = e.has_unix_time ? 0 : 1;
    return f.st.st_mtime > EntryUnixTime(e) + slack;
}

// Adds one file, compressed here; says so (the caller takes it back when the
// archive is not put in place).
Status AddOne(CommandContext& ctx, ArchiveWriter& writer, const FileToAdd& f, ChunkRunner* runner) {
    Entry e = EntryFor(f, ctx.cl.sw);
    if (f.is_dir) return writer.AddHeaderOnly(e);
    if (!ctx.cl.sw.no_progress) ctx.host.ProgressItem(f.stored, static_cast<uint64_t>(f.st.st_size));
    FdCloser in(Io().OpenRead(f.host_path));
    if (in.get() < 0) return IoStatus(errno);
    LHA_TRY(writer.AddFile(in.get(), &e, runner));
    ctx.Say(MsgAdded(f.stored, e.method));
    return Status::Ok;
}

// A file the pool has compressed (or is compressing): written in its turn.
Status AddQueued(CommandContext& ctx, ArchiveWriter& writer, CompressPool& pool, const Step& step) {
    const FileToAdd& f = step.file;
    if (!ctx.cl.sw.no_progress) ctx.host.ProgressItem(f.stored, static_cast<uint64_t>(f.st.st_size));
    PackedFile packed = pool.Take(step.ticket);
    LHA_TRY(packed.status);
    LHA_TRY(writer.AddPacked(packed.entry, packed.data));
    ctx.Say(MsgAdded(f.stored, packed.entry.method));
    return Status::Ok;
}

// Systems whose file names ignore letter case: those that write code page
// 932 names, and Amiga, Atari, Macintosh, CP/M.
bool CaseInsensitiveOs(uint8_t os_id) {
    return Cp932System(os_id) || os_id == 'A' || os_id == 'a' || os_id == 'm' || os_id == 'C';
}

// The names of the old entries, to keep of a scan only the files that may
// replace one of them.
class OldNames {
public:
    explicit OldNames(const std::vector<ArchiveItem>& items) {
        for (const ArchiveItem& item : items) {
            exact_.insert(item.entry.path);
            if (CaseInsensitiveOs(item.entry.os_id)) folded_.insert(FoldUpper(item.entry.path));
        }
    }
    bool MayReplace(const FileToAdd& f) const {
        return exact_.count(f.stored) || (!folded_.empty() && folded_.count(FoldUpper(f.stored)));
    }

private:
    std::unordered_set<std::string> exact_, folded_;
};

// For each old entry, the file that replaces it, or nullptr. A file replaces
// the entry of exactly its name; else, when the entry comes from a system
// that ignores case, the one entry that differs from it only in case. Each
// file replaces one entry at most.
std::vector<const FileToAdd*> MatchOldEntries(const std::vector<ArchiveItem>& items,
                                              const std::vector<FileToAdd>& files) {
    std::vector<const FileToAdd*> match(items.size(), nullptr);
    std::map<std::string, const FileToAdd*> exact;
    std::multimap<std::string, const FileToAdd*> folded;
    for (const FileToAdd& f : files) {
        exact[f.stored] = &f;
        folded.emplace(FoldUpper(f.stored), &f);
    }
    std::map<const FileToAdd*, bool> taken;
    for (size_t i = 0; i < items.size(); ++i) {
        auto it = exact.find(items[i].entry.path);
        if (it != exact.end() && !taken[it->second]) match[i] = it->second, taken[it->second] = true;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (match[i] || !CaseInsensitiveOs(items[i].entry.os_id)) continue;
        auto range = folded.equal_range(FoldUpper(items[i].entry.path));
        for (auto it = range.first; it != range.second; ++it) {
            if (taken[it->second]) continue;
            match[i] = it->second;
            taken[it->second] = true;
            break;
        }
    }
    return match;
}

// The files m stored, removed once the new archive is in place: each a kind
// byte, its host path and its stored name, NUL-terminated, one after another.
class StoredSources {
public:
    void Keep(const FileToAdd& f) {
        records_ += f.is_dir ? 'd' : 'f';
        records_ += f.host_path;
        records_ += '\0';
        records_ += f.stored;
        records_ += '\0';
    }
    // Files first, then directories deepest first (only when empty).
    void Remove(CommandContext& ctx) const {
        std::vector<size_t> dirs;
        for (size_t at = 0; at < records_.size();) {
            const char* host = records_.c_str() + at + 1;
            const char* stored = host + std::strlen(host) + 1;
            if (records_[at] == 'd')
                dirs.push_back(at);
            else if (::unlink(host) != 0)
                ctx.Say(MsgSourceNotRemoved(stored));
            at = static_cast<size_t>(stored - records_.c_str()) + std::strlen(stored) + 1;
        }
        for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) ::rmdir(records_.c_str() + *it + 1);
    }

private:
    std::string records_;
};

}  // namespace

// The files are scanned while the archive is written: nothing is kept per
// file added but its line of output. When the archive has entries, a first
// scan finds the files that replace them (only those are kept) and a second,
// silent one hands out the rest in their order.
void AddCommand(CommandContext& ctx) {
    ArchiveReader reader;
    Status s = OpenArchiveFile(ctx, reader);
    bool exists = s != Status::NotFound;
    if (exists) {
        if (s == Status::Ok) s = reader.ReadEntries();
        if (s != Status::Ok) {
            ctx.Say(ArchiveProblem(ctx, reader, s));
            ctx.Say(MsgArchiveUnchanged(ctx.cl.archive));
            ctx.Note(ResultOf(s));
            return;
        }
    }
    struct stat archive_st {};
    bool have_st = exists && Io().Stat(reader.fd(), &archive_st);
    const struct stat* self = have_st ? &archive_st : nullptr;
    const std::vector<ArchiveItem>& items = reader.items();

    // Plan the new archive. What is said meanwhile is held, to come before
    // the lines of the files added: the scan's messages, then those about
    // files not newer, then failures.
    FileScan scan(ctx, self);
    std::unique_ptr<FileScan> rescan;
    std::string not_newer;
    std::vector<FileToAdd> replacing;         // files of an old entry's name
    std::vector<const FileToAdd*> match;      // per old entry: the file that replaces it
    std::unordered_set<std::string> matched;  // their stored names: not added again after the old entries
    FileToAdd first;
    bool have_first = false, any = false, changes = false;
    if (items.empty()) {
        have_first = any = changes = scan.Next(&first);
    } else {
        OldNames old(items);
        size_t count = 0;
        for (FileToAdd f; scan.Next(&f); ++count)
            if (old.MayReplace(f)) replacing.push_back(std::move(f));
        any = count > 0;
        match = MatchOldEntries(items, replacing);
        for (size_t i = 0; i < items.size(); ++i) {
            const FileToAdd* f = match[i];
            if (!f) continue;
            matched.insert(f->stored);
            bool replace =
                ctx.cl.command != 'u' || ctx.cl.sw.no_date_check || FileIsNewer(*f, items[i].entry);
            if (f->is_dir) replace = false;  // a directory entry stays as it is
            if (replace) {
                changes = true;
            } else {
                match[i] = nullptr;
                if (!f->is_dir) not_newer += MsgNotNewer(f->stored);
            }
        }
        if (count > matched.size()) changes = true;
        rescan = std::make_unique<FileScan>(ctx, self, true);
    }
    if (!any || !changes) {
        ctx.Say(scan.TakeSaid() + not_newer);
        if (!any && ctx.result == kResultOk) ctx.Note(kResultSkipped);
        ctx.Say(MsgArchiveUnchanged(ctx.cl.archive));
        return;
    }
    // The entries in their order: the old ones (each maybe replaced), then
    // the new files.
    size_t next_item = 0;
    auto pull = [&](Step* step) {
        if (next_item < items.size()) {
            const size_t i = next_item++;
            if (match[i])
                step->file = *match[i];
            else
                step->old = &items[i];
            return true;
        }
        if (have_first) {
            have_first = false;
            step->file = std::move(first);
            return true;
        }
        FileScan& source = rescan ? *rescan : scan;
        while (source.Next(&step->file))
            if (!matched.count(step->file.stored)) return true;
        return false;
    };

    ArchiveWriter writer;
    mode_t mode = exists ? reader.file_mode() : (0666 & ~ProcessUmask());
    ctx.archive_existed = exists;
    s = writer.Begin(ctx.archive_host, ctx.WorkDirHost(), mode);
    // With several threads, the files ahead are compressed on workers while
    // this thread writes the entries in order; a file too large to hold in
    // memory is compressed here, streamed.
    CompressPool pool(EngineThreads());
    std::deque<Step> ahead;
    size_t submitted = 0;  // the steps of `ahead` the pool has had its chance at
    bool more = true;
    auto queue_ahead = [&] {
        for (;;) {
            for (; submitted < ahead.size(); ++submitted) {
                Step& step = ahead[submitted];
                if (step.old || step.file.is_dir) continue;
                const uint64_t size = static_cast<uint64_t>(step.file.st.st_size);
                if (size > CompressPool::kMaxFileBytes) continue;
                if (!pool.Accepts(size)) return;
                step.ticket = pool.Submit(step.file.host_path, EntryFor(step.file, ctx.cl.sw), size);
            }
            if (!more || ahead.size() >= kMaxAhead) return;
            Step step;
            more = pull(&step);
            if (more) ahead.push_back(std::move(step));
        }
    };
    const uint32_t added_at = ctx.out.Length();
    const bool overflowed = ctx.out.Overflowed();
    StoredSources stored;
    std::string failures;
    bool told = false;
    while (s == Status::Ok) {
        queue_ahead();
        if (ahead.empty()) break;
        Step step = std::move(ahead.front());
        ahead.pop_front();
        if (submitted > 0) --submitted;
        if (step.old) {
            s = writer.CopyItem(reader, *step.old);
            continue;
        }
        s = step.ticket == kNoTicket ? AddOne(ctx, writer, step.file, pool.StreamRunner())
                                     : AddQueued(ctx, writer, pool, step);
        if (s == Status::Ok) {
            if (ctx.cl.command == 'm') stored.Keep(step.file);
        } else if (writer.WriteFailure() == Status::Ok) {
            // The file, not the new archive, failed.
            failures += ResultOf(s) == kResultIo ? MsgFileUnreadable(step.file.stored, s)
                                                 : MsgEntryFailed(step.file.stored, s);
            told = true;
        }
    }
    const std::string said = scan.TakeSaid() + not_newer + failures;
    std::string finish_said;
    ctx.held = &finish_said;
    s = FinishArchive(ctx, writer, s, told);
    ctx.held = nullptr;
    if (s != Status::Ok) {
        // Nothing was added: the lines that said so go.
        ctx.out.Rewind(added_at, overflowed);
        ctx.Say(said + finish_said);
        ctx.Note(ResultOf(s) == kResultDamaged ? kResultDamaged : kResultIo);
        return;
    }
    ctx.out.Insert(added_at, said);
    if (ctx.cl.command == 'm') stored.Remove(ctx);
}

}  // namespace lha
