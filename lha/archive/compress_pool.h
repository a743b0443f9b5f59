// Compresses files on worker threads, so that the archive writer can put
// them into the archive in their order: the archive is byte for byte the one
// a single thread writes. A job reads a file in pieces of the method's chunk
// size and queues a job to code each piece as soon as it is read; the writer
// takes the file once it is read and writes its pieces in order, each as
// soon as it is coded. Jobs of the files the writer wants first run first.
#pragma once

#include "../common/status.h"
#include "../encode/chunk_encode.h"
#include "../header/header.h"
#include "archive_writer.h"
#include "compress_pool_blocks.h"
#include "worker_pool.h"

#include <cstdint>
#include <unordered_map>
#include <memory>
#include <string>

namespace lha {

// A file taken from the pool: its entry (method, original size and CRC
// filled in; -lh0- when it looked incompressible) and its pieces.
struct PackedFile {
    Status status = Status::Ok;
    Entry entry;
    std::shared_ptr<PackedPieces> pieces;
};

class CompressPool : public ChunkRunner {
public:
    // Files larger than this are not held in memory: the writer compresses
    // them itself, streamed.
    static constexpr uint64_t kMaxFileBytes = 16u << 20;

    // threads <= 1: no workers, Accepts() is always false.
    explicit CompressPool(int threads);
    ~CompressPool() override;

    // Whether a file of `size` bytes may be queued now (the bytes and files
    // in flight are bounded).
    bool Accepts(uint64_t size) const;
    // Queues the file at host_path to be compressed as entry e; returns its ticket.
    size_t Submit(const std::string& host_path, const Entry& e, uint64_t size);
    // Waits until the ticket's file is read (its pieces may still be coding).
    PackedFile Take(size_t ticket);
    // Once every file is taken and written: the workers end while the
    // writer finishes the archive.
    void Close() { pool_.Close(); }

    // The chunks of a file too large to hold, streamed by the writer: ahead
    // of every queued file. Null when there are no workers.
    ChunkRunner* StreamRunner() { return pool_.enabled() ? this : nullptr; }
    size_t Start(std::function<void()> job) override { return pool_.Submit(std::move(job), 0); }
    void Wait(size_t ticket) override { pool_.Wait(ticket); }
    int ChunksInFlight() const override { return 2 * static_cast<int>(pool_.threads()); }

private:
    struct Piece;
    struct Job;
    Status ReadPieces(const std::shared_ptr<Job>& job, const std::string& host_path, uint64_t order);

    PieceBlocks blocks_;                                     // outlives the jobs
    std::unordered_map<size_t, std::shared_ptr<Job>> jobs_;  // until taken
    uint64_t bytes_in_flight_ = 0;
    uint64_t next_order_ = 0;
    WorkerPool pool_;  // last: its workers stop before the jobs go
};

}  // namespace lha
