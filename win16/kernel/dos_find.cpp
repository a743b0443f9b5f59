// Directory listing with DOS wildcards, as _dos_findfirst/_dos_findnext give
// it: "*" matches any run of characters, "?" one character (a double-byte
// character counts as one) or, at the end of a name or extension, none;
// letters match ignoring case, and a name without a dot also matches a
// pattern as if it ended in "." ("*.*" matches every name). Directories come
// only when FA_DIREC is asked for, with "." and ".." below a drive's root as
// DOS lists them, and hidden files (the host's dot files) only with FA_HIDDEN. Each entry is listed, and
// matched, under its DOS name: its own name when that is a valid 8.3 name, else its short alias, so a listing
// shows only names a DOS path reaches. Entries come in byte order of their
// DOS names.
#include "dosfile.h"
#include "kernel/kernel_internal.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

using namespace win16::kernel;

namespace {

struct FoundEntry {
    std::string name;  // code page 932
    unsigned attr;
    int64_t size;
    int64_t mtime;
};

struct FindState {
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

// Length of the character at s[i].
size_t CharLength(std::string_view s, size_t i) {
    return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

bool SameChar(std::string_view p, size_t pi, size_t pn, std::string_view n, size_t ni, size_t nn) {
    if (pn != nn) return false;
    if (pn == 2) return p.substr(pi, 2) == n.substr(ni, 2);
    return AsciiUpper(p[pi]) == AsciiUpper(n[ni]);
}

// Only '?' from i up to the next '.' or the end of the pattern.
bool OnlyQuestionMarksToEnd(std::string_view p, size_t i) {
    while (i < p.size() && p[i] == '?') ++i;
    return i == p.size() || p[i] == '.';
}

bool Match(std::string_view p, size_t pi, std::string_view n, size_t ni) {
    while (pi < p.size()) {
        if (p[pi] == '*') {
            while (pi < p.size() && p[pi] == '*') ++pi;
            if (pi == p.size()) return true;
            for (size_t k = ni; k <= n.size(); k += (k < n.size() ? CharLength(n, k) : 1))
                if (Match(p, pi, n, k)) return true;
            return false;
        }
        // As DOS, '?'s that end the name or the extension of a pattern may
        // also match nothing: "???.LZH" finds AB.LZH.
        if (p[pi] == '?' && (ni == n.size() || n[ni] == '.') && OnlyQuestionMarksToEnd(p, pi) &&
            Match(p, pi + 1, n, ni))
            return true;
        if (ni >= n.size()) return false;
        size_t pn = CharLength(p, pi), nn = CharLength(n, ni);
        if (!(p[pi] == '?' && pn == 1) && !SameChar(p, pi, pn, n, ni, nn)) return false;
        pi += pn;
        ni += nn;
    }
    return ni == n.size();
}

bool WildcardMatch(std::string_view pattern, const std::string& name) {
    if (Match(pattern, 0, name, 0)) return true;
    return name.find('.') == std::string::npos && Match(pattern, 0, name + ".", 0);
}

bool Wanted(unsigned entry_attr, unsigned asked) {
    if ((entry_attr & FA_DIREC) && !(asked & FA_DIREC)) return false;
    if ((entry_attr & FA_HIDDEN) && !(asked & FA_HIDDEN)) return false;
    return true;
}

bool Describe(const std::string& host, std::string cp932_name, FoundEntry& out) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return false;  // a dangling link
    if (cp932_name.size() >= sizeof(DosFindData::name)) return false;
    out.name = std::move(cp932_name);
    out.attr = DosAttributesOf(host, st);
    out.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
    out.mtime = static_cast<int64_t>(st.st_mtime);
    return true;
}

void Fill(DosFindData* fd, const FoundEntry& e) {
    memcpy(fd->name, e.name.c_str(), e.name.size() + 1);
    fd->attr = e.attr;
    fd->size = e.size;
    fd->mtime = e.mtime;
}

}  // namespace

int DosFindFirst(const char* pattern, unsigned attr, DosFindData* fd) {
    if (!fd) return -1;
    fd->impl = nullptr;
    std::string full;
    if (!pattern || !ResolveDosPath(pattern, full)) return -1;
    size_t sep = LastDosSeparator(full);
    std::string dir_dos = full.substr(0, sep + 1), name_pattern = full.substr(sep + 1);
    if (name_pattern.empty()) return -1;
    std::string dir_host;
    if (!DosToHostPath(dir_dos.c_str(), dir_host)) return -1;

    auto* state = new FindState;
    std::vector<DosEntry> names = DosEntries(dir_host);
    if (dir_dos.size() > 3) {  // below a drive's root, as DOS lists them
        names.push_back({"..", ".."});
        names.push_back({".", "."});
    }
    for (auto& n : names) {
        FoundEntry entry;
        if (WildcardMatch(name_pattern, n.dos) &&
            Describe((dir_host == "/" ? "" : dir_host) + "/" + n.host, std::move(n.dos), entry) &&
            Wanted(entry.attr, attr))
            state->entries.push_back(std::move(entry));
    }
    std::sort(state->entries.begin(), state->entries.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
    fd->impl = state;
    return DosFindNext(fd);
}

// When the listing is used up its state is freed at once, so callers written
// for DOS, which has no close call, leak nothing.
int DosFindNext(DosFindData* fd) {
    auto* state = fd ? static_cast<FindState*>(fd->impl) : nullptr;
    if (!state) return -1;
    if (state->next >= state->entries.size()) {
        DosFindClose(fd);
        return -1;
    }
    Fill(fd, state->entries[state->next++]);
    return 0;
}

void DosFindClose(DosFindData* fd) {
    if (!fd) return;
    delete static_cast<FindState*>(fd->impl);
    fd->impl = nullptr;
}
