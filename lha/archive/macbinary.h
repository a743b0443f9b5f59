// MacLHA (OS id 'm') stores a file as MacBinary: a 128-byte header with the
// Finder's data, then the data fork, then the resource fork. Extracted on
// this system the user wants the file itself, so a header that is plainly
// MacLHA's own (it names this entry and agrees with its size and stamp) is
// dropped with the forks after the first one; anything else passes whole.
#pragma once

#include "../common/stream.h"
#include "../header/header.h"

#include <cstdint>

namespace lha {

constexpr size_t kMacBinaryHeaderBytes = 128;

// True when header (128 bytes) is the MacBinary header MacLHA puts in front
// of entry e's data. *keep receives the bytes of the fork that follow it.
bool IsMacLhaHeader(const uint8_t* header, const Entry& e, uint64_t* keep);

// Passes decoded data on to out, without MacLHA's MacBinary header (and the
// resource fork after a data fork) when the entry has one.
class MacBinaryStrip : public Sink {
public:
    MacBinaryStrip(const Entry& e, Sink& out);
    bool write(const uint8_t* buf, size_t n) override;
    // Hands on what is still held back (an entry shorter than a header).
    bool Finish();

private:
    const Entry& entry_;
    Sink& out_;
    bool deciding_;
    uint8_t head_[kMacBinaryHeaderBytes];
    size_t held_ = 0;
    uint64_t keep_ = UINT64_MAX;  // bytes still passed on
};

}  // namespace lha
