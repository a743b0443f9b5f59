#include "output_text.h"

#include <cstring>

namespace lha {

OutputText::OutputText(char* buf, uint32_t size) : buf_(buf), size_(buf ? size : 0) {
    if (size_ > 0) buf_[0] = 0;
}

void OutputText::Append(std::string_view text) {
    if (size_ == 0) {
        overflowed_ = overflowed_ || !text.empty();
        return;
    }
    uint32_t room = size_ - 1 - used_;
    size_t take = text.size();
    if (take > room) {
        take = room;
        overflowed_ = true;
    }
    std::memcpy(buf_ + used_, text.data(), take);
    used_ += static_cast<uint32_t>(take);
    buf_[used_] = 0;
}

void OutputText::Insert(uint32_t at, std::string_view text) {
    if (at >= used_) return Append(text);
    if (text.empty()) return;
    // Room for the text and as much of the tail as still fits after it.
    const uint32_t room = size_ - 1 - at;
    const size_t take = text.size() < room ? text.size() : room;
    const uint32_t tail = used_ - at;
    const size_t keep = tail < room - take ? tail : room - take;
    if (take < text.size() || keep < tail) overflowed_ = true;
    std::memmove(buf_ + at + take, buf_ + at, keep);
    std::memcpy(buf_ + at, text.data(), take);
    used_ = at + static_cast<uint32_t>(take + keep);
    buf_[used_] = 0;
}

void OutputText::Rewind(uint32_t length, bool overflowed) {
    overflowed_ = overflowed;
    if (length >= used_) return;
    used_ = length;
    buf_[used_] = 0;
}

}  // namespace lha
