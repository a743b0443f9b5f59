// Host path helpers: lexical normalisation and the case-insensitive lookup of
// a name in a host directory, which lets the program assume a file system
// that ignores letter case.
#include "dosfile.h"
#include "kernel/kernel_internal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace win16::kernel {

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

std::string NormaliseHostPath(const std::string& path) {
    std::string input = path;
    if (input.empty() || input[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return "/";
        input = std::string(cwd) + "/" + input;
    }
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= input.size()) {
        size_t slash = input.find('/', pos);
        if (slash == std::string::npos) slash = input.size();
        std::string part = input.substr(pos, slash - pos);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        pos = slash + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

unsigned DosAttributesOf(const std::string& host_path, const struct stat& st) {
    unsigned attr = S_ISDIR(st.st_mode) ? FA_DIREC : FA_ARCH;
    if (!(st.st_mode & S_IWUSR)) attr |= FA_RDONLY;
    size_t slash = host_path.rfind('/');
    std::string_view name = std::string_view(host_path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.size() > 0 && name[0] == '.' && name != "." && name != "..") attr |= FA_HIDDEN;
    return attr;
}

std::string HostParent(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

bool FindEntryIgnoringCase(const std::string& dir, const std::string& name, std::string& found) {
    if (name.empty() || name == "." || name == "..") return false;
    std::string exact = (dir == "/" ? "" : dir) + "/" + name;
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0) {
        found = name;
        return true;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool any = false;
    while (struct dirent* e = readdir(d)) {
        std::string_view entry(e->d_name);
        if (EqualsIgnoringAsciiCase(entry, name) && (!any || entry < found)) {
            found = std::string(entry);
            any = true;
        }
    }
    closedir(d);
    return any;
}

}  // namespace win16::kernel
