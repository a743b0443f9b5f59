// DOS paths <-> host paths through the drive table. Going to the host, each
// component that exists is found by its DOS name: the same name, else one
// equal to it ignoring letter case (an exact match wins), else the entry whose
// short alias it is; the rest keep the caller's spelling, so new files get the
// name the program gives them. Coming from the host, every name becomes its
// DOS name (itself, or its alias when it is not a valid 8.3 name), and the
// drive whose root gives the shortest DOS path is chosen.
#include "dosfile.h"
#include "kernel/kernel_internal.h"

#include <climits>

using namespace win16::kernel;

namespace {

// DOS form of the host path below root, or false when a name has none.
bool DosFormBelow(char letter, const std::string& root, const std::string& path, std::string& dos) {
    std::string rest;
    if (root == "/") {
        rest = path;
    } else if (path == root) {
        rest = "";
    } else if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
               path[root.size()] == '/') {
        rest = path.substr(root.size());
    } else {
        return false;
    }
    dos = std::string(1, letter) + ":\\";
    std::string dir = root;
    bool first = true;
    size_t pos = 0;
    while (pos < rest.size()) {
        size_t slash = rest.find('/', pos);
        if (slash == std::string::npos) slash = rest.size();
        std::string name = rest.substr(pos, slash - pos), coded;
        pos = slash + 1;
        if (name.empty()) continue;
        if (!DosNameOfEntry(dir, name, coded)) return false;
        dos += (first ? "" : "\\") + coded;
        dir += (dir == "/" ? "" : "/") + name;
        first = false;
        if (dos.size() >= static_cast<size_t>(DOS_PATH_MAX)) return false;
    }
    return true;
}

}  // namespace

bool DosToHostPath(const char* dos, std::string& host) {
    std::string full;
    if (!dos || !ResolveDosPath(dos, full)) return false;
    std::string root;
    if (!DriveRoot(full[0], root)) return false;
    std::string path = root;
    bool found_so_far = true;
    for (const auto& part : SplitDosComponents(std::string_view(full).substr(3))) {
        std::string name, entry;
        if (!Cp932ToUtf8(part, name)) return false;
        found_so_far = found_so_far && EntryOfDosName(path, part, entry);
        path += (path == "/" ? "" : "/") + (found_so_far ? entry : name);
    }
    if (path.size() >= PATH_MAX) return false;
    host = path;
    return true;
}

bool HostToDosPath(const std::string& host, std::string& dos) {
    std::string path = NormaliseHostPath(host);
    std::string best;
    for (const auto& drive : DriveTable()) {
        for (const std::string& root : {drive.root, drive.real_root}) {
            if (root.empty()) continue;
            std::string candidate;
            if (DosFormBelow(drive.letter, root, path, candidate) &&
                (best.empty() || candidate.size() < best.size()))
                best = candidate;
        }
    }
    if (best.empty() || best.size() >= static_cast<size_t>(DOS_PATH_MAX)) return false;
    dos = best;
    return true;
}
