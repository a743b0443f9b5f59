// Stand-in for the kernel's UTF-8 to code page 932 converter: ASCII only.
#include "dosfile.h"

bool Utf8ToCp932(const std::string& utf8, std::string& cp932, const char*) {
    cp932.clear();
    bool ok = true;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) < 0x80) {
            cp932.push_back(c);
        } else {
            ok = false;
        }
    }
    return ok;
}
