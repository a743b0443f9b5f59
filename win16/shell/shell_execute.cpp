// ShellExecute: opens a document with the program the desktop associates
// with its type. Nothing goes through a shell: the type comes from the shared
// MIME database's globs (else from the contents, by "xdg-mime query
// filetype"), its program from "xdg-mime query default TYPE", and the
// desktop entry's Exec line is started as an argv with the document's host
// path. (xdg-open itself is not used for associations: outside a desktop
// session it types files by their contents alone and would open a file of a
// type known by its name with another program.)
//
// Results as Windows gives them: 2 when the file is missing or the
// associated program cannot be found, 31 when no program is associated with
// the type, a value above 32 on success. ZORVI_NO_EXEC=1 only traces what
// would be started, after every check.
#include "desktop_apps.h"
#include "host_process.h"

#include "dosfile.h"
#include "trace.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace win16::shell {
namespace {

constexpr UINT kFileNotFound = 2;
constexpr UINT kNoAssociation = 31;
constexpr UINT kStarted = 33;

bool NoExec() {
    const char* v = std::getenv("ZORVI_NO_EXEC");
    return v && std::strcmp(v, "1") == 0;
}

bool IsAbsoluteDos(const char* path) {
    return path[0] == '\\' || path[0] == '/' || (path[0] && path[1] == ':');
}

// The document's host path: relative names are taken in dir when one is
// given, else in the current directory. False when it does not exist.
bool FindDocument(const char* file, const char* dir, std::string& host) {
    std::string dos = file;
    if (dir && *dir && !IsAbsoluteDos(file)) {
        dos = dir;
        if (dos.back() != '\\' && dos.back() != '/' && dos.back() != ':') dos += '\\';
        dos += file;
    }
    char full[DOS_PATH_MAX];
    if (!DosFullPath(full, dos.c_str(), sizeof full)) return false;
    if (!DosToHostPath(full, host)) return false;
    struct stat st;
    return stat(host.c_str(), &st) == 0;
}

}  // namespace
}  // namespace win16::shell

using namespace win16::shell;

// Only the "open" verb (or none) is known; documents take no parameters, so
// params is not used. show is left to the program that opens the file.
HINSTANCE WINAPI ShellExecute(HWND wnd, LPCSTR op, LPCSTR file, LPCSTR params, LPCSTR dir, int show) {
    if (!file || !*file) return HINSTANCE(kFileNotFound);
    if (op && *op && strcasecmp(op, "open") != 0) return HINSTANCE(kNoAssociation);
    std::string host;
    if (!FindDocument(file, dir, host)) return HINSTANCE(kFileNotFound);
    std::string mime = MimeTypeOf(host);
    std::string app = DefaultApplication(mime);
    win16::DebugPrint("shell", "%s is %s, opened by \"%s\"", host.c_str(), mime.c_str(), app.c_str());
    if (app.empty()) return HINSTANCE(kNoAssociation);
    std::vector<std::string> argv = DesktopEntryCommand(app, host);
    if (argv.empty()) return HINSTANCE(kNoAssociation);
    if (!ProgramExists(argv[0])) return HINSTANCE(kFileNotFound);
    if (!NoExec() && !StartDetached(argv)) return HINSTANCE(kFileNotFound);
    win16::TraceEvent("exec " + JoinArgv(argv));
    return HINSTANCE(kStarted);
}
