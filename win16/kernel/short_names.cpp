// The DOS names of host directory entries, as Windows gave them to programs of
// this age on long-name file systems. A host name that is a valid DOS 8.3
// name keeps it, in its letter case; every other one gets a short alias:
//
//   "my archive.lzh"         MYARCH~1.LZH    blanks and inner dots dropped
//   "長い名前のファイル.txt"  長い名~1.TXT    code page 932 bytes count: 6 of them
//   "a+b[1].c++"             A_B_1_~1.C__   characters DOS forbids become '_'
//   "Screenshot ... (12)"    SCREE~12       the base shrinks as N grows
//
// Valid is: 1-8 bytes of name, at most one dot, then 1-3 bytes of extension,
// only letters (either case), digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~,
// half-width katakana and double-byte characters. Of names that differ only
// in letter case, the first in byte order (the most upper-case) keeps its
// name and the others get aliases, so that no two entries share a DOS name
// and a program that upper-cases a path still names the same file.
//
// Aliases are numbered per directory: the entries are taken in byte order of
// their host names, and each one gets the lowest N whose alias no name kept as
// it is and no earlier alias has taken (ignoring case). So a directory with
// the same contents gives the same aliases on every run, whatever order the
// host lists it in, and a real file named like an alias ("FOO~1.TXT") is
// never shadowed. Within one process an alias once given stays with its file
// while the file exists, even when new names would sort before it: a program
// holding a path keeps reaching the same file.
#include "dosfile.h"
#include "kernel/kernel_internal.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace win16::kernel {

namespace {

// A directory read less than this after its last change may change again
// within the same file time stamp, so its table is not trusted next time.
constexpr int64_t SETTLED_NS = 3'000'000'000;
constexpr size_t MAX_DIRECTORIES = 1024;
constexpr unsigned MAX_ALIAS_NUMBER = 9'999'999;  // "~9999999" is 8 bytes

bool AllowedSingleByte(unsigned char c) {
    if (c >= 0xA1 && c <= 0xDF) return true;  // half-width katakana
    if (c < 0x21 || c >= 0x7F) return false;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    for (char allowed : std::string_view("!#$%&'()-@^_`{}~"))
        if (c == static_cast<unsigned char>(allowed)) return true;
    return false;
}

// Up to max bytes of DOS characters made from UTF-8 text: blanks and dots
// dropped, letters upper-cased, what DOS cannot hold written '_'.
std::string ShortChars(std::string_view utf8, size_t max) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        size_t n = c < 0x80                 ? 1
                   : c >= 0xF0 && c <= 0xF7 ? 4
                   : c >= 0xE0 && c <= 0xEF ? 3
                   : c >= 0xC2 && c <= 0xDF ? 2
                                            : 1;
        if (i + n > utf8.size()) n = 1;
        std::string ch(utf8.substr(i, n)), coded;
        i += n;
        if (ch == " " || ch == ".") continue;
        if (!Utf8ToCp932(ch, coded) || coded.empty() || coded.size() > 2 ||
            (coded.size() == 1 && !AllowedSingleByte(static_cast<unsigned char>(coded[0]))) ||
            (coded.size() == 2 && !IsLeadByte(static_cast<unsigned char>(coded[0]))))
            coded = "_";
        if (coded.size() == 1) coded[0] = AsciiUpper(coded[0]);
        if (out.size() + coded.size() > max) break;
        out += coded;
    }
    return out;
}

// The first bytes of a code page 932 text, at most max, never half a character.
std::string Cp932Prefix(const std::string& s, size_t max) {
    size_t end = 0;
    while (end < s.size()) {
        size_t n = IsLeadByte(static_cast<unsigned char>(s[end])) ? 2 : 1;
        if (end + n > max) break;
        end += n;
    }
    return s.substr(0, end);
}

// What an alias is made of: the name's first characters and those of its
// extension (after the last dot; leading dots do not start one).
struct AliasBasis {
    std::string base, ext;
};

AliasBasis BasisOf(std::string_view host_name) {
    size_t start = host_name.find_first_not_of('.');
    std::string_view name = start == std::string_view::npos ? "" : host_name.substr(start);
    size_t dot = name.rfind('.');
    AliasBasis b;
    b.base = ShortChars(dot == std::string_view::npos ? name : name.substr(0, dot), 6);
    if (dot != std::string_view::npos) b.ext = ShortChars(name.substr(dot + 1), 3);
    if (b.base.empty()) b.base = "_";
    return b;
}

std::string AliasOf(const AliasBasis& b, unsigned n) {
    std::string tail = "~" + std::to_string(n);
    return Cp932Prefix(b.base, 8 - tail.size()) + tail + (b.ext.empty() ? "" : "." + b.ext);
}

// Upper-cases ASCII letters outside double-byte characters.
std::string FoldShort(std::string_view cp932) {
    std::string out(cp932);
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(out[i])))
            ++i;
        else
            out[i] = AsciiUpper(out[i]);
    }
    return out;
}

// ---- the per-directory tables ---------------------------------------------------

struct DirectoryTable {
    std::vector<DosEntry> entries;  // in byte order of their host names
    struct timespec mtime {};
    bool settled = false;
    uint64_t last_use = 0;
};

struct DirectoryKey {
    dev_t dev;
    ino_t ino;
    bool operator<(const DirectoryKey& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

std::mutex table_mutex;
std::map<DirectoryKey, DirectoryTable> tables;
uint64_t use_clock = 0;

const DosEntry* FindHost(const std::vector<DosEntry>& entries, const std::string& host_name) {
    auto it = std::lower_bound(entries.begin(), entries.end(), host_name,
                               [](const DosEntry& e, const std::string& n) { return e.host < n; });
    return it != entries.end() && it->host == host_name ? &*it : nullptr;
}

// The DOS name a host name keeps as it is, or "" when it needs an alias.
std::string OwnShortName(const std::string& host_name) {
    std::string coded;
    if (host_name.find('\\') != std::string::npos || !Utf8ToCp932(host_name, coded) || !IsShortName(coded))
        return "";
    return coded;
}

bool ReadDirectory(const std::string& dir, const DirectoryTable* previous, DirectoryTable& table) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    std::vector<std::string> names;
    while (struct dirent* e = readdir(d)) {
        std::string_view n(e->d_name);
        if (n != "." && n != "..") names.emplace_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());

    std::set<std::string> taken;  // folded DOS names
    std::vector<size_t> need;     // entries still without a DOS name
    table.entries.assign(names.size(), {});
    for (size_t i = 0; i < names.size(); ++i) {
        table.entries[i].host = names[i];
        std::string own = OwnShortName(names[i]);
        if (!own.empty() && taken.insert(FoldShort(own)).second)
            table.entries[i].dos = own;
        else
            need.push_back(i);
    }
    // Aliases given earlier in this process stay with their files.
    if (previous) {
        for (size_t i : need) {
            const DosEntry* before = FindHost(previous->entries, names[i]);
            if (before && before->dos != OwnShortName(names[i]) &&
                taken.insert(FoldShort(before->dos)).second)
                table.entries[i].dos = before->dos;
        }
    }
    std::map<std::string, unsigned> next_number;  // per basis
    for (size_t i : need) {
        if (!table.entries[i].dos.empty()) continue;
        AliasBasis basis = BasisOf(names[i]);
        unsigned& n = next_number[basis.base + "." + basis.ext];
        for (n = std::max(n, 1u); n <= MAX_ALIAS_NUMBER; ++n) {
            std::string alias = AliasOf(basis, n);
            if (taken.insert(FoldShort(alias)).second) {
                table.entries[i].dos = alias;
                break;
            }
        }
    }
    // An entry left without a name (ten million alike) is not reachable.
    table.entries.erase(std::remove_if(table.entries.begin(), table.entries.end(),
                                       [](const DosEntry& e) { return e.dos.empty(); }),
                        table.entries.end());
    return true;
}

int64_t Nanoseconds(const struct timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The table of dir, read again unless a settled one is cached. Called with
// table_mutex held; null when dir cannot be read.
const DirectoryTable* TableOf(const std::string& dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    DirectoryKey key{st.st_dev, st.st_ino};
    auto it = tables.find(key);
    bool same = it != tables.end() && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
                it->second.mtime.tv_nsec == st.st_mtim.tv_nsec;
    if (!(same && it->second.settled)) {
        DirectoryTable fresh;
        if (!ReadDirectory(dir, it != tables.end() ? &it->second : nullptr, fresh)) return nullptr;
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        fresh.mtime = st.st_mtim;
        fresh.settled = Nanoseconds(now) - Nanoseconds(st.st_mtim) > SETTLED_NS;
        if (it == tables.end() && tables.size() >= MAX_DIRECTORIES) {
            auto oldest = std::min_element(tables.begin(), tables.end(), [](const auto& a, const auto& b) {
                return a.second.last_use < b.second.last_use;
            });
            tables.erase(oldest);
        }
        it = tables.insert_or_assign(key, std::move(fresh)).first;
    }
    it->second.last_use = ++use_clock;
    return &it->second;
}

}  // namespace

bool IsShortName(std::string_view cp932) {
    size_t base = 0, ext = 0;
    bool dot = false;
    for (size_t i = 0; i < cp932.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(cp932[i]);
        size_t& part = dot ? ext : base;
        if (IsLeadByte(c)) {
            if (i + 1 >= cp932.size()) return false;
            part += 2;
            ++i;
        } else if (c == '.') {
            if (dot) return false;
            dot = true;
        } else if (AllowedSingleByte(c)) {
            part += 1;
        } else {
            return false;
        }
    }
    return base >= 1 && base <= 8 && ext <= 3 && (!dot || ext >= 1);
}

bool DosNameOfEntry(const std::string& dir, const std::string& host_name, std::string& dos_name) {
    std::string own = OwnShortName(host_name);
    // The most upper-case spelling is the first of its case in byte order:
    // it keeps its name whatever else the directory holds.
    if (!own.empty() && FoldShort(own) == own) {
        dos_name = own;
        return true;
    }
    std::lock_guard<std::mutex> lock(table_mutex);
    const DirectoryTable* table = TableOf(dir);
    const DosEntry* entry = table ? FindHost(table->entries, host_name) : nullptr;
    if (entry) {
        dos_name = entry->dos;
        return true;
    }
    // Not listed (not made yet, or the directory cannot be read): only a name
    // that is valid as it is has a DOS form.
    if (own.empty()) return false;
    dos_name = own;
    return true;
}

bool EntryOfDosName(const std::string& dir, const std::string& dos_name, std::string& host_name) {
    std::string utf8;
    if (!Cp932ToUtf8(dos_name, utf8) || utf8.empty() || utf8 == "." || utf8 == "..") return false;
    struct stat st;
    if (lstat(((dir == "/" ? "" : dir) + "/" + utf8).c_str(), &st) == 0) {
        host_name = utf8;
        return true;
    }
    std::lock_guard<std::mutex> lock(table_mutex);
    const DirectoryTable* table = TableOf(dir);
    if (!table) return false;
    for (const auto& e : table->entries)
        if (EqualsIgnoringAsciiCase(e.host, utf8)) {
            host_name = e.host;
            return true;
        }
    std::string folded = FoldShort(dos_name);
    for (const auto& e : table->entries)
        if (FoldShort(e.dos) == folded) {
            host_name = e.host;
            return true;
        }
    return false;
}

std::vector<DosEntry> DosEntries(const std::string& dir) {
    std::lock_guard<std::mutex> lock(table_mutex);
    const DirectoryTable* table = TableOf(dir);
    return table ? table->entries : std::vector<DosEntry>();
}

void ForgetShortNames() {
    std::lock_guard<std::mutex> lock(table_mutex);
    tables.clear();
}

}  // namespace win16::kernel
