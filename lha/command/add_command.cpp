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
#include <map>
#include <unistd.h>

namespace lha {

namespace {

// One entry of the new archive: an old item copied, or a file added.
struct Planned {
    const ArchiveItem* old = nullptr;
    const FileToAdd* file = nullptr;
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

// Adds one file; what it says once the archive is in place goes to *added.
Status AddOne(CommandContext& ctx, ArchiveWriter& writer, const FileToAdd& f, std::string* added) {
    Entry e = EntryFor(f, ctx.cl.sw);
    if (f.is_dir) return writer.AddHeaderOnly(e);
    if (!ctx.cl.sw.no_progress) ctx.host.ProgressItem(f.stored, static_cast<uint64_t>(f.st.st_size));
    FdCloser in(Io().OpenRead(f.host_path));
    if (in.get() < 0) return IoStatus(errno);
    LHA_TRY(writer.AddFile(in.get(), &e));
    *added += MsgAdded(f.stored, e.method);
    return Status::Ok;
}

constexpr size_t kNoTicket = ~size_t{0};

// A file the pool has compressed (or is compressing): written in its turn.
Status AddQueued(CommandContext& ctx, ArchiveWriter& writer, CompressPool& pool, size_t ticket,
                 const FileToAdd& f, std::string* added) {
    if (!ctx.cl.sw.no_progress) ctx.host.ProgressItem(f.stored, static_cast<uint64_t>(f.st.st_size));
    PackedFile packed = pool.Take(ticket);
    LHA_TRY(packed.status);
    LHA_TRY(writer.AddPacked(packed.entry, packed.data));
    *added += MsgAdded(f.stored, packed.entry.method);
    return Status::Ok;
}

// Systems whose file names ignore letter case: those that write code page
// 932 names, and Amiga, Atari, Macintosh, CP/M.
bool CaseInsensitiveOs(uint8_t os_id) {
    return Cp932System(os_id) || os_id == 'A' || os_id == 'a' || os_id == 'm' || os_id == 'C';
}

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

void RemoveSources(CommandContext& ctx, const std::vector<const FileToAdd*>& stored) {
    // Files first, then directories deepest first (only when empty).
    for (const FileToAdd* f : stored)
        if (!f->is_dir && ::unlink(f->host_path.c_str()) != 0) ctx.Say(MsgSourceNotRemoved(f->stored));
    for (auto it = stored.rbegin(); it != stored.rend(); ++it)
        if ((*it)->is_dir) ::rmdir((*it)->host_path.c_str());
}

}  // namespace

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
    std::vector<FileToAdd> files = CollectFiles(ctx, have_st ? &archive_st : nullptr);
    if (files.empty()) {
        if (ctx.result == kResultOk) ctx.Note(kResultSkipped);
        ctx.Say(MsgArchiveUnchanged(ctx.cl.archive));
        return;
    }

    // Plan the new archive.
    std::vector<const FileToAdd*> match = MatchOldEntries(reader.items(), files);
    std::map<const FileToAdd*, bool> placed;
    std::vector<Planned> plan;
    bool changes = false;
    for (size_t i = 0; i < reader.items().size(); ++i) {
        const ArchiveItem& item = reader.items()[i];
        const FileToAdd* f = match[i];
        if (!f) {
            plan.push_back({&item, nullptr});
            continue;
        }
        placed[f] = true;
        bool replace = ctx.cl.command != 'u' || ctx.cl.sw.no_date_check || FileIsNewer(*f, item.entry);
        if (f->is_dir) replace = false;  // a directory entry stays as it is
        if (replace) {
            plan.push_back({nullptr, f});
            changes = true;
        } else {
            plan.push_back({&item, nullptr});
            if (!f->is_dir) ctx.Say(MsgNotNewer(f->stored));
        }
    }
    for (const FileToAdd& f : files) {
        if (placed.count(&f)) continue;
        plan.push_back({nullptr, &f});
        changes = true;
    }
    if (!changes) {
        ctx.Say(MsgArchiveUnchanged(ctx.cl.archive));
        return;
    }

    ArchiveWriter writer;
    mode_t mode = exists ? reader.file_mode() : (0666 & ~ProcessUmask());
    ctx.archive_existed = exists;
    s = writer.Begin(ctx.archive_host, ctx.WorkDirHost(), mode);
    // With several threads, the files ahead are compressed on workers while
    // this thread writes the entries in order; a file too large to hold in
    // memory is compressed here, streamed.
    CompressPool pool(EngineThreads());
    std::vector<size_t> ticket(plan.size(), kNoTicket);
    size_t ahead = 0;
    auto queue_ahead = [&] {
        for (; ahead < plan.size(); ++ahead) {
            const FileToAdd* f = plan[ahead].file;
            if (f == nullptr || f->is_dir) continue;
            const uint64_t size = static_cast<uint64_t>(f->st.st_size);
            if (size > CompressPool::kMaxFileBytes) continue;
            if (!pool.Accepts(size)) break;
            ticket[ahead] = pool.Submit(f->host_path, EntryFor(*f, ctx.cl.sw), size);
        }
    };
    std::vector<const FileToAdd*> stored;
    bool told = false;
    std::string added;
    for (size_t i = 0; i < plan.size() && s == Status::Ok; ++i) {
        const Planned& p = plan[i];
        queue_ahead();
        if (p.old) {
            s = writer.CopyItem(reader, *p.old);
            continue;
        }
        s = ticket[i] == kNoTicket ? AddOne(ctx, writer, *p.file, &added)
                                   : AddQueued(ctx, writer, pool, ticket[i], *p.file, &added);
        if (s == Status::Ok) {
            stored.push_back(p.file);
        } else if (writer.WriteFailure() == Status::Ok) {
            // The file, not the new archive, failed.
            ctx.Say(ResultOf(s) == kResultIo ? MsgFileUnreadable(p.file->stored, s)
                                             : MsgEntryFailed(p.file->stored, s));
            told = true;
        }
    }
    s = FinishArchive(ctx, writer, s, told);
    if (s != Status::Ok) {
        ctx.Note(ResultOf(s) == kResultDamaged ? kResultDamaged : kResultIo);
        return;
    }
    ctx.Say(added);
    if (ctx.cl.command == 'm') RemoveSources(ctx, stored);
}

}  // namespace lha
