#include "command_context.h"
#include "../archive/archive_writer.h"

#include "messages.h"

namespace lha {

int ResultOf(Status s) {
    switch (s) {
        case Status::Ok:
            return kResultOk;
        case Status::Exists:
            return kResultSkipped;
        case Status::Unsafe:
            return kResultUnsafe;
        case Status::Truncated:
        case Status::BadHeader:
        case Status::BadData:
        case Status::Crc:
        case Status::Unsupported:
            return kResultDamaged;
        case Status::Io:
        case Status::NotAFile:
        case Status::NoSpace:
        case Status::ReadOnly:
        case Status::Denied:
            return kResultIo;
        case Status::NotFound:
            return kResultNotFound;
        case Status::BadCommand:
            return kResultBadCommand;
        case Status::Cancelled:
            return kResultCancelled;
        case Status::NoMemory:
            return kResultNoMemory;
    }
    return kResultIo;
}

bool ReadsArchiveOnly(char command) {
    return command == 'l' || command == 'e' || command == 'x' || command == 't';
}

Status OpenArchiveFile(CommandContext& ctx, ArchiveReader& reader) {
    return reader.Open(ctx.archive_host, ReadsArchiveOnly(ctx.cl.command));
}

std::string ArchiveProblem(CommandContext& ctx, const ArchiveReader& reader, Status s) {
    const std::string& a = ctx.cl.archive;
    switch (s) {
        case Status::NotFound:
            return MsgArchiveNotFound(a);
        case Status::NotAFile:
            return MsgArchiveNotAFile(a, reader.file_type(), ReadsArchiveOnly(ctx.cl.command));
        case Status::Io:
        case Status::NoSpace:
        case Status::ReadOnly:
        case Status::Denied:
            return MsgArchiveUnreadable(a, s);
        default:
            return MsgArchiveDamaged(a, s);
    }
}

Status OpenArchive(CommandContext& ctx, ArchiveReader& reader) {
    Status s = OpenArchiveFile(ctx, reader);
    if (s == Status::Ok) s = reader.ReadEntries();
    if (s != Status::Ok) {
        ctx.Say(ArchiveProblem(ctx, reader, s));
        ctx.Note(ResultOf(s));
    }
    return s;
}

Selection SelectNamedEntries(CommandContext& ctx, const ArchiveReader& reader) {
    Selection sel = SelectEntries(reader.items(), ctx.cl.names, ctx.cl.sw.full_path_match);
    for (const std::string& n : sel.unmatched) {
        ctx.Say(MsgNoMatch(n));
        ctx.Note(kResultSkipped);
    }
    return sel;
}

Status FinishArchive(CommandContext& ctx, ArchiveWriter& writer, Status s, bool told) {
    if (s == Status::Ok) s = writer.WriteEndMarker();
    if (s == Status::Ok) s = writer.Commit();
    if (s == Status::Ok) return s;
    Status write = writer.WriteFailure();
    if (write != Status::Ok) s = write;  // the real cause of a write that failed inside a copy or an encoder
    writer.Abort();
    if (told && write == Status::Ok)
        ctx.Say(ctx.archive_existed ? MsgArchiveUnchanged(ctx.cl.archive) : MsgNoArchiveMade(ctx.cl.archive));
    else
        ctx.Say(MsgArchiveWriteFailed(ctx.cl.archive, s, ctx.archive_existed));
    return s;
}

}  // namespace lha
