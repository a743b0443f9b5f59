// Compresses files on worker threads, each whole into memory, so that the
// archive writer can put them into the archive in their order: the archive
// is byte for byte the one a single thread writes. A file of several chunks
// is read by one job, which queues a job for each chunk; the chunks are
// joined when the file is taken. Jobs of the files the writer wants first
// run first.
#pragma once

#include "../common/status.h"
#include "../encode/chunk_encode.h"
#include "../header/header.h"
#include "worker_pool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lha {

// A compressed file, ready to be written after its header.
struct PackedFile {
    Status status = Status::Ok;
    Entry entry;                // method (-lh0- when not smaller), sizes and CRC filled in
    std::vector<uint8_t> data;  // the entry's packed data
};

class CompressPool : public ChunkRunner {
public:
    // Files larger than this are not held in memory: the writer compresses
    // them itself, streamed.
    static constexpr uint64_t kMaxFileBytes = 16u << 20;

    // threads <= 1: no workers, Accepts() is always false.
    explicit CompressPool(int threads) : pool_(threads) {}

    // Whether a file of `size` bytes may be queued now (the bytes and files
    // in flight are bounded).
    bool Accepts(uint64_t size) const;
    // Queues the file at host_path to be compressed as entry e; returns its ticket.
    size_t Submit(const std::string& host_path, const Entry& e, uint64_t size);
    // Waits for the ticket's result.
    PackedFile Take(size_t ticket);

    // The chunks of a file too large to hold, streamed by the writer: ahead
    // of every queued file. Null when there are no workers.
    ChunkRunner* StreamRunner() { return pool_.enabled() ? this : nullptr; }
    size_t Start(std::function<void()> job) override { return pool_.Submit(std::move(job), 0); }
    void Wait(size_t ticket) override { pool_.Wait(ticket); }
    int ChunksInFlight() const override { return 2 * static_cast<int>(pool_.threads()); }

private:
    struct Job;
    void ReadAndSplit(const std::shared_ptr<Job>& job, const std::string& host_path, uint64_t order);

    std::unordered_map<size_t, std::shared_ptr<Job>> jobs_;  // until taken
    uint64_t bytes_in_flight_ = 0;
    uint64_t next_order_ = 0;
    WorkerPool pool_;  // last: its workers stop before the jobs go
};

// Compresses the whole file at host_path into memory as e.method would
// (storing it as -lh0- when that is not smaller).
PackedFile CompressFile(const std::string& host_path, const Entry& e);

}  // namespace lha
