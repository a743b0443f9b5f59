// Environment values as the program sees them: code page 932, and TEMP/TMP as
// DOS paths. When the user has set neither TEMP nor TMP, both name a private
// per-user directory, because the program writes predictable names into its
// work directory and a shared one would let others plant links there. A TEMP
// or TMP that names no directory is reported once, naming it, and the other
// variable or the private directory is used in its place.
#include "dosfile.h"
#include "kernel/kernel_internal.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace win16::kernel;

namespace {

// dir is usable as the private directory: a real directory (not a link) of
// ours, made 0700 when it was not.
bool PrivateDirectoryUsable(const std::string& dir) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    if ((st.st_mode & 0777) != 0700 && chmod(dir.c_str(), 0700) != 0) return false;
    return true;
}

// The private temporary directory (host path), or empty when none is safe.
std::string PrivateTempDirectory() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        std::string dir = NormaliseHostPath(runtime);
        struct stat st;
        if (lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
            PrivateDirectoryUsable(dir + "/zorvi"))
            return dir + "/zorvi";
    }
    std::string dir = "/tmp/zorvi-" + std::to_string(geteuid());
    return PrivateDirectoryUsable(dir) ? dir : std::string();
}

bool IsTempName(const std::string& name) {
    return name == "TEMP" || name == "TMP";
}

// TEMP or TMP, when set to something (an empty value counts as not set).
const char* TempSetting(const char* name) {
    const char* value = getenv(name);
    return value && value[0] != '\0' ? value : nullptr;
}

bool IsDirectory(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A temporary directory that exists, as its DOS form (as it is when it has
// none, for the program to judge).
std::string TempValue(const char* value) {
    std::string dos;
    if (HostToDosPath(value, dos)) return dos;
    Utf8ToCp932(value, dos);
    return dos;
}

// Once per variable and value: the variable names no directory.
void WarnMissingTemp(const std::string& name, const std::string& value, const std::string& instead) {
    static std::map<std::string, std::string> warned;
    auto it = warned.find(name);
    if (it != warned.end() && it->second == value) return;
    warned[name] = value;
    std::string text = "環境変数 " + name + " のディレクトリがありません\n" + value + "\n";
    text += instead.empty() ? "一時ファイルはカレントディレクトリに作ります"
                            : "代わりに " + instead + " を使います";
    std::string shown;
    Utf8ToCp932(text, shown);
    MessageBox(0, shown.c_str(), "Zorvi", MB_OK | MB_ICONEXCLAMATION);
}

// The temporary directory for a TEMP or TMP that is set (DOS path), or
// empty when there is none.
std::string TempDirectory(const std::string& name, const char* value) {
    if (IsDirectory(value)) return TempValue(value);
    const char* other = TempSetting(name == "TEMP" ? "TMP" : "TEMP");
    std::string instead, instead_host;
    if (IsDirectory(other)) {
        instead = TempValue(other);
        instead_host = other;
    } else {
        instead_host = PrivateTempDirectory();
        if (!instead_host.empty() && !HostToDosPath(instead_host, instead)) instead_host.clear();
    }
    WarnMissingTemp(name, value, instead_host);
    return instead;
}

}  // namespace

const char* DosGetEnv(const char* name) {
    static std::map<std::string, std::string> values;
    if (!name) return nullptr;
    std::string key = name, result;
    if (IsTempName(key) && !TempSetting("TEMP") && !TempSetting("TMP")) {
        std::string dir = PrivateTempDirectory();
        if (dir.empty() || !HostToDosPath(dir, result)) return nullptr;
    } else {
        const char* value = IsTempName(key) ? TempSetting(name) : getenv(name);
        if (!value) return nullptr;
        if (IsTempName(key)) {
            result = TempDirectory(key, value);
            if (result.empty()) return nullptr;
        } else {
            Utf8ToCp932(value, result);
        }
    }
    return (values[key] = result).c_str();
}
