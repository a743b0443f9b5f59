// e / x: writes the selected entries into the destination (the directory
// token, else the current directory). x, and e with -x, keep the stored
// directories; e alone writes every file into the destination itself.
//
// An existing file is replaced only when it is not newer than the entry
// (-c: dates not compared) and, without -m, the host agrees.
#include "../archive/extractor.h"
#include "../archive/file_io.h"
#include "../archive/stored_name.h"
#include "command_context.h"
#include "entry_selection.h"
#include "host_names.h"
#include "messages.h"

#include <sys/stat.h>

namespace lha {

namespace {

struct DirToFinish {
    std::vector<std::string> dirs;
    const Entry* entry;
};

class Extraction {
public:
    Extraction(CommandContext& ctx, ArchiveReader& reader, Destination& dest)
        : ctx_(ctx),
          reader_(reader),
          dest_(dest),
          keep_paths_(ctx.cl.command == 'x' || ctx.cl.sw.keep_paths) {
        opts_.attributes = ctx.cl.sw.attributes;
        ask_ = !ctx.cl.sw.no_questions;
    }

    // False when the user cancelled.
    bool Item(const ArchiveItem& item);
    void FinishDirs();

private:
    bool MayReplace(int dir_fd, const std::string& host_name, const Entry& e, const std::string& shown);
    // The directory for dirs, kept open for the entries after it (archives
    // list a directory's files together).
    Status DirFor(const std::vector<std::string>& dirs, int* fd);
    void File(const ArchiveItem& item, const CleanPath& clean, const std::vector<std::string>& dirs);
    void Link(const ArchiveItem& item, const CleanPath& clean, const std::vector<std::string>& dirs);

    CommandContext& ctx_;
    ArchiveReader& reader_;
    Destination& dest_;
    bool keep_paths_;
    bool ask_;
    bool cancelled_ = false;
    RestoreOptions opts_;
    std::vector<DirToFinish> dirs_to_finish_;
    std::vector<std::string> open_dirs_;
    FdCloser open_dir_fd_;
};

Status Extraction::DirFor(const std::vector<std::string>& dirs, int* fd) {
    if (open_dir_fd_.get() < 0 || dirs != open_dirs_) {
        int opened = -1;
        open_dir_fd_.reset();
        Status s = dest_.OpenDirs(dirs, true, &opened);
        if (s != Status::Ok) return s;
        open_dir_fd_.reset(opened);
        open_dirs_ = dirs;
    }
    *fd = open_dir_fd_.get();
    return Status::Ok;
}

bool Extraction::MayReplace(int dir_fd, const std::string& host_name, const Entry& e,
                            const std::string& shown) {
    struct stat st;
    if (!Io().StatAt(dir_fd, host_name, &st)) return true;  // nothing there
    if (S_ISDIR(st.st_mode)) {
        ctx_.Say(MsgSkippedInTheWay(shown));
        ctx_.Note(kResultSkipped);
        return false;
    }
    if (!ctx_.cl.sw.no_date_check && st.st_mtime > EntryUnixTime(e)) {
        ctx_.Say(MsgSkippedNewer(shown));
        ctx_.Note(kResultSkipped);
        return false;
    }
    if (!ask_) return true;
    switch (ctx_.host.AskOverwrite(shown)) {
        case Answer::Yes:
            return true;
        case Answer::All:
            ask_ = false;
            return true;
        case Answer::No:
            ctx_.Say(MsgSkippedExists(shown));
            ctx_.Note(kResultSkipped);
            return false;
        case Answer::Cancel:
            cancelled_ = true;
            return false;
    }
    return false;
}

void Extraction::File(const ArchiveItem& item, const CleanPath& clean, const std::vector<std::string>& dirs) {
    const std::string& shown = item.entry.path;
    int dir_fd = -1;
    Status s = DirFor(dirs, &dir_fd);
    if (s != Status::Ok) {
        ctx_.Say(s == Status::Unsafe ? MsgThroughLink(shown) : MsgEntryFailed(shown, s));
        ctx_.Note(ResultOf(s));
        return;
    }
    const std::string& name = clean.name;
    if (!MayReplace(dir_fd, name, item.entry, shown)) return;
    if (!ctx_.cl.sw.no_progress) ctx_.host.ProgressItem(shown, item.entry.original);
    s = WriteEntryFile(reader_, item, dir_fd, name, opts_);
    if (s == Status::Ok) {
        ctx_.Say(MsgExtracted(shown));
    } else {
        ctx_.Say(MsgEntryFailed(shown, s));
        ctx_.Note(ResultOf(s));
    }
}

void Extraction::Link(const ArchiveItem& item, const CleanPath& clean, const std::vector<std::string>& dirs) {
    const std::string& shown = item.entry.path;
    const std::string target = item.entry.utf8_link_target.empty() ? HostNameOf(item.entry.link_target)
                                                                   : item.entry.utf8_link_target;
    // The link must stay inside where it really lands (with its directories).
    if (!LinkStaysInside(dirs, target)) {
        ctx_.Say(MsgUnsafeLink(shown, item.entry.link_target));
        ctx_.Note(kResultUnsafe);
        return;
    }
    int dir_fd = -1;
    Status s = dest_.OpenDirs(dirs, true, &dir_fd);
    if (s != Status::Ok) {
        ctx_.Say(s == Status::Unsafe ? MsgThroughLink(shown) : MsgEntryFailed(shown, s));
        ctx_.Note(ResultOf(s));
        return;
    }
    FdCloser closer(dir_fd);
    const std::string& name = clean.name;
    if (!MayReplace(dir_fd, name, item.entry, shown)) return;
    s = MakeEntryLink(dir_fd, name, target);
    if (s == Status::Ok) {
        ctx_.Say(MsgMadeLink(shown, item.entry.link_target));
    } else {
        ctx_.Say(MsgEntryFailed(shown, s));
        ctx_.Note(ResultOf(s));
    }
}

bool Extraction::Item(const ArchiveItem& item) {
    const Entry& e = item.entry;
    // Host names: a UTF-8 path as it is stored, a code page 932 one converted.
    const bool utf8 = !e.utf8_path.empty();
    CleanPath clean = CleanStoredPath(utf8 ? e.utf8_path : e.path);
    if (clean.unsafe) {
        ctx_.Say(MsgUnsafeName(e.path));
        ctx_.Note(kResultUnsafe);
        return true;
    }
    if (!utf8) {
        clean.dirs = HostNamesOf(clean.dirs);
        clean.name = HostNameOf(clean.name);
    }
    std::vector<std::string> dirs = keep_paths_ ? clean.dirs : std::vector<std::string>{};
    if (e.is_dir || clean.name.empty()) {
        if (!keep_paths_ || dirs.empty()) return true;  // flat extraction makes no directories
        int fd = -1;
        std::vector<std::string> parent(dirs.begin(), dirs.end() - 1);
        Status s = dest_.OpenDirs(parent, true, &fd);
        if (s == Status::Ok) {
            FdCloser closer(fd);
            s = MakeEntryDir(fd, dirs.back());
        }
        if (s != Status::Ok) {
            ctx_.Say(s == Status::Unsafe ? MsgThroughLink(e.path) : MsgEntryFailed(e.path, s));
            ctx_.Note(ResultOf(s));
            return true;
        }
        ctx_.Say(MsgMadeDir(e.path));
        dirs_to_finish_.push_back({dirs, &e});
        return true;
    }
    if (e.is_link) {
        Link(item, clean, dirs);
    } else {
        File(item, clean, dirs);
    }
    return !cancelled_;
}

void Extraction::FinishDirs() {
    // Deepest first, so a read-only directory is closed only after its contents.
    for (auto it = dirs_to_finish_.rbegin(); it != dirs_to_finish_.rend(); ++it) {
        std::vector<std::string> parent(it->dirs.begin(), it->dirs.end() - 1);
        int fd = -1;
        if (dest_.OpenDirs(parent, false, &fd) != Status::Ok) continue;
        FinishEntryDir(fd, it->dirs.back(), *it->entry, opts_);
        Io().Close(fd);
    }
}

}  // namespace

void ExtractCommand(CommandContext& ctx) {
    ArchiveReader reader;
    Status opened = OpenArchive(ctx, reader);
    if (opened == Status::NotFound || (opened != Status::Ok && reader.items().empty())) return;
    Selection sel = SelectNamedEntries(ctx, reader);
    if (sel.count == 0) return;

    std::string dest_host;
    if (!ctx.cl.base_dir.empty() && !ctx.HostPath(ctx.cl.base_dir, &dest_host)) return;
    Destination dest;
    Status s = dest.Open(dest_host);
    if (s != Status::Ok) {
        ctx.Say(MsgBadPath(ctx.cl.base_dir.empty() ? std::string(".") : ctx.cl.base_dir));
        ctx.Note(ResultOf(s));
        return;
    }
    Extraction run(ctx, reader, dest);
    for (size_t i = 0; i < reader.items().size(); ++i) {
        if (!sel.chosen[i]) continue;
        if (!run.Item(reader.items()[i])) {
            ctx.Say(MsgCancelled());
            ctx.Note(kResultCancelled);
            break;
        }
    }
    run.FinishDirs();
}

}  // namespace lha
