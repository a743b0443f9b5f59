#include "compress_pool.h"

#include "../common/crc16.h"
#include "file_io.h"
#include "incompressible.h"
#include "progress.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <new>

namespace lha {

namespace {
constexpr uint64_t kMaxBytesInFlight = 64u << 20;
// The pieces of a file that is not coded in chunks (-lh0-).
constexpr size_t kStoredPieceBytes = 256 * 1024;
// The ticket of a piece coded by the job that read it.
constexpr size_t kCodedWhenRead = ~size_t{0};

size_t PieceBytes(const char method[5]) {
    const size_t chunk = EncodeChunkBytes(method);
    return chunk != 0 ? chunk : kStoredPieceBytes;
}

}  // namespace

// A piece of a file: the bytes before it that its matches may reach (copied
// from the piece before), then its own bytes.
struct CompressPool::Piece {
    PieceBuffer buf;
    size_t capacity = 0;  // of buf
    size_t history = 0;
    size_t bytes = 0;
    ChunkBits bits;
    Status status = Status::Ok;
    size_t ticket = kCodedWhenRead;  // of the job that codes it

    const uint8_t* own() const { return buf.get() + history; }
};

// A file in flight. Its pieces are added by the job that reads it and looked
// at by the writer only once that job has run.
struct CompressPool::Job final : PackedPieces {
    explicit Job(WorkerPool& workers) : workers(workers) {}
    WorkerPool& workers;
    uint64_t size = 0;  // as the scan saw it: counted in bytes_in_flight_
    Status status = Status::Ok;
    Entry entry;
    std::deque<Piece> pieces;  // a piece stays where it is while others are added

    size_t Count() const override { return pieces.size(); }
    const uint8_t* Original(size_t i, size_t* n) const override {
        *n = pieces[i].bytes;
        return pieces[i].own();
    }
    Status Coded(size_t i, const ChunkBits** bits) override {
        Piece& p = pieces[i];
        if (p.ticket != kCodedWhenRead) workers.Wait(p.ticket);
        *bits = &p.bits;
        return p.status;
    }
};

CompressPool::CompressPool(int threads) : blocks_(kMaxBytesInFlight), pool_(threads) {}

CompressPool::~CompressPool() = default;

// Reads the file to its end, whatever its size said (it may have grown or
// shrunk), piece after piece; each piece of a file that is coded is queued to
// be coded as soon as it is read.
Status CompressPool::ReadPieces(const std::shared_ptr<Job>& job, const std::string& host_path,
                                uint64_t order) {
    FdCloser in(Io().OpenRead(host_path));
    if (in.get() < 0) return IoStatus(errno);
    struct stat st;
    if (!Io().Stat(in.get(), &st)) return IoStatus(errno);
    char* method = job->entry.method;
    uint64_t expected = static_cast<uint64_t>(st.st_size);
    // As the writer decides for a file it compresses itself.
    if (LooksIncompressible(method, in.get(), expected)) std::memcpy(method, "-lh0-", 6);
    if (expected >= kSampleFromBytes && !Io().Seek(in.get(), 0)) return IoStatus(errno);
    const bool coded = std::memcmp(method, "-lh0-", 5) != 0;
    const size_t piece_bytes = PieceBytes(method);
    const size_t window = ChunkHistoryBytes(method);
    uint64_t total = 0;
    uint16_t crc = 0;
    for (;;) {
        Piece p;
        p.history = total < window ? static_cast<size_t>(total) : window;
        // Room for the rest as the size says and one byte more, to meet the end.
        const uint64_t left = expected > total ? expected - total : 0;
        const size_t want = left + 1 < piece_bytes ? static_cast<size_t>(left + 1) : piece_bytes;
        p.capacity = p.history + want;
        p.buf = blocks_.Take(p.capacity);
        while (p.bytes < piece_bytes) {
            if (p.history + p.bytes == p.capacity) {
                // The file has grown: room for a whole piece.
                const size_t capacity = p.history + piece_bytes;
                PieceBuffer larger = blocks_.Take(capacity);
                std::memcpy(larger.get() + p.history, p.own(), p.bytes);
                p.buf = std::move(larger);
                p.capacity = capacity;
            }
            const long got =
                Io().Read(in.get(), p.buf.get() + p.history + p.bytes, p.capacity - p.history - p.bytes);
            if (got < 0) return IoStatus(errno);
            if (got == 0) break;
            p.bytes += static_cast<size_t>(got);
            if (!ReportBlock(static_cast<uint64_t>(got))) return Status::Cancelled;
        }
        if (p.bytes == 0) break;
        if (p.history != 0)
            std::memcpy(p.buf.get(), job->pieces.back().own() + job->pieces.back().bytes - p.history,
                        p.history);
        crc = Crc16Update(crc, p.own(), p.bytes);
        total += p.bytes;
        const bool last = p.bytes < piece_bytes;
        job->pieces.push_back(std::move(p));
        Piece* piece = &job->pieces.back();
        auto code = [job, piece, method] {
            piece->status = EncodeChunk(method, piece->buf.get(), piece->history,
                                        piece->history + piece->bytes, {}, &piece->bits);
        };
        // A file of one piece is coded here, with no job of its own.
        if (coded && last && job->pieces.size() == 1)
            code();
        else if (coded)
            piece->ticket = pool_.Submit(code, order);
        if (last) break;
    }
    job->entry.original = total;
    job->entry.crc = crc;
    job->entry.has_crc = true;
    return Status::Ok;
}

bool CompressPool::Accepts(uint64_t size) const {
    if (!pool_.enabled() || size > kMaxFileBytes) return false;
    if (jobs_.empty()) return true;
    return jobs_.size() < 256 * pool_.threads() && bytes_in_flight_ + size <= kMaxBytesInFlight;
}

size_t CompressPool::Submit(const std::string& host_path, const Entry& e, uint64_t size) {
    auto job = std::make_shared<Job>(pool_);
    job->entry = e;
    job->size = size;
    const uint64_t order = next_order_++;
    const size_t ticket = pool_.Submit(
        [this, job, host_path, order] {
            try {
                job->status = ReadPieces(job, host_path, order);
            } catch (const std::bad_alloc&) {
                job->status = Status::NoMemory;
            }
        },
        order);
    jobs_[ticket] = job;
    bytes_in_flight_ += size;
    return ticket;
}

PackedFile CompressPool::Take(size_t ticket) {
    auto it = jobs_.find(ticket);
    pool_.Wait(ticket);
    std::shared_ptr<Job> job = std::move(it->second);
    jobs_.erase(it);
    bytes_in_flight_ -= job->size;
    PackedFile out;
    out.status = job->status;
    out.entry = job->entry;
    out.pieces = std::move(job);
    return out;
}

}  // namespace lha
