// e / x: writes the selected entries into the destination (the directory
// token, else the current directory). x, and e with -x, keep the stored
// directories; e alone writes every file into the destination itself.
//
// An existing file is replaced only when it is not newer than the entry
// (-c: dates not compared) and, without -m, the host agrees.
#include "../archive/extractor.h"
#include "../archive/file_io.h"
#include "../archive/stored_name.h"
#include "../archive/worker_pool.h"
#include "../common/memory_stream.h"
#include "command_context.h"
#include "entry_selection.h"
#include "host_names.h"
#include "messages.h"

#include <deque>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace lha {

namespace {

struct DirToFinish {
    std::vector<std::string> dirs;
    const Entry* entry;
};

// Entries of these sizes are read into memory here and decoded and written
// on a worker; larger ones are written by this thread, streamed. So are
// smaller ones: their time goes to making the file, and the kernel makes
// files no faster from several threads (it serialises much of it).
constexpr uint64_t kMinQueuedOriginal = 256u << 10;
constexpr uint64_t kMaxQueuedPacked = 4u << 20;
constexpr uint64_t kMaxQueuedOriginal = 8u << 20;

constexpr size_t kNoTicket = ~size_t{0};

// A file being written on a worker, whose message is said in its turn; or a
// message of a later entry, said after it.
struct Queued {
    size_t ticket = kNoTicket;
    const std::string* shown = nullptr;
    std::string key;  // its directories and name, so that a second entry of that name waits
    std::shared_ptr<Status> status;
    std::string text;  // without a ticket: the message
};

class Extraction {
public:
    Extraction(CommandContext& ctx, ArchiveReader& reader, Destination& dest)
        : ctx_(ctx),
          reader_(reader),
          dest_(dest),
          keep_paths_(ctx.cl.command == 'x' || ctx.cl.sw.keep_paths),
          pool_(EngineThreads()) {
        opts_.attributes = ctx.cl.sw.attributes;
        ask_ = !ctx.cl.sw.no_questions;
    }

    ~Extraction() { Drain(); }
    // False when the user cancelled.
    bool Item(const ArchiveItem& item);
    void FinishDirs();

private:
    // Says text after the messages of the files still being written.
    void Say(const std::string& text) {
        Collect(false);
        if (queued_.empty())
            ctx_.Say(text);
        else
            queued_.push_back(Queued{kNoTicket, nullptr, std::string(), nullptr, text});
    }
    // Takes the finished files at the front of the queue (all, waiting for
    // them, with `all`), saying their messages in order.
    void Collect(bool all);
    void Drain() { Collect(true); }
    bool Queueable(const ArchiveItem& item) const;
    // Queues the file to a worker when it is Queueable; false when not.
    bool Queue(const ArchiveItem& item, int dir_fd, const std::string& name, const std::string& key);
    bool MayReplace(int dir_fd, const std::string& host_name, const Entry& e, const std::string& shown);
    // The directory for dirs, kept open for the entries after it (archives
    // list a directory's files together).
    Status DirFor(const std::vector<std::string>& dirs, int* fd, bool* fresh);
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
    std::shared_ptr<FdCloser> open_dir_fd_;  // shared with the queued files written there
    bool open_dir_fresh_ = false;
    std::deque<Queued> queued_;
    size_t files_queued_ = 0;  // of them files
    std::set<std::string> queued_keys_;
    WorkerPool pool_;  // last: stops before the rest goes
};

void Extraction::Collect(bool all) {
    while (!queued_.empty()) {
        Queued& q = queued_.front();
        if (q.ticket == kNoTicket) {
            ctx_.Say(q.text);
            queued_.pop_front();
            continue;
        }
        if (!all && !pool_.Done(q.ticket)) return;
        pool_.Wait(q.ticket);
        --files_queued_;
        const Status s = *q.status;
        queued_keys_.erase(q.key);
        const std::string& shown = *q.shown;
        queued_.pop_front();
        if (s == Status::Ok) {
            ctx_.Say(MsgExtracted(shown));
        } else {
            ctx_.Say(MsgEntryFailed(shown, s));
            ctx_.Note(ResultOf(s));
        }
    }
}

bool Extraction::Queueable(const ArchiveItem& item) const {
    const Entry& e = item.entry;
    return pool_.enabled() && e.original >= kMinQueuedOriginal && e.packed <= kMaxQueuedPacked &&
           e.original <= kMaxQueuedOriginal && !item.truncated;
}

bool Extraction::Queue(const ArchiveItem& item, int dir_fd, const std::string& name, const std::string& key) {
    const Entry& e = item.entry;
    if (!Queueable(item)) return false;
    auto packed = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(e.packed));
    if (ReadFull(reader_.DataOf(item), packed->data(), packed->size()) != static_cast<long>(packed->size()))
        return false;  // this thread reads it again and says what went wrong
    auto status = std::make_shared<Status>(Status::Ok);
    std::shared_ptr<FdCloser> dir = open_dir_fd_;
    const RestoreOptions opts = opts_;
    const size_t ticket = pool_.Submit([packed, status, dir, dir_fd, name, e, opts] {
        MemorySource in(packed->data(), packed->size());
        *status = WriteEntryData(in, e, dir_fd, name, opts);
    });
    queued_.push_back(Queued{ticket, &e.path, key, status, std::string()});
    queued_keys_.insert(key);
    // Bounded: at most a few files per worker wait to be said.
    ++files_queued_;
    Collect(files_queued_ >= 4 * pool_.threads());
    return true;
}

Status Extraction::DirFor(const std::vector<std::string>& dirs, int* fd, bool* fresh) {
    if (!open_dir_fd_ || dirs != open_dirs_) {
        int opened = -1;
        open_dir_fd_.reset();
        Status s = dest_.OpenDirs(dirs, true, &opened, &open_dir_fresh_);
        if (s != Status::Ok) return s;
        open_dir_fd_ = std::make_shared<FdCloser>(opened);
        open_dirs_ = dirs;
    }
    *fd = open_dir_fd_->get();
    *fresh = open_dir_fresh_;
    return Status::Ok;
}

bool Extraction::MayReplace(int dir_fd, const std::string& host_name, const Entry& e,
                            const std::string& shown) {
    struct stat st;
    if (!Io().StatAt(dir_fd, host_name, &st)) return true;  // nothing there
    if (S_ISDIR(st.st_mode)) {
        Say(MsgSkippedInTheWay(shown));
        ctx_.Note(kResultSkipped);
        return false;
    }
    if (!ctx_.cl.sw.no_date_check && st.st_mtime > EntryUnixTime(e)) {
        Say(MsgSkippedNewer(shown));
        ctx_.Note(kResultSkipped);
        return false;
    }
    if (!ask_) return true;
    Drain();
    switch (ctx_.host.AskOverwrite(shown)) {
        case Answer::Yes:
            return true;
        case Answer::All:
            ask_ = false;
            return true;
        case Answer::No:
            Say(MsgSkippedExists(shown));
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
    bool fresh = false;
    Status s = DirFor(dirs, &dir_fd, &fresh);
    if (s != Status::Ok) {
        Say(s == Status::Unsafe ? MsgThroughLink(shown) : MsgEntryFailed(shown, s));
        ctx_.Note(ResultOf(s));
        return;
    }
    const std::string& name = clean.name;
    std::string key;
    for (const std::string& d : dirs) key += d + '/';
    key += name;
    if (queued_keys_.count(key)) Drain();  // the same name again: after the first is in place
    if (fresh && !Queueable(item)) {
        // A directory that was empty holds only this run's files: the name
        // is tried at once, the rules for existing files apply when it is taken.
        if (!ctx_.cl.sw.no_progress) ctx_.host.ProgressItem(shown, item.entry.original);
        s = WriteEntryFile(reader_, item, dir_fd, name, opts_, true);
        if (s == Status::Exists) {
            if (!MayReplace(dir_fd, name, item.entry, shown)) return;
            s = WriteEntryFile(reader_, item, dir_fd, name, opts_);
        }
    } else {
        if (!MayReplace(dir_fd, name, item.entry, shown)) return;
        if (!ctx_.cl.sw.no_progress) ctx_.host.ProgressItem(shown, item.entry.original);
        if (Queue(item, dir_fd, name, key)) return;
        s = WriteEntryFile(reader_, item, dir_fd, name, opts_);
    }
    if (s == Status::Ok) {
        Say(MsgExtracted(shown));
    } else {
        Say(MsgEntryFailed(shown, s));
        ctx_.Note(ResultOf(s));
    }
}

void Extraction::Link(const ArchiveItem& item, const CleanPath& clean, const std::vector<std::string>& dirs) {
    const std::string& shown = item.entry.path;
    const std::string target = item.entry.utf8_link_target.empty() ? HostNameOf(item.entry.link_target)
                                                                   : item.entry.utf8_link_target;
    // The link must stay inside where it really lands (with its directories).
    if (!LinkStaysInside(dirs, target)) {
        Say(MsgUnsafeLink(shown, item.entry.link_target));
        ctx_.Note(kResultUnsafe);
        return;
    }
    int dir_fd = -1;
    Status s = dest_.OpenDirs(dirs, true, &dir_fd);
    if (s != Status::Ok) {
        Say(s == Status::Unsafe ? MsgThroughLink(shown) : MsgEntryFailed(shown, s));
        ctx_.Note(ResultOf(s));
        return;
    }
    FdCloser closer(dir_fd);
    const std::string& name = clean.name;
    if (!MayReplace(dir_fd, name, item.entry, shown)) return;
    s = MakeEntryLink(dir_fd, name, target);
    if (s == Status::Ok) {
        Say(MsgMadeLink(shown, item.entry.link_target));
    } else {
        Say(MsgEntryFailed(shown, s));
        ctx_.Note(ResultOf(s));
    }
}

bool Extraction::Item(const ArchiveItem& item) {
    const Entry& e = item.entry;
    // Host names: a UTF-8 path as it is stored, a code page 932 one converted.
    const bool utf8 = !e.utf8_path.empty();
    CleanPath clean = CleanStoredPath(utf8 ? e.utf8_path : e.path);
    if (clean.unsafe) {
        Say(MsgUnsafeName(e.path));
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
            Say(s == Status::Unsafe ? MsgThroughLink(e.path) : MsgEntryFailed(e.path, s));
            ctx_.Note(ResultOf(s));
            return true;
        }
        Say(MsgMadeDir(e.path));
        dirs_to_finish_.push_back({dirs, &e});
        return true;
    }
    if (e.is_link) {
        Link(item, clean, dirs);
    } else {
        File(item, clean, dirs);
    }
    if (cancelled_) Drain();
    return !cancelled_;
}

void Extraction::FinishDirs() {
    Drain();  // a directory's time is set after its files are written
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
