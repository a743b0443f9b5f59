// Code page 932 <-> UTF-8 through the C library's iconv ("CP932"), which keeps
// 0x5C as '\' and 0x7E as '~'. A character that does not convert becomes '?'.
//
// Unicode to code page 932 is checked by converting back: iconv maps some
// characters that have no code of their own onto another one (U+00A5 YEN SIGN
// onto 0x5C, the backslash), and a host file name holding one would turn into
// a different path. Such characters count as not convertible.
#include "dosfile.h"
#include "kernel/kernel_internal.h"

#include <cerrno>
#include <iconv.h>

namespace {

struct Converter {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    Converter(const char* to, const char* from) { cd = iconv_open(to, from); }
    ~Converter() {
        if (usable()) iconv_close(cd);
    }
    bool usable() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

Converter& ToUtf8() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}
Converter& FromUtf8() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

bool IsTrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Bytes to step over after a code page 932 character that does not convert.
size_t Cp932CharLength(std::string_view rest) {
    if (rest.size() >= 2 && win16::kernel::IsLeadByte(rest[0]) && IsTrailByte(rest[1])) return 2;
    return 1;
}

// Length of the UTF-8 sequence at the start of rest; 1 for a stray byte.
size_t Utf8CharLength(std::string_view rest) {
    unsigned char c = rest[0];
    size_t n = c < 0x80 ? 1 : c >= 0xF0 && c <= 0xF7 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
    if (n > rest.size()) return 1;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return 1;
    return n;
}

// Converts in with cd; each piece that does not convert becomes '?' and is
// stepped over by char_length. False when anything did not convert.
bool Convert(Converter& conv, std::string_view in, std::string& out,
             size_t (*char_length)(std::string_view)) {
    out.clear();
    // ASCII reads the same in both (0x5C stays '\\', 0x7E '~'): no conversion.
    bool ascii = true;
    for (char c : in) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        out.assign(in);
        return true;
    }
    if (!conv.usable()) {
        // No converter: ASCII passes, everything else is lost.
        bool ok = true;
        for (char c : in) {
            ok = ok && static_cast<unsigned char>(c) < 0x80;
            out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
        }
        return ok;
    }
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    bool ok = true;
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[1024];
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(conv.cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
        ok = false;
        out.push_back('?');
        size_t skip = char_length(std::string_view(src, left));
        src += skip;
        left -= skip;
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    return ok;
}

}  // namespace

bool Cp932ToUtf8(const std::string& cp932, std::string& utf8) {
    return Convert(ToUtf8(), cp932, utf8, Cp932CharLength);
}

bool Utf8ToCp932(const std::string& utf8, std::string& cp932, const char* stand_in) {
    std::string back;
    if (Convert(FromUtf8(), utf8, cp932, Utf8CharLength) && Cp932ToUtf8(cp932, back) && back == utf8)
        return true;
    // Something failed or did not survive the way back: convert character by
    // character and keep only those that do.
    cp932.clear();
    bool ok = true;
    std::string_view rest(utf8);
    while (!rest.empty()) {
        size_t n = Utf8CharLength(rest);
        std::string one(rest.substr(0, n)), coded;
        rest.remove_prefix(n);
        if (Convert(FromUtf8(), one, coded, Utf8CharLength) && Cp932ToUtf8(coded, back) && back == one) {
            cp932 += coded;
        } else {
            cp932 += stand_in;
            ok = false;
        }
    }
    return ok;
}
