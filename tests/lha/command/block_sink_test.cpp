// The archive's buffered sink: bytes written over and bytes dropped land in
// the file alike whether they are still in the buffer or already written out.
#include "test_support.h"

#include "archive/block_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace lha_test;

namespace {

// Drives a BlockSink and a string side by side.
struct Pair {
    explicit Pair(int fd) : sink(fd) {}
    void Write(size_t n, char c) {
        const std::string s(n, c);
        ASSERT_TRUE(sink.write(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
        model += s;
    }
    void Overwrite(uint64_t at, const std::string& s) {
        ASSERT_TRUE(sink.Overwrite(at, reinterpret_cast<const uint8_t*>(s.data()), s.size()));
        model.replace(static_cast<size_t>(at), s.size(), s);
    }
    void Rewind(uint64_t at) {
        ASSERT_TRUE(sink.Rewind(at));
        model.resize(static_cast<size_t>(at));
    }
    lha::BlockSink sink;
    std::string model;
};

TEST(BlockSink, OverwriteAndRewindInTheBufferAndInTheFile) {
    TempDir d;
    const std::string path = d / "out.bin";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    {
        Pair p(fd);
        p.Write(1000, 'a');
        p.Overwrite(10, "buffered");
        p.Write(lha::kBlockBytes + 5000, 'b');  // flushes, then goes straight out
        p.Overwrite(20, "written");
        p.Overwrite(995, "across the ends");  // both already in the file
        p.Write(3000, 'c');
        p.Overwrite(p.model.size() - 10, "at the end");
        p.Rewind(p.model.size() - 1000);  // inside the buffer
        p.Write(7, 'd');
        EXPECT_EQ(p.sink.Position(), p.model.size());
        p.Rewind(500);  // back into what the file holds
        EXPECT_EQ(p.sink.Position(), 500u);
        p.Write(100, 'e');
        ASSERT_TRUE(p.sink.Flush());
        EXPECT_FALSE(p.sink.Failed());
        EXPECT_TRUE(ReadFile(path) == p.model) << "the file differs from what was written";
    }
    ::close(fd);
}

}  // namespace
