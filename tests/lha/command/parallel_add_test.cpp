// Entries compressed on several threads make the same archive, byte for
// byte, as one thread, and so do files coded in several chunks; the messages
// and the host's progress calls come in archive order, on the thread that
// runs the command.
#include "test_support.h"

#include "archive/archive_writer.h"
#include "archive/compress_pool.h"
#include "archive/file_io.h"
#include "encode/chunk_encode.h"
#include "fault_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

using namespace lha_test;

namespace {

// Records which thread the progress calls arrive on, and the items' order.
class RecordingHost : public TestHost {
public:
    void ProgressItem(const std::string& name, uint64_t) override {
        Note();
        items.push_back(name);
    }
    void ProgressBlock(uint64_t bytes) override {
        Note();
        block_bytes += bytes;
    }
    void Idle() override { Note(); }
    std::vector<std::string> items;
    uint64_t block_bytes = 0;
    bool other_thread = false;

private:
    void Note() {
        if (std::this_thread::get_id() != owner_) other_thread = true;
    }
    std::thread::id owner_ = std::this_thread::get_id();
};

// A tree of files of every kind: text, incompressible, empty, runs, one
// larger than the workers hold in memory.
void MakeTree(const TempDir& d) {
    std::mt19937 rng(11);
    MakeDirs(d / "src/sub/deeper");
    for (int i = 0; i < 60; ++i) {
        std::string text;
        const int lines = static_cast<int>(rng() % 400);
        for (int l = 0; l < lines; ++l)
            text += "line " + std::to_string(rng() % 1000) + " of file " + std::to_string(i) + "\n";
        const char* dir = i % 3 == 0 ? "src/" : i % 3 == 1 ? "src/sub/" : "src/sub/deeper/";
        WriteFile(d / (dir + std::string("t") + std::to_string(i) + ".txt"), text);
    }
    std::string noise(300000, 0);
    for (char& c : noise) c = static_cast<char>(rng());
    WriteFile(d / "src/noise.bin", noise);
    // Stored too, its packed attempt dropped while still in the write buffer.
    WriteFile(d / "src/sub/noise-small.bin", noise.substr(0, 5000));
    WriteFile(d / "src/empty.txt", "");
    WriteFile(d / "src/sub/runs.bin", std::string(200000, 'z') + std::string(1000, 'y'));
    std::string large(17u << 20, 0);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>("abcdefgh"[(i * 7 + i / 4096) % 8]);
    WriteFile(d / "src/large.bin", large);
}

struct Made {
    std::string archive;
    RunOutput out;
    RecordingHost host;
};

void MakeWith(const TempDir& d, int threads, const std::string& line_before_archive, const std::string& name,
              Made* made) {
    ThreadsScope scope(threads);
    made->out = RunLine(line_before_archive + " " + (d / name) + " " + d.path() + "/src/ *.*", made->host);
    made->archive = ReadFile(d / name);
}

TEST(ParallelAdd, SameBytesAsOneThread) {
    TempDir d;
    MakeTree(d);
    for (const char* sw : {"a -r -lh5 -h2", "a -r -lh7 -h0", "a -r -lh6 -h1", "a -r -lh0"}) {
        SCOPED_TRACE(sw);
        Made one, four;
        MakeWith(d, 1, sw, "one.lzh", &one);
        MakeWith(d, 4, sw, "four.lzh", &four);
        ASSERT_EQ(one.out.result, 0) << one.out.text;
        EXPECT_EQ(four.out.result, 0) << four.out.text;
        EXPECT_TRUE(one.archive == four.archive) << "archives differ";
        EXPECT_EQ(four.out.text, one.out.text);
        EXPECT_EQ(four.host.items, one.host.items);
        EXPECT_GT(four.host.block_bytes, 0u);
        EXPECT_FALSE(four.host.other_thread);
        EXPECT_EQ(RunLine("t " + (d / "four.lzh")).result, 0);
        ::unlink((d / "one.lzh").c_str());
        ::unlink((d / "four.lzh").c_str());
    }
}

TEST(ParallelAdd, UpdatingAnArchiveKeepsItsOrder) {
    TempDir d;
    MakeTree(d);
    // Old entries, some replaced in place, new ones after them.
    for (const char* name : {"one.lzh", "four.lzh"}) {
        ThreadsScope scope(1);
        ASSERT_EQ(RunLine("a " + (d / name) + " " + d.path() + "/src/ t0.txt t3.txt noise.bin").result, 0);
    }
    WriteFile(d / "src/t3.txt", "changed");
    Made one, four;
    MakeWith(d, 1, "a -r -lh5", "one.lzh", &one);
    MakeWith(d, 4, "a -r -lh5", "four.lzh", &four);
    ASSERT_EQ(one.out.result, 0) << one.out.text;
    EXPECT_TRUE(one.archive == four.archive) << "archives differ";
    EXPECT_EQ(four.out.text, one.out.text);
}

// Text-like bytes (so they are not stored), with a long repeat through each
// chunk boundary.
std::string ChunkedText(size_t size, size_t chunk, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string text;
    while (text.size() < size) text += "word" + std::to_string(rng() % 5000) + (rng() % 9 ? " " : "\n");
    text.resize(size);
    std::string unit;
    for (int i = 0; i < 900; ++i) unit += static_cast<char>('a' + rng() % 26);
    for (size_t b = chunk; b < size; b += chunk)
        for (size_t i = b - 3000; i < b + 3000 && i < size; ++i) text[i] = unit[i % unit.size()];
    return text;
}

TEST(ParallelAdd, FilesOfSeveralChunksSameBytesAsOneThread) {
    const std::string lhasa = FindProgram("lhasa");
    for (const char* method : {"-lh5-", "-lh6-", "-lh7-"}) {
        SCOPED_TRACE(method);
        TempDir d;
        // Sizes about the method's chunk size, and a small file.
        const size_t chunk = lha::EncodeChunkBytes(method);
        const size_t sizes[] = {chunk - 1, chunk, chunk + 1, 3 * chunk + 5, 100};
        MakeDirs(d / "src");
        for (size_t i = 0; i < std::size(sizes); ++i)
            WriteFile(d / ("src/f" + std::to_string(i) + ".txt"), ChunkedText(sizes[i], chunk, 20 + i));
        const std::string sw = std::string("a -lh") + method[3];
        Made one, two, four;
        MakeWith(d, 1, sw, "one.lzh", &one);
        MakeWith(d, 2, sw, "two.lzh", &two);
        MakeWith(d, 4, sw, "four.lzh", &four);
        ASSERT_EQ(one.out.result, 0) << one.out.text;
        EXPECT_EQ(Count(one.out.text, "-lh0-"), 0) << "a file was stored:\n" << one.out.text;
        EXPECT_TRUE(two.archive == one.archive) << "2 threads: archives differ";
        EXPECT_TRUE(four.archive == one.archive) << "4 threads: archives differ";
        EXPECT_EQ(RunLine("t " + (d / "four.lzh")).result, 0);
        if (!lhasa.empty()) {
            const ProcessResult peer = RunProgram({lhasa, "t", d / "four.lzh"});
            EXPECT_EQ(peer.status, 0) << peer.out;
            EXPECT_EQ(Count(peer.out, "Tested"), static_cast<int>(std::size(sizes))) << peer.out;
        }
    }
}

// A file system whose files say they are `delta` bytes larger (or smaller)
// than they are: as a file that grows or shrinks after it is looked at.
class SizeChangingIo : public lha::FileIo {
public:
    explicit SizeChangingIo(long long delta) : delta_(delta) {}
    bool Stat(int fd, struct stat* st) override {
        if (!FileIo::Stat(fd, st)) return false;
        const long long size = static_cast<long long>(st->st_size) + delta_;
        st->st_size = size < 0 ? 0 : static_cast<off_t>(size);
        return true;
    }

private:
    long long delta_;
};

// The archive of one file (stored as "f"), written as the command's thread
// writes it (AddFile) or through the workers (AddPieces).
std::string ArchiveOf(const TempDir& d, const std::string& file, const char* method, bool workers) {
    const std::string target = d / "one.lzh";
    lha::ArchiveWriter writer;
    EXPECT_EQ(writer.Begin(target, "", 0644), lha::Status::Ok);
    lha::Entry e;
    e.path = "f";
    std::memcpy(e.method, method, 6);
    if (workers) {
        lha::CompressPool pool(4);
        lha::PackedFile packed = pool.Take(pool.Submit(file, e, 0));
        EXPECT_EQ(packed.status, lha::Status::Ok);
        EXPECT_EQ(writer.AddPieces(&packed.entry, *packed.pieces), lha::Status::Ok);
    } else {
        const int fd = ::open(file.c_str(), O_RDONLY);
        EXPECT_EQ(writer.AddFile(fd, &e), lha::Status::Ok);
        ::close(fd);
    }
    EXPECT_EQ(writer.WriteEndMarker(), lha::Status::Ok);
    EXPECT_EQ(writer.Commit(), lha::Status::Ok);
    std::string bytes = ReadFile(target);
    ::unlink(target.c_str());
    return bytes;
}

// The workers read a file to its end whatever its size said when it was
// looked at, in pieces of the chunk size: the entry is the one the
// command's thread writes.
TEST(ParallelAdd, FileOfAnotherSizeThanItSaidSameBytesAsOneThread) {
    TempDir d;
    const size_t chunk = lha::EncodeChunkBytes("-lh5-");
    const long long k = static_cast<long long>(chunk);
    const struct {
        size_t size;
        long long delta;
    } cases[] = {
        {chunk / 2, -k / 4},    // one piece, larger than it said
        {2 * chunk + 100, -k},  // a piece fills up and the file goes on
        {2 * chunk, -1},        // ends on a piece's end, one byte past what it said
        {3 * chunk, -3 * k},    // said it was empty
        {chunk + 7, 5 * k},     // smaller than it said
        {300000, 1000},         // noise: coded, then stored as not smaller
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, said " + std::to_string(c.delta) + " more");
        const std::string file = d / "f";
        if (c.size == 300000) {
            std::mt19937 rng(5);
            std::string noise(c.size, 0);
            for (char& ch : noise) ch = static_cast<char>(rng());
            WriteFile(file, noise);
        } else {
            WriteFile(file, ChunkedText(c.size, chunk, 7));
        }
        SizeChangingIo io(c.delta);
        IoScope scope(&io);
        for (const char* method : {"-lh5-", "-lh0-"}) {
            SCOPED_TRACE(method);
            const std::string one = ArchiveOf(d, file, method, false);
            const std::string four = ArchiveOf(d, file, method, true);
            EXPECT_TRUE(one == four) << "archives differ";
        }
    }
    lha::SetIo(nullptr);
    // What the workers wrote is the file.
    std::string text = ChunkedText(2 * chunk + 100, chunk, 9);
    WriteFile(d / "f", text);
    {
        SizeChangingIo io(-k);
        IoScope scope(&io);
        WriteFile(d / "w.lzh", ArchiveOf(d, d / "f", "-lh5-", true));
    }
    MakeDirs(d / "out");
    ASSERT_EQ(RunLine("x " + (d / "w.lzh") + " " + (d / "out") + "/").result, 0);
    EXPECT_TRUE(ReadFile(d / "out/f") == text);
}

}  // namespace
