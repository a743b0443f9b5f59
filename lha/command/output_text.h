// The caller's output buffer: text is appended up to its size, always
// NUL-terminated; what does not fit is dropped and remembered.
#pragma once

#include <cstdint>
#include <string_view>

namespace lha {

class OutputText {
public:
    OutputText(char* buf, uint32_t size);
    void Append(std::string_view text);
    // Puts text in at `at` (a length this buffer had), before what follows
    // there; what no longer fits at the end is dropped.
    void Insert(uint32_t at, std::string_view text);
    // Goes back to an earlier state: the first `length` bytes, and whether
    // text had been dropped then.
    void Rewind(uint32_t length, bool overflowed);
    bool Overflowed() const { return overflowed_; }
    uint32_t Length() const { return used_; }

private:
    char* buf_;
    uint32_t size_;
    uint32_t used_ = 0;
    bool overflowed_ = false;
};

}  // namespace lha
