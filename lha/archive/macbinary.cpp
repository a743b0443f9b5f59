#include "macbinary.h"

#include "extractor.h"

#include <cstring>

namespace lha {

namespace {

// MacBinary header fields (big-endian numbers).
constexpr size_t kOffOldVersion = 0x00;
constexpr size_t kOffNameLength = 0x01;
constexpr size_t kOffName = 0x02;
constexpr size_t kNameBytes = 63;
constexpr size_t kOffZero1 = 0x4A;
constexpr size_t kOffZero2 = 0x52;
constexpr size_t kOffDataLength = 0x53;
constexpr size_t kOffResourceLength = 0x57;
constexpr size_t kOffModified = 0x5F;
constexpr size_t kOffCommentLength = 0x63;  // to the end: unused by MacLHA, zero
// Seconds from 1904-01-01 (the Macintosh epoch) to 1970-01-01.
constexpr uint32_t kMacEpochOffset = 2082844800u;
// The Macintosh stamp is local time: it may differ from the entry's by a zone.
constexpr int64_t kMaxZoneSeconds = 14 * 3600;

uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool AllZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

}  // namespace

bool IsMacLhaHeader(const uint8_t* h, const Entry& e, uint64_t* keep) {
    if (h[kOffOldVersion] || h[kOffZero1] || h[kOffZero2]) return false;
    if (!AllZero(h + kOffCommentLength, kMacBinaryHeaderBytes - kOffCommentLength)) return false;
    // The name is the entry's own file name.
    size_t slash = e.path.find_last_of('/');
    std::string name = slash == std::string::npos ? e.path : e.path.substr(slash + 1);
    size_t len = h[kOffNameLength];
    if (len == 0 || len > kNameBytes || len != name.size() ||
        std::memcmp(h + kOffName, name.data(), len) != 0)
        return false;
    if (!AllZero(h + kOffName + len, kNameBytes - len)) return false;
    // Header and forks fill the entry, padded to 128 bytes.
    uint64_t data = Be32(h + kOffDataLength), resource = Be32(h + kOffResourceLength);
    uint64_t whole = (kMacBinaryHeaderBytes + data + resource + 127) / 128 * 128;
    if (whole != e.original) return false;
    uint32_t modified = Be32(h + kOffModified);
    if (modified < kMacEpochOffset) return false;
    int64_t apart = static_cast<int64_t>(modified - kMacEpochOffset) - EntryUnixTime(e);
    if (apart > kMaxZoneSeconds || apart < -kMaxZoneSeconds) return false;
    *keep = data > 0 ? data : resource;
    return true;
}

MacBinaryStrip::MacBinaryStrip(const Entry& e, Sink& out)
    : entry_(e), out_(out), deciding_(e.os_id == 'm' && e.original >= kMacBinaryHeaderBytes) {}

bool MacBinaryStrip::write(const uint8_t* buf, size_t n) {
    if (deciding_) {
        size_t take = kMacBinaryHeaderBytes - held_ < n ? kMacBinaryHeaderBytes - held_ : n;
        std::memcpy(head_ + held_, buf, take);
        held_ += take;
        buf += take;
        n -= take;
        if (held_ < kMacBinaryHeaderBytes) return true;
        deciding_ = false;
        if (IsMacLhaHeader(head_, entry_, &keep_))
            held_ = 0;
        else if (!Finish())
            return false;
    }
    size_t pass = keep_ < n ? static_cast<size_t>(keep_) : n;
    if (keep_ != UINT64_MAX) keep_ -= pass;
    return pass == 0 || out_.write(buf, pass);
}

bool MacBinaryStrip::Finish() {
    deciding_ = false;
    size_t n = held_;
    held_ = 0;
    return n == 0 || out_.write(head_, n);
}

}  // namespace lha
