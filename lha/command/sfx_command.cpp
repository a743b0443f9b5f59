// s: a self-extracting archive. It is the zorvi-lha program followed by the
// archive's entries, an end marker and a trailer (the archive's offset and a
// magic word); run, it extracts itself. -jw marks it to ask its destination.
// It is written beside the archive, with the extension .exe (.EXE when the
// archive's extension is in upper case).
#include "../archive/archive_writer.h"
#include "../archive/file_io.h"
#include "command_context.h"
#include "host_names.h"
#include "messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace lha {

namespace {

std::string SfxPathFor(const std::string& archive) {
    size_t slash = archive.find_last_of('/');
    size_t dot = archive.find_last_of('.');
    bool upper = false;
    std::string base = archive;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        upper = dot + 1 < archive.size() && std::isupper(static_cast<unsigned char>(archive[dot + 1]));
        base = archive.substr(0, dot);
    }
    return base + (upper ? ".EXE" : ".exe");
}

// A stub that is itself one of our self-extractors: only its program part
// (up to the archive its trailer points at) is copied.
uint64_t ProgramBytes(int fd) {
    struct stat st;
    if (!Io().Stat(fd, &st) || st.st_size <= static_cast<off_t>(kSfxTrailerBytes)) return 0;
    uint8_t tail[kSfxTrailerBytes];
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (::pread(fd, tail, sizeof tail, static_cast<off_t>(size - kSfxTrailerBytes)) !=
        static_cast<ssize_t>(sizeof tail))
        return size;
    if (std::memcmp(tail + 8, kSfxMagic, 8) != 0 && std::memcmp(tail + 8, kSfxWindowMagic, 8) != 0)
        return size;
    uint64_t at = 0;
    for (int i = 7; i >= 0; --i) at = (at << 8) | tail[i];
    return at < size ? at : size;
}

Status CopyStub(ArchiveWriter& writer, const std::string& stub) {
    FdCloser in(Io().OpenRead(stub));
    if (in.get() < 0) return Status::NotFound;
    uint64_t left = ProgramBytes(in.get());
    std::vector<uint8_t> buf(kBlockBytes);
    while (left > 0) {
        long got =
            Io().Read(in.get(), buf.data(), left < buf.size() ? static_cast<size_t>(left) : buf.size());
        if (got < 0) return Status::Io;
        if (got == 0) return Status::Truncated;
        LHA_TRY(writer.WriteRaw(buf.data(), static_cast<size_t>(got)));
        left -= static_cast<uint64_t>(got);
    }
    return Status::Ok;
}

}  // namespace

void SfxCommand(CommandContext& ctx) {
    ArchiveReader reader;
    if (OpenArchive(ctx, reader) != Status::Ok) return;
    std::string stub = ctx.host.SelfExtractorStub();
    if (stub.empty()) {
        ctx.Say(MsgNoSfxStub());
        ctx.Note(kResultNotFound);
        return;
    }
    std::string out_host = SfxPathFor(ctx.archive_host);
    struct stat st;
    bool existed = Io().StatPath(out_host, &st);
    ArchiveWriter writer;
    Status s = writer.Begin(out_host, ctx.WorkDirHost(), 0755 & ~0022);
    if (s == Status::Ok) s = CopyStub(writer, stub);
    uint64_t archive_at = writer.Position();
    for (size_t i = 0; i < reader.items().size() && s == Status::Ok; ++i)
        s = writer.CopyItem(reader, reader.items()[i]);
    if (s == Status::Ok) s = writer.WriteEndMarker();
    if (s == Status::Ok) {
        uint8_t trailer[kSfxTrailerBytes];
        for (int i = 0; i < 8; ++i) trailer[i] = static_cast<uint8_t>(archive_at >> (8 * i));
        std::memcpy(trailer + 8, ctx.cl.sw.window_sfx ? kSfxWindowMagic : kSfxMagic, 8);
        s = writer.WriteRaw(trailer, sizeof trailer);
    }
    if (s == Status::Ok) s = writer.Commit();
    if (s != Status::Ok) {
        if (writer.WriteFailure() != Status::Ok) s = writer.WriteFailure();
        writer.Abort();
        ctx.Say(s == Status::NotFound ? MsgNoSfxStub()
                                      : MsgArchiveWriteFailed(StoredNameOf(out_host), s, existed));
        ctx.Note(ResultOf(s));
        return;
    }
    ctx.Say(MsgSfxMade(StoredNameOf(out_host)));
}

}  // namespace lha
