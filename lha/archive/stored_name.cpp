#include "stored_name.h"

#include <cctype>
#include <string_view>

namespace lha {

namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool IsDeviceName(const std::string& comp) {
    // The name before the first dot, without trailing blanks, upper-cased.
    size_t n = comp.find('.');
    if (n == std::string::npos) n = comp.size();
    while (n > 0 && comp[n - 1] == ' ') --n;
    if (n != 3 && n != 4 && n != 6) return false;  // no device name has another length
    char base[6];
    for (size_t i = 0; i < n; ++i)
        base[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(comp[i])));
    const std::string_view b(base, n);
    if (b == "CON" || b == "PRN" || b == "AUX" || b == "NUL" || b == "CLOCK$") return true;
    if (n == 4 && (b.substr(0, 3) == "COM" || b.substr(0, 3) == "LPT")) return b[3] >= '1' && b[3] <= '9';
    return false;
}

// Calls f on each '/'-separated part of path (empty ones included).
template <class F>
void ForEachPart(std::string_view path, F&& f) {
    for (;;) {
        const size_t slash = path.find('/');
        f(path.substr(0, slash));
        if (slash == std::string_view::npos) return;
        path.remove_prefix(slash + 1);
    }
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    ForEachPart(path, [&](std::string_view part) { parts.emplace_back(part); });
    return parts;
}

}  // namespace

CleanPath CleanStoredPath(const std::string& stored) {
    CleanPath out;
    std::string_view path(stored);
    // A drive letter ("C:") in front: MS-DOS absolute path.
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
        path.remove_prefix(2);
    const bool is_dir = !stored.empty() && stored.back() == '/';
    ForEachPart(path, [&](std::string_view view) {
        if (out.unsafe || view.empty() || view == ".") return;
        if (view == "..") {
            out.unsafe = true;
            return;
        }
        std::string part(view);
        for (char& c : part)
            if (IsControl(static_cast<unsigned char>(c))) c = '_';
        if (IsDeviceName(part)) part = "_" + part;
        out.dirs.push_back(std::move(part));
    });
    if (out.unsafe || out.dirs.empty()) {
        out.dirs.clear();
        out.unsafe = true;
        return out;
    }
    if (!is_dir) {
        out.name = std::move(out.dirs.back());
        out.dirs.pop_back();
    }
    return out;
}

bool LinkStaysInside(const std::vector<std::string>& dirs, const std::string& target) {
    if (target.empty() || target[0] == '/') return false;
    if (target.size() >= 2 && target[1] == ':') return false;
    // Only "../" steps first, then plain names: a ".." after a name could
    // climb out through a link created earlier ("x" -> ".", then "x/..").
    long depth = static_cast<long>(dirs.size());
    bool descended = false;
    for (const std::string& part : Split(target)) {
        for (char c : part)
            if (IsControl(static_cast<unsigned char>(c))) return false;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (descended || --depth < 0) return false;
        } else {
            descended = true;
        }
    }
    return true;
}

std::string PrintableName(const std::string& stored) {
    std::string out = stored;
    for (char& c : out)
        if (IsControl(static_cast<unsigned char>(c))) c = '?';
    return out;
}

}  // namespace lha
