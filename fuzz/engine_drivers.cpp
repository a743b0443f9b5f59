#include "engine_drivers.h"

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/name_encoding.h"
#include "archive/stored_name.h"
#include "command/command_line.h"
#include "command/cp932_text.h"
#include "command/engine.h"
#include "common/crc16.h"
#include "common/memory_stream.h"
#include "decode/decode.h"
#include "encode/encode.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace lha_fuzz {
namespace {

#define CHECK(cond)                    \
    do {                               \
        if (!(cond)) __builtin_trap(); \
    } while (0)

bool HasControl(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// A scratch directory for the whole run of the fuzzer (removed at exit).
const fs::path& Scratch() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "zorvi-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) __builtin_trap();
        std::atexit([] { fs::remove_all(Scratch()); });
        return fs::path(tmpl);
    }();
    return dir;
}

void WriteAll(const fs::path& p, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(p.c_str(), "wb");
    CHECK(f);
    CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
    std::fclose(f);
}

// Host paths as given; every question answered No.
class FuzzHost : public lha::EngineHost {
public:
    lha::Flavour flavour() const override { return lha::Flavour::Cli; }
    bool ToHostPath(const std::string& given, std::string* host) override {
        *host = given;
        return true;
    }
    lha::Answer AskOverwrite(const std::string&) override { return lha::Answer::No; }
    bool AskNewName(const std::string&, std::string*) override { return false; }
    std::string SelfExtractorStub() override { return ""; }
};

int Run(const std::string& line) {
    static std::vector<char> out(1 << 16);
    FuzzHost host;
    return lha::RunEngine(line.c_str(), out.data(), static_cast<uint32_t>(out.size()), host);
}

// A file descriptor holding data, for the writer's source.
int MemoryFile(const std::string& data) {
    int fd = ::memfd_create("fuzz-source", MFD_CLOEXEC);
    CHECK(fd >= 0);
    CHECK(data.empty() || ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()));
    CHECK(::lseek(fd, 0, SEEK_SET) == 0);
    return fd;
}

bool NoTemporaries(const fs::path& dir) {
    for (const auto& it : fs::recursive_directory_iterator(dir))
        if (it.path().filename().string().rfind("~lha", 0) == 0) return false;
    return true;
}

}  // namespace

void RunStoredNames(const uint8_t* data, size_t size) {
    if (size == 0) return;
    std::string stored(reinterpret_cast<const char*>(data + 1), size - 1);
    lha::CleanPath clean = lha::CleanStoredPath(stored);
    if (!clean.unsafe) {
        std::vector<std::string> parts = clean.dirs;
        if (!clean.name.empty()) parts.push_back(clean.name);
        CHECK(!parts.empty());
        for (const std::string& p : parts) {
            CHECK(!p.empty() && p != "." && p != "..");
            CHECK(p.find('/') == std::string::npos && p.find('\0') == std::string::npos);
            CHECK(!HasControl(p));
        }
    }
    CHECK(!HasControl(lha::PrintableName(stored)));
    CHECK(lha::PrintableName(stored).size() == stored.size());

    lha::Entry e;
    e.os_id = data[0];
    e.path = stored;
    lha::RecogniseUtf8Name(&e);
    if (!e.utf8_path.empty()) {
        CHECK(e.utf8_path == stored);
        CHECK(lha::LooksLikeUtf8Name(stored, data[0]));
        // The code page 932 form adds no separator or control byte.
        size_t slashes = 0, slashes932 = 0;
        for (char c : stored) slashes += c == '/' || c == '\\';
        std::string folded = lha::ForwardSlashes(e.path);
        for (char c : folded) slashes932 += c == '/';
        CHECK(slashes932 == slashes);
        CHECK(HasControl(e.path) == HasControl(stored));
    } else {
        CHECK(e.path == stored);
    }
}

void RunLinkPolicy(const uint8_t* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    size_t nul = in.find('\0');
    if (nul == std::string::npos) return;
    lha::CleanPath clean = lha::CleanStoredPath(in.substr(0, nul));
    if (clean.unsafe) return;
    std::string target = in.substr(nul + 1);
    if (!lha::LinkStaysInside(clean.dirs, target)) return;
    // Resolve it by hand, from the link's directory, never above the destination.
    CHECK(!target.empty() && target[0] != '/' && !HasControl(target));
    long depth = static_cast<long>(clean.dirs.size());
    size_t start = 0;
    while (start <= target.size()) {
        size_t end = target.find('/', start);
        std::string part = target.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") CHECK(--depth >= 0);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void RunExtractor(const uint8_t* data, size_t size) {
    const fs::path root = Scratch() / "x";
    fs::create_directory(root);
    const fs::path archive = root / "in.lzh";
    const fs::path dest = root / "dest";
    WriteAll(archive, data, size);
    for (const char* command : {"x -m -c -a1", "e -m -c", "x"}) {
        fs::remove_all(dest);
        fs::create_directory(dest);
        Run(std::string(command) + " " + archive.string() + " " + dest.string() + "/");
        // Nothing beside the destination and the archive.
        size_t entries = 0;
        for (const auto& it : fs::directory_iterator(root)) {
            (void)it;
            ++entries;
        }
        CHECK(entries == 2);
        CHECK(NoTemporaries(dest));
        const fs::path inside = fs::canonical(dest);
        for (auto it = fs::recursive_directory_iterator(dest); it != fs::recursive_directory_iterator();
             ++it) {
            std::error_code ec;
            if (!it->is_symlink()) {
                // Restored modes may forbid looking in or removing: open them up.
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
                continue;
            }
            fs::path target = fs::read_symlink(it->path());
            CHECK(!target.is_absolute());
            fs::path resolved = fs::weakly_canonical(it->path().parent_path() / target);
            std::string r = resolved.string(), base = inside.string();
            CHECK(r == base || r.compare(0, base.size() + 1, base + "/") == 0);
        }
    }
    fs::remove_all(dest);
}

void RunEncoders(const uint8_t* data, size_t size) {
    if (size == 0) return;
    static const char* const kMethods[] = {"-lh0-", "-lh5-", "-lh6-", "-lh7-"};
    const char* method = kMethods[data[0] & 3];
    lha::EncodeOptions options;
    options.level = lha::kMinEncodeLevel + (data[0] >> 2) % (lha::kMaxEncodeLevel - lha::kMinEncodeLevel + 1);
    const uint8_t* file = data + 1;
    const size_t n = size - 1;

    lha::MemorySource in(file, n);
    lha::VectorSink packed;
    lha::EncodeResult result;
    CHECK(lha::EncodeEntry(method, in, packed, &result, options) == lha::Status::Ok);
    CHECK(result.original == n && result.packed == packed.bytes.size());
    CHECK(result.crc == lha::Crc16Update(0, file, n));

    lha::MemorySource back_in(packed.bytes.data(), packed.bytes.size());
    lha::VectorSink back;
    uint16_t crc = 0;
    CHECK(lha::DecodeEntry(method, back_in, packed.bytes.size(), back, n, &crc) == lha::Status::Ok);
    CHECK(back.bytes.size() == n && (n == 0 || std::memcmp(back.bytes.data(), file, n) == 0));
    CHECK(crc == result.crc);

    lha::MemorySource again_in(file, n);
    lha::VectorSink again;
    lha::EncodeResult again_result;
    CHECK(lha::EncodeEntry(method, again_in, again, &again_result, options) == lha::Status::Ok);
    CHECK(again.bytes == packed.bytes);
}

void RunArchiveWriter(const uint8_t* data, size_t size) {
    struct Planned {
        lha::Entry entry;
        std::string data;
    };
    std::vector<Planned> planned;
    size_t at = 0;
    static const char* const kMethods[] = {"-lh0-", "-lh5-", "-lh6-", "-lh7-"};
    while (at + 3 <= size && planned.size() < 16) {
        uint8_t kind = data[at], name_len = data[at + 1] % 64;
        size_t data_len = data[at + 2] * 16u;
        at += 3;
        if (at + name_len > size) break;
        std::string name(reinterpret_cast<const char*>(data + at), name_len);
        at += name_len;
        data_len = std::min(data_len, size - at);
        Planned p;
        p.data.assign(reinterpret_cast<const char*>(data + at), data_len);
        at += data_len;
        // Names as the engine stores them: '/' between non-empty components,
        // no byte the header levels give a meaning of their own.
        std::string clean;
        for (char c : name) {
            unsigned char u = static_cast<unsigned char>(c);
            clean += (u < 0x20 || u == 0x7F || u == 0xFF || c == '\\' || c == '|' || c == '/') ? 'x' : c;
        }
        if (clean.empty()) clean = "x";
        if (kind & 0x40) clean = "d" + std::to_string(planned.size()) + "/" + clean;
        p.entry.path = clean;
        p.entry.level = kind % 3;
        std::memcpy(p.entry.method, kMethods[(kind >> 2) & 3], 6);
        p.entry.unix_time = 1262349296 + kind;
        p.entry.has_unix_time = true;
        p.entry.dos_time = lha::UnixToDosTime(p.entry.unix_time);
        p.entry.os_id = (kind & 0x80) ? 'U' : 'M';
        lha::VectorSink probe;
        if (lha::WriteHeader(probe, p.entry) != lha::Status::Ok) continue;  // the level cannot hold it
        planned.push_back(p);
    }
    const fs::path root = Scratch() / "w";
    fs::remove_all(root);
    fs::create_directory(root);
    const std::string target = (root / "out.lzh").string();
    {
        lha::ArchiveWriter writer;
        CHECK(writer.Begin(target, "", 0644) == lha::Status::Ok);
        for (Planned& p : planned) {
            int fd = MemoryFile(p.data);
            CHECK(writer.AddFile(fd, &p.entry) == lha::Status::Ok);
            ::close(fd);
        }
        CHECK(writer.WriteEndMarker() == lha::Status::Ok);
        CHECK(writer.Commit() == lha::Status::Ok);
    }
    CHECK(NoTemporaries(root));
    lha::ArchiveReader reader;
    CHECK(reader.Open(target) == lha::Status::Ok);
    CHECK(reader.ReadEntries() == lha::Status::Ok);
    CHECK(reader.items().size() == planned.size());
    for (size_t i = 0; i < planned.size(); ++i) {
        const lha::ArchiveItem& item = reader.items()[i];
        const lha::Entry& e = item.entry;
        CHECK((e.utf8_path.empty() ? e.path : e.utf8_path) == planned[i].entry.path);
        CHECK(e.original == planned[i].data.size());
        CHECK(std::memcmp(e.method, planned[i].entry.method, 5) == 0);
        lha::VectorSink out;
        uint16_t crc = 0;
        CHECK(lha::DecodeEntry(e.method, reader.DataOf(item), e.packed, out, e.original, &crc) ==
              lha::Status::Ok);
        CHECK(std::string(out.bytes.begin(), out.bytes.end()) == planned[i].data);
        CHECK(crc == e.crc);
    }
}

void RunCommandLine(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    lha::CommandLine cl = lha::ParseCommandLine(line);
    for (const std::string& name : cl.names) {
        lha::CommandLine again = lha::ParseCommandLine("d x.lzh -- " + lha::QuoteToken(name));
        CHECK(again.error.empty());
        CHECK(again.names.size() == 1 && again.names[0] == name);
    }
    for (const std::string& n : lha::ResponseFileNames(line))
        CHECK(!n.empty() && n.find('\n') == std::string::npos);
    size_t half = size / 2;
    std::string pattern = line.substr(0, half), name = line.substr(half);
    lha::WildcardMatch(pattern, name);
    CHECK(lha::WildcardMatch("*", name) && lha::WildcardMatch("*.*", name));
    if (!lha::HasWildcard(name) && (name.empty() || name.back() != '.'))
        CHECK(lha::WildcardMatch(name, name));
    lha::Switches sw;
    lha::ApplySwitches(line, &sw);
}

Driver EngineDriverByName(const char* name) {
    static const struct {
        const char* name;
        Driver run;
    } kDrivers[] = {
        {"stored_names", RunStoredNames},     {"link_policy", RunLinkPolicy},
        {"extractor", RunExtractor},          {"encoders", RunEncoders},
        {"archive_writer", RunArchiveWriter}, {"command_line", RunCommandLine},
    };
    for (const auto& d : kDrivers)
        if (std::strcmp(d.name, name) == 0) return d.run;
    return nullptr;
}

}  // namespace lha_fuzz
