#include "name_encoding.h"

#include <dosfile.h>

namespace lha {

namespace {

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(const std::string& s, bool* multibyte) {
    *multibyte = false;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        *multibyte = true;
        i += n;
    }
    return true;
}

}  // namespace

bool Cp932System(uint8_t os_id) {
    switch (os_id) {
        case 0:
        case 'M':
        case 'w':
        case 'W':
        case '2':
        case 'H':
            return true;
        default:
            return false;
    }
}

bool LooksLikeUtf8Name(const std::string& stored, uint8_t os_id) {
    bool multibyte = false;
    if (!ValidUtf8(stored, &multibyte) || !multibyte) return false;
    if (!Cp932System(os_id)) return true;
    // From a code page 932 system: UTF-8 only when it is not code page 932 text.
    std::string utf8;
    return !Cp932ToUtf8(stored, utf8);
}

std::string Cp932NameOf(const std::string& utf8) {
    std::string cp932;
    Utf8ToCp932(utf8, cp932, "\x81\xAC");
    return cp932;
}

void RecogniseUtf8Name(Entry* e) {
    if (LooksLikeUtf8Name(e->path, e->os_id)) {
        e->utf8_path = e->path;
        e->path = Cp932NameOf(e->utf8_path);
    }
    if (LooksLikeUtf8Name(e->link_target, e->os_id)) {
        e->utf8_link_target = e->link_target;
        e->link_target = Cp932NameOf(e->utf8_link_target);
    }
}

}  // namespace lha
