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

// Entries up to these sizes are read into memory here and decoded and
// written on a worker, in parallel with the entries after them; larger ones
// are written by this thread, streamed. Small files gain most: their time
// goes to making the file, which the kernel does on several threads at once.
constexpr uint64_t kMaxQueuedPacked = 4u << 20;
constexpr uint64_t kMaxQueuedOriginal = 8u << 20;

// Consecutive files of one directory go to a worker together, so that
// small ones are worth the hand-over.
constexpr size_t kBatchFiles = 16;
constexpr size_t kBatchPacked = 256u << 10;
// Files and packed bytes queued at most (the messages wait for the first).
constexpr size_t kQueuedFilesPerThread = 64;
constexpr uint64_t kMaxPackedQueued = 32u << 20;

constexpr size_t kNoTicket = ~size_t{0};

// Files written one after another by one job on a worker.
struct Batch {
    struct File {
        const Entry* entry;
        std::string name;
        bool only_new;  // written only where the name is free
        size_t offset;  // of its packed bytes in `packed`
        Status status;
    };
    std::shared_ptr<FdCloser> dir;  // the directory they are written into
    std::vector<uint8_t> packed;
    std::vector<File> files;
    size_t ticket = kNoTicket;  // once submitted
};

// A file being written on a worker, whose message is said in its turn; or
// (without a batch) a message of a later entry, said after it.
struct Queued {
    std::shared_ptr<Batch> batch;
    size_t index = 0;  // in the batch
    const ArchiveItem* item = nullptr;
    std::string key;   // its directories and name, so that a second entry of that name waits
    std::string text;  // without a batch: the message
};

enum class Wait { None, ForRoom, ForAll };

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
        Collect(Wait::None);
        if (queued_.empty() || resolving_) {
            ctx_.Say(text);
        } else {
            Queued q;
            q.text = text;
            queued_.push_back(std::move(q));
        }
    }
    // Takes the finished files at the front of the queue, saying their
    // messages in order; waits for more of them while the queue is over
    // its bounds (ForRoom) or until it is empty (ForAll).
    void Collect(Wait wait);
    void Drain() { Collect(Wait::ForAll); }
    // Hands the batch being filled to a worker.
    void SubmitBatch();
    bool Queueable(const ArchiveItem& item) const;
    // Queues the file to a worker when it is Queueable; false when not.
    // With only_new the worker writes it only where the name is free.
    bool Queue(const ArchiveItem& item, const std::string& name, const std::string& key, bool only_new);
    // Says whether the file was written (or why not): at once when it is
    // its turn (in_turn), else after the files still queued.
    void Report(const std::string& shown, Status s, bool in_turn);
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
    size_t files_queued_ = 0;            // of them files
    uint64_t packed_queued_ = 0;         // and their packed bytes
    std::shared_ptr<Batch> batch_;       // being filled, not yet submitted
    std::set<std::string> queued_keys_;  // folded to lower case: one file on a case-blind disk
    bool resolving_ = false;             // a queued file found its name taken: its message is said now
    WorkerPool pool_;                    // last: stops before the rest goes
};

void Extraction::Collect(Wait wait) {
    if (resolving_) return;
    while (!queued_.empty()) {
        if (!queued_.front().batch) {
            ctx_.Say(queued_.front().text);
            queued_.pop_front();
            continue;
        }
        const bool over =
            wait == Wait::ForAll ||
            (wait == Wait::ForRoom &&
             (files_queued_ > kQueuedFilesPerThread * pool_.threads() || packed_queued_ > kMaxPackedQueued));
        Batch& batch = *queued_.front().batch;
        if (batch.ticket == kNoTicket) {
            if (!over) return;
            SubmitBatch();
        }
        if (!over && !pool_.Done(batch.ticket)) return;
        pool_.Wait(batch.ticket);
        const Queued q = std::move(queued_.front());
        queued_.pop_front();
        const Batch::File& f = q.batch->files[q.index];
        --files_queued_;
        packed_queued_ -= q.item->entry.packed;
        queued_keys_.erase(q.key);
        const ArchiveItem& item = *q.item;
        Status s = f.status;
        if (s == Status::Exists && f.only_new) {
            // Something else made that name meanwhile: the rules for an
            // existing file apply, and this file's messages come now.
            resolving_ = true;
            const int dir_fd = q.batch->dir->get();
            const bool replace = MayReplace(dir_fd, f.name, item.entry, item.entry.path);
            if (replace) s = WriteEntryFile(reader_, item, dir_fd, f.name, opts_);
            resolving_ = false;
            if (!replace) continue;
        }
        Report(item.entry.path, s, true);
    }
}

void Extraction::SubmitBatch() {
    if (!batch_) return;
    std::shared_ptr<Batch> batch = std::move(batch_);
    batch_.reset();
    batch->ticket = pool_.Submit([batch, opts = opts_] {
        for (Batch::File& f : batch->files) {
            MemorySource in(batch->packed.data() + f.offset, static_cast<size_t>(f.entry->packed));
            f.status = WriteEntryData(in, *f.entry, batch->dir->get(), f.name, opts, f.only_new);
        }
    });
}

void Extraction::Report(const std::string& shown, Status s, bool in_turn) {
    const std::string text = s == Status::Ok ? MsgExtracted(shown) : MsgEntryFailed(shown, s);
    if (in_turn)
        ctx_.Say(text);
    else
        Say(text);
    if (s != Status::Ok) ctx_.Note(ResultOf(s));
}

bool Extraction::Queueable(const ArchiveItem& item) const {
    const Entry& e = item.entry;
    return pool_.enabled() && e.packed <= kMaxQueuedPacked && e.original <= kMaxQueuedOriginal &&
           !item.truncated;
}

bool Extraction::Queue(const ArchiveItem& item, const std::string& name, const std::string& key,
                       bool only_new) {
    const Entry& e = item.entry;
    if (!Queueable(item)) return false;
    if (batch_ && (batch_->dir != open_dir_fd_ || batch_->packed.size() + e.packed > kBatchPacked))
        SubmitBatch();
    if (!batch_) {
        batch_ = std::make_shared<Batch>();
        batch_->dir = open_dir_fd_;
    }
    const size_t at = batch_->packed.size();
    batch_->packed.resize(at + static_cast<size_t>(e.packed));
    if (ReadFull(reader_.DataOf(item), batch_->packed.data() + at, static_cast<size_t>(e.packed)) !=
        static_cast<long>(e.packed)) {
        batch_->packed.resize(at);
        return false;  // this thread reads it again and says what went wrong
    }
    batch_->files.push_back(Batch::File{&e, name, only_new, at, Status::Ok});
    Queued q;
    q.batch = batch_;
    q.index = batch_->files.size() - 1;
    q.item = &item;
    q.key = key;
    queued_keys_.insert(key);
    queued_.push_back(std::move(q));
    ++files_queued_;
    packed_queued_ += e.packed;
    if (batch_->files.size() >= kBatchFiles || batch_->packed.size() >= kBatchPacked) SubmitBatch();
    Collect(Wait::ForRoom);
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
    std::string key;  // only files queued to workers need one
    if (pool_.enabled()) {
        for (const std::string& d : dirs) key += d + '/';
        key += name;
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (queued_keys_.count(key)) Drain();  // the same name again: after the first is in place
    }
    if (fresh) {
        // A directory that was empty holds only this run's files: the name
        // is tried at once, the rules for existing files apply when it is taken.
        if (!ctx_.cl.sw.no_progress) ctx_.host.ProgressItem(shown, item.entry.original);
        if (Queue(item, name, key, true)) return;
        s = WriteEntryFile(reader_, item, dir_fd, name, opts_, true);
        if (s == Status::Exists) {
            if (!MayReplace(dir_fd, name, item.entry, shown)) return;
            s = WriteEntryFile(reader_, item, dir_fd, name, opts_);
        }
    } else {
        if (!MayReplace(dir_fd, name, item.entry, shown)) return;
        if (!ctx_.cl.sw.no_progress) ctx_.host.ProgressItem(shown, item.entry.original);
        if (Queue(item, name, key, false)) return;
        s = WriteEntryFile(reader_, item, dir_fd, name, opts_);
    }
    Report(shown, s, false);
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
    std::vector<std::string> dirs = keep_paths_ ? std::move(clean.dirs) : std::vector<std::string>{};
    if (e.is_dir || clean.name.empty()) {
        if (!keep_paths_ || dirs.empty()) return true;  // flat extraction makes no directories
        const Status s = dest_.MakeDir(dirs);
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
