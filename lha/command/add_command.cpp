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
#include "old_entries.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <unistd.h>
#include <string_view>
#include <utility>

namespace lha {

namespace {

constexpr size_t kNoTicket = ~size_t{0};
// Entries looked at ahead of the one being written, for the workers.
constexpr size_t kMaxAhead = 512;

// One entry of the new archive: an old item copied, or a file added.
struct Step {
    const OldEntry* old = nullptr;
    FileToAdd file;
    size_t ticket = kNoTicket;  // the pool's, when the workers compress the file
};

Entry EntryFor(const FileToAdd& f, const Switches& sw) {
    Entry e;
    e.path = WrittenName(f);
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
    // A name in UTF-8 is marked as written on Unix, where names are UTF-8:
    // readers take it as UTF-8 then; the others keep their MS-DOS marking.
    e.os_id = f.utf8_stored.empty() ? 'M' : 'U';
    return e;
}

// u: is the file newer than the entry? MS-DOS stamps keep even seconds only.
bool FileIsNewer(const FileToAdd& f, const OldEntry& e) {
    int64_t slack = e.has_unix_time ? 0 : 1;
    return f.st.st_mtime > e.unix_time + slack;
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
    LHA_TRY(writer.AddPieces(&packed.entry, *packed.pieces));
    ctx.Say(MsgAdded(f.stored, packed.entry.method));
    return Status::Ok;
}

// Systems whose file names ignore letter case: those that write code page
// 932 names, and Amiga, Atari, Macintosh, CP/M.
bool CaseInsensitiveOs(uint8_t os_id) {
    return Cp932System(os_id) || os_id == 'A' || os_id == 'a' || os_id == 'm' || os_id == 'C';
}

size_t HashOf(std::string_view name) {
    return std::hash<std::string_view>()(name);
}

// The names of the old entries, by hash: keeps of a scan the files that may
// replace one of them (a file whose hash only happens to meet is matched
// against the names themselves later).
class OldNames {
public:
    explicit OldNames(const OldEntries& old) {
        for (size_t i = 0; i < old.size(); ++i) {
            exact_.push_back(HashOf(old.Path(i)));
            if (CaseInsensitiveOs(old[i].os_id))
                folded_.push_back(HashOf(FoldUpper(std::string(old.Path(i)))));
        }
        std::sort(exact_.begin(), exact_.end());
        std::sort(folded_.begin(), folded_.end());
    }
    bool MayReplace(const FileToAdd& f) const {
        const std::string& name = WrittenName(f);
        return std::binary_search(exact_.begin(), exact_.end(), HashOf(name)) ||
               (!folded_.empty() &&
                std::binary_search(folded_.begin(), folded_.end(), HashOf(FoldUpper(name))));
    }

private:
    std::vector<size_t> exact_, folded_;
};

constexpr uint32_t kNoFile = ~uint32_t{0};

// Which file replaces which old entry. A file replaces the entry of exactly
// its name; else, when the entry comes from a system that ignores case, the
// first file (in scan order) that differs from it only in case. Each file
// replaces one entry at most.
class Matches {
public:
    Matches(const OldEntries& old, const FileList& files) : files_(files), taken_(files.size(), false) {
        by_name_.resize(files.size());
        for (uint32_t i = 0; i < by_name_.size(); ++i) by_name_[i] = i;
        std::sort(by_name_.begin(), by_name_.end(),
                  [&](uint32_t a, uint32_t b) { return files.Stored(a) < files.Stored(b); });
        file_of_.assign(old.size(), kNoFile);
        for (size_t i = 0; i < old.size(); ++i) {
            uint32_t f = Find(old.Path(i));
            if (f != kNoFile && !taken_[f]) file_of_[i] = f, taken_[f] = true;
        }
        std::vector<std::pair<std::string, uint32_t>> folded;
        for (size_t i = 0; i < old.size(); ++i) {
            if (file_of_[i] != kNoFile || !CaseInsensitiveOs(old[i].os_id)) continue;
            if (folded.empty() && files.size() > 0) {
                for (uint32_t f = 0; f < files.size(); ++f)
                    folded.emplace_back(FoldUpper(std::string(files.Stored(f))), f);
                std::sort(folded.begin(), folded.end());
            }
            const std::string key = FoldUpper(std::string(old.Path(i)));
            for (auto it = std::lower_bound(folded.begin(), folded.end(), std::make_pair(key, uint32_t{0}));
                 it != folded.end() && it->first == key; ++it) {
                if (taken_[it->second]) continue;
                file_of_[i] = it->second;
                taken_[it->second] = true;
                break;
            }
        }
    }
    // The file that replaces old entry i, or kNoFile.
    uint32_t FileOf(size_t i) const { return file_of_[i]; }
    void Keep(size_t i) { file_of_[i] = kNoFile; }  // the entry stays (its file is not added either)
    // Whether a file of this stored name goes to an old entry's place.
    bool Placed(std::string_view stored) const {
        uint32_t f = Find(stored);
        return f != kNoFile && taken_[f];
    }
    size_t placed() const { return static_cast<size_t>(std::count(taken_.begin(), taken_.end(), true)); }

private:
    uint32_t Find(std::string_view stored) const {
        auto it = std::lower_bound(by_name_.begin(), by_name_.end(), stored,
                                   [&](uint32_t f, std::string_view n) { return files_.Stored(f) < n; });
        return it != by_name_.end() && files_.Stored(*it) == stored ? *it : kNoFile;
    }
    const FileList& files_;
    std::vector<uint32_t> by_name_;  // the files, by stored name
    std::vector<bool> taken_;
    std::vector<uint32_t> file_of_;  // per old entry
};

// m removes the files it stored once the new archive is in place: files
// first, then directories deepest first (only when empty).
void RemoveSources(CommandContext& ctx, const FileList& stored) {
    for (size_t i = 0; i < stored.size(); ++i) {
        FileToAdd f = stored.Get(i);
        if (!f.is_dir && ::unlink(f.host_path.c_str()) != 0) ctx.Say(MsgSourceNotRemoved(f.stored));
    }
    for (size_t i = stored.size(); i-- > 0;) {
        FileToAdd f = stored.Get(i);
        if (f.is_dir) ::rmdir(f.host_path.c_str());
    }
}

}  // namespace

// The files are scanned while the archive is written: nothing is kept per
// file added but its line of output. When the archive has entries, they are
// kept small (OldEntries), a first scan keeps the files that replace them
// (FileList) and a second, silent one hands out the rest in their order.
void AddCommand(CommandContext& ctx) {
    ArchiveReader reader;
    OldEntries old;
    Status s = OpenArchiveFile(ctx, reader);
    bool exists = s != Status::NotFound;
    if (exists) {
        if (s == Status::Ok) s = old.Read(reader);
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

    // Plan the new archive. What is said meanwhile is held, to come before
    // the lines of the files added: the scan's messages, then those about
    // files not newer, then failures.
    FileScan scan(ctx, self);
    std::unique_ptr<FileScan> rescan;
    std::string not_newer;
    FileList replacing;  // files of an old entry's name
    std::unique_ptr<Matches> matches;
    FileToAdd first;
    bool have_first = false, any = false, changes = false;
    if (old.empty()) {
        have_first = any = changes = scan.Next(&first);
    } else {
        OldNames names(old);
        size_t count = 0;
        for (FileToAdd f; scan.Next(&f); ++count)
            if (names.MayReplace(f)) replacing.Add(f);
        any = count > 0;
        matches = std::make_unique<Matches>(old, replacing);
        for (size_t i = 0; i < old.size(); ++i) {
            if (matches->FileOf(i) == kNoFile) continue;
            const FileToAdd f = replacing.Get(matches->FileOf(i));
            bool replace = ctx.cl.command != 'u' || ctx.cl.sw.no_date_check || FileIsNewer(f, old[i]);
            if (f.is_dir) replace = false;  // a directory entry stays as it is
            if (replace) {
                changes = true;
            } else {
                matches->Keep(i);
                if (!f.is_dir) not_newer += MsgNotNewer(f.stored);
            }
        }
        if (count > matches->placed()) changes = true;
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
    size_t next_old = 0;
    auto pull = [&](Step* step) {
        if (next_old < old.size()) {
            const size_t i = next_old++;
            if (matches->FileOf(i) != kNoFile)
                step->file = replacing.Get(matches->FileOf(i));
            else
                step->old = &old[i];
            return true;
        }
        if (have_first) {
            have_first = false;
            step->file = std::move(first);
            return true;
        }
        FileScan& source = rescan ? *rescan : scan;
        while (source.Next(&step->file))
            if (!matches || !matches->Placed(WrittenName(step->file))) return true;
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
    FileList stored;
    std::string failures;
    bool told = false;
    while (s == Status::Ok) {
        queue_ahead();
        if (ahead.empty()) break;
        Step step = std::move(ahead.front());
        ahead.pop_front();
        if (submitted > 0) --submitted;
        if (step.old) {
            s = step.old->truncated ? Status::Truncated
                                    : writer.CopyRaw(reader, step.old->header_offset, step.old->bytes);
            continue;
        }
        s = step.ticket == kNoTicket ? AddOne(ctx, writer, step.file, pool.StreamRunner())
                                     : AddQueued(ctx, writer, pool, step);
        if (s == Status::Ok) {
            if (ctx.cl.command == 'm') stored.Add(step.file);
        } else if (writer.WriteFailure() == Status::Ok) {
            // The file, not the new archive, failed.
            failures += ResultOf(s) == kResultIo ? MsgFileUnreadable(step.file.stored, s)
                                                 : MsgEntryFailed(step.file.stored, s);
            told = true;
        }
    }
    pool.Close();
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
    if (ctx.cl.command == 'm') RemoveSources(ctx, stored);
}

}  // namespace lha
