#include "compress_pool.h"

#include "../common/memory_stream.h"
#include "../encode/encode.h"
#include "file_io.h"
#include "incompressible.h"
#include "progress.h"

#include <cerrno>
#include <cstring>

namespace lha {

namespace {
constexpr uint64_t kMaxBytesInFlight = 64u << 20;
}  // namespace

PackedFile CompressFile(const std::string& host_path, const Entry& e) {
    PackedFile out;
    out.entry = e;
    std::vector<uint8_t> original;
    {
        FdCloser in(Io().OpenRead(host_path));
        if (in.get() < 0) {
            out.status = IoStatus(errno);
            return out;
        }
        struct stat st;
        if (!Io().Stat(in.get(), &st)) {
            out.status = IoStatus(errno);
            return out;
        }
        // Read to the end, whatever the size said: the file may have grown.
        original.resize(static_cast<size_t>(st.st_size) + 1);
        size_t have = 0;
        for (;;) {
            if (have == original.size()) original.resize(original.size() * 2);
            long got = Io().Read(in.get(), original.data() + have, original.size() - have);
            if (got < 0) {
                out.status = IoStatus(errno);
                return out;
            }
            if (got == 0) break;
            have += static_cast<size_t>(got);
            if (!ReportBlock(static_cast<uint64_t>(got))) {
                out.status = Status::Cancelled;
                return out;
            }
        }
        original.resize(have);
    }
    if (LooksIncompressible(out.entry.method, original.data(), original.size()))
        std::memcpy(out.entry.method, "-lh0-", 6);
    EncodeResult result;
    {
        MemorySource in(original.data(), original.size());
        VectorSink sink;
        out.status = EncodeEntry(out.entry.method, in, sink, &result);
        if (out.status != Status::Ok) return out;
        out.data = std::move(sink.bytes);
    }
    if (result.packed >= result.original && std::memcmp(out.entry.method, "-lh0-", 5) != 0) {
        // Not smaller: stored instead (the CRC is that of the same bytes).
        std::memcpy(out.entry.method, "-lh0-", 6);
        out.data = std::move(original);
        result.packed = result.original;
    }
    out.entry.original = result.original;
    out.entry.packed = result.packed;
    out.entry.crc = result.crc;
    out.entry.has_crc = true;
    return out;
}

bool CompressPool::Accepts(uint64_t size) const {
    if (!pool_.enabled() || size > kMaxFileBytes) return false;
    if (jobs_.empty()) return true;
    return jobs_.size() < 4 * pool_.threads() && bytes_in_flight_ + size <= kMaxBytesInFlight;
}

size_t CompressPool::Submit(const std::string& host_path, const Entry& e, uint64_t size) {
    auto job = std::make_shared<Job>();
    job->size = size;
    const size_t ticket = pool_.Submit([job, host_path, e] { job->result = CompressFile(host_path, e); });
    jobs_[ticket] = job;
    bytes_in_flight_ += size;
    return ticket;
}

PackedFile CompressPool::Take(size_t ticket) {
    pool_.Wait(ticket);
    std::shared_ptr<Job> job = std::move(jobs_[ticket]);
    jobs_.erase(ticket);
    bytes_in_flight_ -= job->size;
    return std::move(job->result);
}

}  // namespace lha
