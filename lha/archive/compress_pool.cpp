#include "compress_pool.h"

#include "../common/crc16.h"
#include "../common/memory_stream.h"
#include "../encode/encode.h"
#include "file_io.h"
#include "incompressible.h"
#include "progress.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace lha {

namespace {
constexpr uint64_t kMaxBytesInFlight = 64u << 20;

// Reads the file to its end, whatever its size said: it may have grown.
Status ReadWhole(const std::string& host_path, std::vector<uint8_t>* original) {
    FdCloser in(Io().OpenRead(host_path));
    if (in.get() < 0) return IoStatus(errno);
    struct stat st;
    if (!Io().Stat(in.get(), &st)) return IoStatus(errno);
    original->resize(static_cast<size_t>(st.st_size) + 1);
    size_t have = 0;
    for (;;) {
        if (have == original->size()) original->resize(original->size() * 2);
        long got = Io().Read(in.get(), original->data() + have, original->size() - have);
        if (got < 0) return IoStatus(errno);
        if (got == 0) break;
        have += static_cast<size_t>(got);
        if (!ReportBlock(static_cast<uint64_t>(got))) return Status::Cancelled;
    }
    original->resize(have);
    return Status::Ok;
}

// Fills in the sizes and CRC; data that did not get smaller is stored.
void Settle(PackedFile* out, std::vector<uint8_t>* original, uint16_t crc) {
    out->entry.original = original->size();
    if (std::memcmp(out->entry.method, "-lh0-", 5) == 0 || out->data.size() >= original->size()) {
        std::memcpy(out->entry.method, "-lh0-", 6);
        out->data = std::move(*original);
    }
    out->entry.packed = out->data.size();
    out->entry.crc = crc;
    out->entry.has_crc = true;
}

}  // namespace

// A file in flight: its bytes and, when coded in chunks, the chunks' jobs.
// The job that codes the last chunk to finish joins them all.
struct CompressPool::Job {
    uint64_t size = 0;
    PackedFile result;
    bool split = false;  // read by ReadAndSplit, settled when taken
    std::vector<uint8_t> original;
    uint16_t crc = 0;
    std::vector<ChunkBits> chunks;
    std::vector<Status> chunk_status;
    std::atomic<size_t> chunks_left{0};
    Status join_status = Status::Ok;
    std::vector<uint8_t> joined;        // the chunks as one stream, when smaller than the file
    std::vector<size_t> chunk_tickets;  // set by the reading job before it ends

    void CodeChunk(size_t i);
    void Join();
};

void CompressPool::Job::CodeChunk(size_t i) {
    const size_t chunk = EncodeChunkBytes(result.entry.method);
    const size_t begin = i * chunk;
    const size_t end = original.size() - begin > chunk ? begin + chunk : original.size();
    chunk_status[i] = EncodeChunk(result.entry.method, original.data(), begin, end, {}, &chunks[i]);
    if (chunks_left.fetch_sub(1, std::memory_order_acq_rel) == 1) Join();
}

void CompressPool::Job::Join() {
    for (Status s : chunk_status)
        if (s != Status::Ok) return void(join_status = s);
    uint64_t bits = 0;
    for (const ChunkBits& c : chunks) bits += c.bits;
    if ((bits + 7) / 8 < original.size()) {
        VectorSink sink;
        sink.bytes.reserve(static_cast<size_t>((bits + 7) / 8));
        BitJoiner stream(sink);
        for (ChunkBits& c : chunks) {
            stream.Append(c);
            std::vector<uint8_t>().swap(c.bytes);  // the file's packed bytes are held once at most
        }
        stream.Finish();
        joined = std::move(sink.bytes);
    }
    std::vector<ChunkBits>().swap(chunks);
}

PackedFile CompressFile(const std::string& host_path, const Entry& e) {
    PackedFile out;
    out.entry = e;
    std::vector<uint8_t> original;
    out.status = ReadWhole(host_path, &original);
    if (out.status != Status::Ok) return out;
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
    Settle(&out, &original, result.crc);
    return out;
}

void CompressPool::ReadAndSplit(const std::shared_ptr<Job>& job, const std::string& host_path,
                                uint64_t order) {
    PackedFile& out = job->result;
    const char* method = out.entry.method;
    const size_t chunk = EncodeChunkBytes(method);
    if (chunk == 0 || job->size <= chunk) {
        out = CompressFile(host_path, out.entry);
        return;
    }
    job->split = true;
    out.status = ReadWhole(host_path, &job->original);
    if (out.status != Status::Ok) return;
    const std::vector<uint8_t>& data = job->original;
    if (LooksIncompressible(method, data.data(), data.size())) std::memcpy(out.entry.method, "-lh0-", 6);
    if (EncodeChunkBytes(method) != 0) {
        const size_t n = (data.size() + chunk - 1) / chunk;
        job->chunks.resize(n);
        job->chunk_status.assign(n, Status::Ok);
        job->chunks_left = n;
        for (size_t i = 0; i < n; ++i)
            job->chunk_tickets.push_back(pool_.Submit([job, i] { job->CodeChunk(i); }, order));
    }
    // Meanwhile the other workers start on the chunks.
    job->crc = Crc16Update(0, data.data(), data.size());
}

bool CompressPool::Accepts(uint64_t size) const {
    if (!pool_.enabled() || size > kMaxFileBytes) return false;
    if (jobs_.empty()) return true;
    return jobs_.size() < 256 * pool_.threads() && bytes_in_flight_ + size <= kMaxBytesInFlight;
}

size_t CompressPool::Submit(const std::string& host_path, const Entry& e, uint64_t size) {
    auto job = std::make_shared<Job>();
    job->size = size;
    job->result.entry = e;
    const uint64_t order = next_order_++;
    const size_t ticket =
        pool_.Submit([this, job, host_path, order] { ReadAndSplit(job, host_path, order); }, order);
    jobs_[ticket] = job;
    bytes_in_flight_ += size;
    return ticket;
}

PackedFile CompressPool::Take(size_t ticket) {
    pool_.Wait(ticket);
    std::shared_ptr<Job> job = std::move(jobs_[ticket]);
    jobs_.erase(ticket);
    bytes_in_flight_ -= job->size;
    PackedFile& out = job->result;
    if (out.status != Status::Ok || !job->split) return std::move(out);
    for (size_t t : job->chunk_tickets) pool_.Wait(t);
    if (job->join_status != Status::Ok) return out.status = job->join_status, std::move(out);
    if (job->joined.empty())
        std::memcpy(out.entry.method, "-lh0-", 6);
    else
        out.data = std::move(job->joined);
    Settle(&out, &job->original, job->crc);
    return std::move(out);
}

}  // namespace lha
