// a add, u update, m move. The new archive holds the old entries in their
// order, each replaced in place by the file of the same name when one is
// added, and the new files after them. a and m replace always; u only when
// the file is newer than the entry (-c: without comparing dates). m removes
// the files it stored once the new archive is in place.
#include "../archive/archive_writer.h"
#include "../archive/compress_pool.h"
#include "../archive/extractor.h"
#include "../archive/file_io.h"
#include "../archive/local_time.h"
#include "../archive/temp_name.h"
#include "command_context.h"
#include "cp932_text.h"
#include "file_scan.h"
#include "messages.h"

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

Status AddOne(CommandContext& ctx, ArchiveWriter& writer, const FileToAdd& f) {
    Entry e = EntryFor(f, ctx.cl.sw);
    if (f.is_dir) return writer.AddHeaderOnly(e);
    if (!ctx.cl.sw.no_progress) ctx.host.ProgressItem(f.stored, static_cast<uint64_t>(f.st.st_size));
    FdCloser in(Io().OpenRead(f.host_path));
    if (in.get() < 0) return Status::Io;
    LHA_TRY(writer.AddFile(in.get(), &e));
    ctx.Say(MsgAdded(f.stored, e.method));
    return Status::Ok;
}

constexpr size_t kNoTicket = ~size_t{0};

// A file the pool has compressed (or is compressing): written in its turn.
Status AddQueued(CommandContext& ctx, ArchiveWriter& writer, CompressPool& pool, size_t ticket,
                 const FileToAdd& f) {
    if (!ctx.cl.sw.no_progress) ctx.host.ProgressItem(f.stored, static_cast<uint64_t>(f.st.st_size));
    PackedFile packed = pool.Take(ticket);
    LHA_TRY(packed.status);
    LHA_TRY(writer.AddPacked(packed.entry, packed.data));
    ctx.Say(MsgAdded(f.stored, packed.entry.method));
    return Status::Ok;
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
    Status s = reader.Open(ctx.archive_host);
    bool exists = s != Status::NotFound;
    if (exists) {
        if (s == Status::Ok) s = reader.ReadEntries();
        if (s != Status::Ok) {
            ctx.Say(MsgArchiveDamaged(ctx.cl.archive, s));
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
    std::map<std::string, const FileToAdd*> by_name;
    for (const FileToAdd& f : files) by_name[FoldUpper(f.stored)] = &f;
    std::map<const FileToAdd*, bool> placed;
    std::vector<Planned> plan;
    bool changes = false;
    for (const ArchiveItem& item : reader.items()) {
        auto it = by_name.find(FoldUpper(item.entry.path));
        if (it == by_name.end()) {
            plan.push_back({&item, nullptr});
            continue;
        }
        placed[it->second] = true;
        bool replace =
            ctx.cl.command != 'u' || ctx.cl.sw.no_date_check || FileIsNewer(*it->second, item.entry);
        if (it->second->is_dir) replace = false;  // a directory entry stays as it is
        if (replace) {
            plan.push_back({nullptr, it->second});
            changes = true;
        } else {
            plan.push_back({&item, nullptr});
            if (!it->second->is_dir) ctx.Say(MsgNotNewer(it->second->stored));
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
    for (size_t i = 0; i < plan.size() && s == Status::Ok; ++i) {
        const Planned& p = plan[i];
        queue_ahead();
        if (p.old) {
            s = writer.CopyItem(reader, *p.old);
            continue;
        }
        s = ticket[i] == kNoTicket ? AddOne(ctx, writer, *p.file)
                                   : AddQueued(ctx, writer, pool, ticket[i], *p.file);
        if (s == Status::Ok)
            stored.push_back(p.file);
        else
            ctx.Say(MsgFileUnreadable(p.file->stored));
    }
    s = FinishArchive(ctx, writer, s);
    if (s != Status::Ok) {
        ctx.Note(ResultOf(s) == kResultDamaged ? kResultDamaged : kResultIo);
        return;
    }
    if (ctx.cl.command == 'm') RemoveSources(ctx, stored);
}

}  // namespace lha
