// File associations from the freedesktop databases, read directly: a type by
// the globs2 files of the shared MIME database (so a type known only by its
// glob is found without a desktop session), the default application through
// "xdg-mime query default", and the desktop entry's Exec line.
#include "desktop_apps.h"

#include "host_process.h"
#include "trace.h"

#include <fnmatch.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace win16::shell {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// $XDG_DATA_HOME first, then each directory of $XDG_DATA_DIRS.
std::vector<std::string> DataDirs() {
    std::string home = EnvOr("HOME", "");
    std::vector<std::string> dirs = {EnvOr("XDG_DATA_HOME", home + "/.local/share")};
    std::stringstream list(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
    for (std::string d; std::getline(list, d, ':');)
        if (!d.empty()) dirs.push_back(d);
    return dirs;
}

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// The Exec value split into arguments: blanks separate, double quotes group,
// and inside quotes a backslash escapes the next character.
std::vector<std::string> SplitExec(const std::string& exec) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// Field codes: %f %F %u %U become the file (the file goes at the end when
// there is none), %% a percent sign; the others are dropped.
std::vector<std::string> FillFieldCodes(const std::vector<std::string>& words, const std::string& file) {
    std::vector<std::string> argv;
    bool placed = false;
    for (const std::string& w : words) {
        if (w == "%f" || w == "%F" || w == "%u" || w == "%U") {
            argv.push_back(file);
            placed = true;
            continue;
        }
        std::string out;
        for (size_t i = 0; i < w.size(); ++i) {
            if (w[i] != '%' || i + 1 == w.size()) {
                out += w[i];
            } else if (w[++i] == '%') {
                out += '%';
            }
        }
        if (!out.empty() || w.empty()) argv.push_back(out);
    }
    if (!placed) argv.push_back(file);
    return argv;
}

}  // namespace

std::string MimeTypeByName(const std::string& host_path) {
    std::string name = host_path.substr(host_path.find_last_of('/') + 1);
    std::string best;
    int best_weight = -1;
    size_t best_length = 0;
    for (const std::string& dir : DataDirs()) {
        std::ifstream globs(dir + "/mime/globs2");
        for (std::string line; std::getline(globs, line);) {
            if (line.empty() || line[0] == '#') continue;
            // weight:type:glob[:flags]
            size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
            if (b == std::string::npos) continue;
            size_t c = line.find(':', b + 1);
            int weight = std::atoi(line.substr(0, a).c_str());
            std::string type = line.substr(a + 1, b - a - 1);
            std::string glob = line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
            bool case_sensitive = c != std::string::npos && line.find("cs", c) != std::string::npos;
            if (fnmatch(glob.c_str(), name.c_str(), case_sensitive ? 0 : FNM_CASEFOLD) != 0) continue;
            if (weight > best_weight || (weight == best_weight && glob.size() > best_length)) {
                best = type;
                best_weight = weight;
                best_length = glob.size();
            }
        }
        if (!best.empty()) return best;  // a directory earlier in the list wins
    }
    return best;
}

std::string MimeTypeOf(const std::string& host_path) {
    std::string type = MimeTypeByName(host_path);
    if (!type.empty()) return type;
    CapturedRun run = RunAndCapture({"xdg-mime", "query", "filetype", host_path});
    if (!run.started || run.exit_status != 0) return "";
    return FirstLine(run.output);
}

std::string DefaultApplication(const std::string& mime) {
    if (mime.empty()) return "";
    CapturedRun run = RunAndCapture({"xdg-mime", "query", "default", mime});
    if (!run.started || run.exit_status != 0) return "";
    return FirstLine(run.output);
}

std::vector<std::string> DesktopEntryCommand(const std::string& id, const std::string& host_path) {
    if (id.empty() || id.find('/') != std::string::npos) return {};
    for (const std::string& dir : DataDirs()) {
        std::ifstream entry(dir + "/applications/" + id);
        if (!entry) continue;
        bool in_entry = false;
        for (std::string line; std::getline(entry, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') {
                in_entry = line == "[Desktop Entry]";
                continue;
            }
            if (in_entry && line.rfind("Exec=", 0) == 0) {
                std::vector<std::string> words = SplitExec(line.substr(5));
                if (words.empty()) return {};
                return FillFieldCodes(words, host_path);
            }
        }
        return {};
    }
    return {};
}

bool ProgramExists(const std::string& argv0) {
    if (argv0.empty()) return false;
    if (argv0.find('/') != std::string::npos) return access(argv0.c_str(), X_OK) == 0;
    std::stringstream path(EnvOr("PATH", "/usr/bin:/bin"));
    for (std::string d; std::getline(path, d, ':');)
        if (!d.empty() && access((d + "/" + argv0).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace win16::shell
