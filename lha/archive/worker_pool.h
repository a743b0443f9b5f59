// Worker threads for the work of one command: jobs run on the workers,
// those of the smallest order key first (the one the command's thread will
// want soonest), and the command's own thread takes their results in its order,
// so the archive and the messages come out as one thread makes them. Block
// progress made on a worker reaches the progress hook from the command's
// thread, while it waits (the hook may show a window or dispatch messages).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace lha {

// The threads a command may use: ZORVI_LHA_THREADS when set (1 = no
// workers), else one per processor. One while a test FileIo is installed.
int EngineThreads();

class WorkerPool {
public:
    // threads <= 1: no workers (enabled() is false).
    explicit WorkerPool(int threads);
    // Drops the jobs still queued and waits for the running ones.
    ~WorkerPool();
    // Drops the jobs still queued and lets the workers end (and give back
    // their memory) meanwhile, without waiting for them.
    void Close();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    bool enabled() const { return !workers_.empty(); }
    size_t threads() const { return workers_.size(); }
    // Queues a job; returns its ticket. Jobs run by increasing `order`, then
    // as queued; without an order, by ticket. Workers may queue jobs too.
    size_t Submit(std::function<void()> job);
    size_t Submit(std::function<void()> job, uint64_t order);
    // Waits until the ticket's job has run (reporting progress meanwhile).
    void Wait(size_t ticket);
    // True when the ticket's job has run (then Wait returns at once).
    bool Done(size_t ticket);

private:
    void Work();
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable job_done_;
    std::map<std::pair<uint64_t, size_t>, std::function<void()>> queue_;  // (order, ticket)
    std::unordered_map<size_t, bool> done_;  // tickets not yet waited for: done or not
    static constexpr size_t kNoTicket = ~size_t{0};
    size_t awaited_ = kNoTicket;  // the ticket Wait sleeps for
    size_t next_ticket_ = 0;
    bool stopping_ = false;
};

}  // namespace lha
