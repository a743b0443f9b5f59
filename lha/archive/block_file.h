// Buffered sources and sinks over descriptors: large blocks (256 KiB) so the
// codecs' small reads and writes do not turn into system calls, and reads
// larger than a block go straight into the caller's buffer.
#pragma once

#include "../common/stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lha {

constexpr size_t kBlockBytes = 256 * 1024;

// Blocks come from a small pool shared by the threads.
std::unique_ptr<uint8_t[]> AcquireBlock();
void ReleaseBlock(std::unique_ptr<uint8_t[]> block);

class BlockSource : public Source {
public:
    explicit BlockSource(int fd, uint64_t position = 0);
    ~BlockSource() override;
    long read(uint8_t* buf, size_t n) override;
    // Moves to an absolute offset (drops what is buffered when needed).
    bool Seek(uint64_t offset);
    uint64_t Position() const { return position_; }
    bool Failed() const { return failed_; }

private:
    bool Fill();
    int fd_;
    std::unique_ptr<uint8_t[]> buf_;
    size_t begin_ = 0, end_ = 0;
    uint64_t position_;     // logical position of the next byte handed out
    uint64_t fd_position_;  // where the descriptor stands
    bool failed_ = false;
};

class BlockSink : public Sink {
public:
    explicit BlockSink(int fd, uint64_t position = 0);
    ~BlockSink() override;
    bool write(const uint8_t* buf, size_t n) override;
    bool Flush();
    uint64_t Position() const { return position_; }
    // Writes n bytes over some already written at offset (offset + n <=
    // Position()): in the buffer while they are still there, else in the file.
    bool Overwrite(uint64_t offset, const uint8_t* buf, size_t n);
    // Drops what was written from offset (<= Position()) on, from the buffer
    // or by cutting the file there; writing goes on at offset.
    bool Rewind(uint64_t offset);
    // Has the system start writing each `every` bytes written out to disk,
    // without waiting for it, so that a final sync finds little left to do.
    void StartWritebackEvery(uint64_t every) {
        writeback_every_ = every;
        writeback_from_ = position_;
    }
    // After a failed write: true, and the errno of that write.
    bool Failed() const { return failed_; }
    int error() const { return error_; }

private:
    bool Cancelled();
    bool Failure();
    void Written();
    int fd_;
    std::unique_ptr<uint8_t[]> buf_;
    size_t used_ = 0;
    uint64_t position_;
    uint64_t writeback_every_ = 0;
    uint64_t writeback_from_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace lha
