/*
 * Carries bytes between descriptors and pooled blocks, and reports the blocks moved to a progress
 * hook whose answer can stop the work. A source refills its block when that runs empty and seeks
 * late, by comparing its logical position with the descriptor's. A sink gathers small writes until
 * the next one would not fit; its position counts buffered bytes too, and its destructor does not
 * write them, so the owner must call Flush first. A failure in either is sticky: later reads and
 * writes fail at once.
 */
#include "block_file.h"

#include "file_io.h"
#include "progress.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <vector>

namespace lha {

namespace {
ProgressHook* progress_hook = nullptr;
// Initial-exec: a fixed slot, no block allocated per thread on first use
// (also when the engine is a library loaded at run time).
__attribute__((tls_model("initial-exec"))) thread_local bool defer_progress = false;
std::atomic<uint64_t> deferred_bytes{0};
// Set when the hook answered that the work is to stop (the user cancelled);
// worker threads see it on their next block.
std::atomic<bool> stop_requested{false};

void Forward(uint64_t bytes) {
    if (progress_hook && !progress_hook->Block(bytes)) stop_requested.store(true, std::memory_order_relaxed);
}

// Blocks are reused: a fresh 256 KiB allocation per file would be mapped and
// faulted in anew for every entry of an archive of small files.
std::mutex free_blocks_mutex;
// The caller must hold free_blocks_mutex for as long as it uses the returned vector.
std::vector<std::unique_ptr<uint8_t[]>>& FreeBlocks() {
    static std::vector<std::unique_ptr<uint8_t[]>> blocks;
    return blocks;
}
constexpr size_t kFreeBlocksKept = 16;

}  // namespace

bool ReportBlock(uint64_t bytes) {
    if (defer_progress)
        deferred_bytes.fetch_add(bytes, std::memory_order_relaxed);
    else
        Forward(bytes);
    return !stop_requested.load(std::memory_order_relaxed);
}

void DeferProgressOnThisThread() {
    defer_progress = true;
}

void ReportDeferredProgress() {
    // Taken and zeroed in one step: bytes that another thread adds meanwhile land in this report
    // or the next, not in both or neither.
    const uint64_t bytes = deferred_bytes.exchange(0, std::memory_order_relaxed);
    if (bytes > 0) Forward(bytes);
}

// The contents are unspecified: a reused block still holds old bytes and a new one is not zeroed.
std::unique_ptr<uint8_t[]> AcquireBlock() {
    {
        std::lock_guard<std::mutex> lock(free_blocks_mutex);
        auto& free = FreeBlocks();
        if (!free.empty()) {
            std::unique_ptr<uint8_t[]> b = std::move(free.back());
            free.pop_back();
            return b;
        }
    }
    return std::unique_ptr<uint8_t[]>(new uint8_t[kBlockBytes]);
}

void ReleaseBlock(std::unique_ptr<uint8_t[]> block) {
    if (!block) return;
    std::lock_guard<std::mutex> lock(free_blocks_mutex);
    if (FreeBlocks().size() < kFreeBlocksKept) FreeBlocks().push_back(std::move(block));
}

ProgressHook* CurrentProgress() {
    return progress_hook;
}
void SetProgress(ProgressHook* hook) {
    progress_hook = hook;
    stop_requested.store(false, std::memory_order_relaxed);
}

// The descriptor's offset is unknown at first; the all-ones value differs from a real position, so
// the first read seeks.
BlockSource::BlockSource(int fd, uint64_t position)
    : fd_(fd), buf_(AcquireBlock()), position_(position), fd_position_(~uint64_t{0}) {}

BlockSource::~BlockSource() {
    ReleaseBlock(std::move(buf_));
}

bool BlockSource::Seek(uint64_t offset) {
    // Inside the buffer: just move within it.
    uint64_t buffered_start = position_ - begin_;
    // With begin_ 100, end_ 4096 and position_ 1100 the buffer starts at 1000, so offsets 1000 to
    // 5096 stay inside it. At 5096 the buffer is merely used up and the next read refills it.
    if (end_ > 0 && offset >= buffered_start && offset <= buffered_start + end_) {
        begin_ = static_cast<size_t>(offset - buffered_start);
        position_ = offset;
        return true;
    }
    begin_ = end_ = 0;
    position_ = offset;
    return true;
}

// The end of the file is a success with end_ at 0; false means a failed call or a requested stop.
// position_ stays put, as nothing has been handed out yet.
bool BlockSource::Fill() {
    if (fd_position_ != position_) {
        if (!Io().Seek(fd_, position_)) return false;
        fd_position_ = position_;
    }
    long got = Io().Read(fd_, buf_.get(), kBlockBytes);
    if (got < 0) return false;
    begin_ = 0;
    end_ = static_cast<size_t>(got);
    fd_position_ += static_cast<uint64_t>(got);
    return got == 0 || ReportBlock(static_cast<uint64_t>(got));
}

long BlockSource::read(uint8_t* buf, size_t n) {
    if (failed_) return -1;
    if (n == 0) return 0;
    if (begin_ == end_) {
        if (n >= kBlockBytes) {
            // Large read: straight into the caller's buffer.
            if (fd_position_ != position_) {
                if (!Io().Seek(fd_, position_)) return failed_ = true, -1;
                fd_position_ = position_;
            }
            long got = Io().Read(fd_, buf, n);
            if (got < 0) return failed_ = true, -1;
            fd_position_ += static_cast<uint64_t>(got);
            position_ += static_cast<uint64_t>(got);
            begin_ = end_ = 0;
            if (got > 0 && !ReportBlock(static_cast<uint64_t>(got))) return failed_ = true, -1;
            return got;
        }
        if (!Fill()) return failed_ = true, -1;
        if (end_ == 0) return 0;
    }
    size_t take = end_ - begin_ < n ? end_ - begin_ : n;
    std::memcpy(buf, buf_.get() + begin_, take);
    begin_ += take;
    position_ += take;
    return static_cast<long>(take);
}

BlockSink::BlockSink(int fd, uint64_t position) : fd_(fd), buf_(AcquireBlock()), position_(position) {}

BlockSink::~BlockSink() {
    ReleaseBlock(std::move(buf_));
}

bool BlockSink::Failure() {
    // Must run straight after the failing call, before anything else can change errno.
    error_ = errno;
    failed_ = true;
    return false;
}

// The user stopped the work: fails like a write error, named as such.
bool BlockSink::Cancelled() {
    errno = ECANCELED;
    return Failure();
}

// Everything up to position_ is with the system now.
void BlockSink::Written() {
    // With writeback_every_ at 100 and writeback_from_ at 0, position 60 does nothing; position
    // 130 starts the range 0 to 130, and the next one begins at 130.
    if (writeback_every_ == 0 || position_ - writeback_from_ < writeback_every_) return;
    // Only a hint: a failure shows in the final sync, if at all.
    ::sync_file_range(fd_, static_cast<off_t>(writeback_from_),
                      static_cast<off_t>(position_ - writeback_from_), SYNC_FILE_RANGE_WRITE);
    writeback_from_ = position_;
}

bool BlockSink::Flush() {
    if (failed_) return false;
    if (used_ == 0) return true;
    if (!Io().Write(fd_, buf_.get(), used_)) return Failure();
    if (!ReportBlock(used_)) return Cancelled();
    used_ = 0;
    Written();
    return true;
}

bool BlockSink::Overwrite(uint64_t offset, const uint8_t* buf, size_t n) {
    if (failed_) return false;
    // The file offset of the buffer's first byte: position_ 1000 with used_ 300 gives 700, so a
    // patch at 750 goes to byte 50 of the buffer.
    const uint64_t buffered_from = position_ - used_;
    if (offset >= buffered_from) {
        std::memcpy(buf_.get() + (offset - buffered_from), buf, n);
        return true;
    }
    if (!Flush()) return false;
    // There is no seek back afterwards: later writes rely on the descriptor still standing at
    // position_.
    return Io().WriteAt(fd_, buf, n, offset) || Failure();
}

bool BlockSink::Rewind(uint64_t offset) {
    if (failed_) return false;
    const uint64_t buffered_from = position_ - used_;
    if (offset >= buffered_from) {
        used_ = static_cast<size_t>(offset - buffered_from);
        position_ = offset;
        return true;
    }
    if (!Flush()) return false;
    // Cutting a file does not move the descriptor's offset; without the seek the next write would
    // leave a hole.
    if (!Io().Truncate(fd_, offset) || !Io().Seek(fd_, offset)) return Failure();
    position_ = offset;
    // Were it left beyond position_, the unsigned difference in Written would wrap to a huge
    // length.
    if (writeback_from_ > offset) writeback_from_ = offset;
    return true;
}

bool BlockSink::write(const uint8_t* buf, size_t n) {
    if (failed_) return false;
    // An exact fit stays buffered. With 200 KiB held, another 100 KiB flushes first and is then
    // copied in; 256 KiB or more goes straight to the descriptor after the flush, which keeps the
    // bytes in order.
    if (used_ + n > kBlockBytes) {
        if (!Flush()) return false;
        if (n >= kBlockBytes) {
            if (!Io().Write(fd_, buf, n)) return Failure();
            if (!ReportBlock(n)) return Cancelled();
            position_ += n;
            Written();
            return true;
        }
    }
    std::memcpy(buf_.get() + used_, buf, n);
    used_ += n;
    position_ += n;
    return true;
}

}  // namespace lha
