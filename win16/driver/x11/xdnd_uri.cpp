// Reading and writing the file lists of XDND drops.
#include "driver/x11/xdnd_uri.h"

#include <unistd.h>

#include <cstdint>

namespace win16 {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" decoded; false for a broken escape or a NUL.
bool PercentDecode(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); i++) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        int hi = i + 1 < in.size() ? HexValue(in[i + 1]) : -1,
            lo = i + 2 < in.size() ? HexValue(in[i + 2]) : -1;
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool IsThisHost(const std::string& host) {
    if (host.empty() || host == "localhost") return true;
    char name[256] = "";
    return gethostname(name, sizeof name - 1) == 0 && host == name;
}

// The local path a file URI names; "" when it names none.
std::string PathOfUri(const std::string& uri) {
    if (uri.compare(0, 5, "file:") != 0) return std::string();
    std::string rest = uri.substr(5);
    if (rest.compare(0, 2, "//") == 0) {
        size_t slash = rest.find('/', 2);
        if (slash == std::string::npos) return std::string();
        if (!IsThisHost(rest.substr(2, slash - 2))) return std::string();
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') return std::string();
    std::string path;
    if (!PercentDecode(rest, path)) return std::string();
    return path;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
        from = end + 1;
    }
    return lines;
}

// text/x-moz-url is UTF-16 (little endian) as Mozilla writes it; text with
// no NUL bytes is taken as UTF-8.
std::string MozText(const std::string& bytes) {
    if (bytes.find('\0') == std::string::npos) return bytes;
    std::string out;
    size_t i = 0;
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) i = 2;
    for (; i + 1 < bytes.size(); i += 2) {
        uint32_t c = uint8_t(bytes[i]) | (uint32_t(uint8_t(bytes[i + 1])) << 8);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            uint32_t low = uint8_t(bytes[i + 2]) | (uint32_t(uint8_t(bytes[i + 3])) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c == 0) break;
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace

std::vector<std::string> HostPathsOfDrop(const std::string& bytes, DropText kind) {
    std::vector<std::string> paths;
    std::vector<std::string> lines = Lines(kind == DropText::MozUrl ? MozText(bytes) : bytes);
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& line = lines[i];
        if (kind == DropText::UriList && line[0] == '#') continue;
        if (kind == DropText::MozUrl && i % 2 == 1) continue;  // the title after each URL
        std::string path = (kind == DropText::Paths && line[0] == '/' && line.find('\0') == std::string::npos)
                               ? line
                               : PathOfUri(line);
        if (!path.empty()) paths.push_back(path);
    }
    return paths;
}

std::string FileUriOf(const std::string& host_path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : host_path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace win16
