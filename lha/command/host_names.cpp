#include "host_names.h"

#include "../archive/name_encoding.h"

#include <dosfile.h>

namespace lha {

std::string HostNameOf(const std::string& cp932) {
    std::string utf8;
    Cp932ToUtf8(cp932, utf8);  // bytes that do not convert become '?'
    return utf8;
}

std::string StoredNameOf(const std::string& utf8) {
    return Cp932NameOf(utf8);
}

std::vector<std::string> HostNamesOf(const std::vector<std::string>& cp932) {
    std::vector<std::string> out;
    out.reserve(cp932.size());
    for (const std::string& s : cp932) out.push_back(HostNameOf(s));
    return out;
}

bool NeedsUtf8Name(const std::string& utf8) {
    // Names that are not UTF-8 keep their code page 932 form ("〓" for what does not convert).
    if (!LooksLikeUtf8Name(utf8, 'U')) return false;
    std::string cp932;
    return !Utf8ToCp932(utf8, cp932);  // Utf8ToCp932 is true only when it comes back the same
}

}  // namespace lha
