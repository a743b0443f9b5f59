// Telling incompressible input (already compressed files, random data) before
// compressing all of it: pieces from its start, middle and end are compressed
// alone, and when none of them gets smaller the entry is stored at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lha {

// Inputs smaller than this are simply compressed (and stored when that is
// not smaller): sampling would not save anything worth its own work.
constexpr uint64_t kSampleFromBytes = 512 * 1024;

// For data in memory.
bool LooksIncompressible(const char method[5], const uint8_t* data, uint64_t size);
// For the open file fd of `size` bytes (read through the FileIo; leaves the
// file offset anywhere). False when it cannot be read.
bool LooksIncompressible(const char method[5], int fd, uint64_t size);

}  // namespace lha
