#include "worker_pool.h"

#include "file_io.h"
#include "progress.h"

#include <chrono>
#include <cstdlib>

namespace lha {

namespace {
constexpr int kMaxThreads = 64;
}  // namespace

int EngineThreads() {
    // An installed test FileIo counts its calls in order: one thread then.
    if (!UsingRealIo()) return 1;
    if (const char* v = std::getenv("ZORVI_LHA_THREADS")) {
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        if (end != v && *end == 0 && n >= 1) return n > kMaxThreads ? kMaxThreads : static_cast<int>(n);
    }
    unsigned cores = std::thread::hardware_concurrency();
    if (cores == 0) return 1;
    return cores > kMaxThreads ? kMaxThreads : static_cast<int>(cores);
}

WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < threads && threads > 1; ++i) workers_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    Close();
    for (std::thread& t : workers_) t.join();
    ReportDeferredProgress();
}

void WorkerPool::Close() {
    decltype(queue_) dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
        // A dropped job counts as run: waiting for it never hangs.
        for (const auto& job : dropped) done_[job.first.second] = true;
    }
    work_ready_.notify_all();
}

size_t WorkerPool::Submit(std::function<void()> job) {
    return Submit(std::move(job), ~uint64_t{0});
}

size_t WorkerPool::Submit(std::function<void()> job, uint64_t order) {
    size_t ticket;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ticket = next_ticket_++;
        done_[ticket] = false;
        queue_.emplace(std::make_pair(order, ticket), std::move(job));
    }
    work_ready_.notify_one();
    return ticket;
}

bool WorkerPool::Done(size_t ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = done_.find(ticket);
    return it == done_.end() || it->second;
}

void WorkerPool::Wait(size_t ticket) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        auto it = done_.find(ticket);
        if (it == done_.end()) break;
        if (it->second) {
            done_.erase(it);
            break;
        }
        // Only the job waited for wakes this thread.
        awaited_ = ticket;
        job_done_.wait_for(lock, std::chrono::milliseconds(20));
        awaited_ = kNoTicket;
        // The hook may dispatch the program's messages: not under the lock.
        lock.unlock();
        ReportDeferredProgress();
        lock.lock();
    }
    lock.unlock();
    ReportDeferredProgress();
}

void WorkerPool::Work() {
    DeferProgressOnThisThread();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        auto first = queue_.begin();
        const size_t ticket = first->first.second;
        std::function<void()> job = std::move(first->second);
        queue_.erase(first);
        lock.unlock();
        job();
        lock.lock();
        done_[ticket] = true;
        if (ticket == awaited_) job_done_.notify_all();
    }
}

}  // namespace lha
