// The entry points the program binds by name. The same source makes lha.dll
// (LHA_FLAVOUR_LHA) and unlha.dll (LHA_FLAVOUR_UNLHA); only these names are
// exported.
#include "command/command_line.h"
#include "command/engine.h"
#include "command/messages.h"
#include "command/output_text.h"
#include "dll_host.h"

#include <win16.h>

#include <cctype>
#include <set>
#include <string>

#define LHA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#if defined(LHA_FLAVOUR_UNLHA)
constexpr lha::Flavour kFlavour = lha::Flavour::Unlha;
constexpr int kVersion = 200;  // 2.00
#else
constexpr lha::Flavour kFlavour = lha::Flavour::Lha;
constexpr int kVersion = 113;  // 1.13
#endif

bool running = false;
int background_mode = 0;
int cursor_mode = 0;
// UnlhaOpenArchive's handles: small numbers, each valid until closed.
std::set<HANDLE> open_archives;
HANDLE next_archive = 1;

// The command letter and whether -n is on the line (for the progress window).
void Peek(const char* line, char* command, bool* no_progress) {
    lha::CommandLine cl = lha::ParseCommandLine(line ? line : "");
    *command = cl.command;
    *no_progress = cl.sw.no_progress;
}

int Run(const char* line, char* output, DWORD size) {
    if (running) {
        lha::OutputText out(output, size);
        out.Append(lha::MsgBusy());
        return lha::kResultBusy;
    }
    running = true;
    char command = 0;
    bool no_progress = false;
    Peek(line, &command, &no_progress);
    int result;
    {
        lha::DllHost host(kFlavour, background_mode != 0, !no_progress, command);
        result = lha::RunEngine(line, output, size, host);
    }
    running = false;
    return result;
}

}  // namespace

#if defined(LHA_FLAVOUR_UNLHA)

LHA_EXPORT int Unlha(const char* cmdline, char* output, DWORD size) {
    return Run(cmdline, output, size);
}
LHA_EXPORT int UnlhaSetCursorMode(int mode) {
    cursor_mode = mode;
    return 0;
}
LHA_EXPORT int UnlhaGetBackGroundMode(void) {
    return background_mode;
}
LHA_EXPORT int UnlhaSetBackGroundMode(int mode) {
    background_mode = mode ? 1 : 0;
    return 1;
}
LHA_EXPORT int UnlhaGetVersion(void) {
    return kVersion;
}
LHA_EXPORT int UnlhaGetRunning(void) {
    return running ? 1 : 0;
}

// The handle names an archive the program is about to work on; commands get
// their archive from the command line, so the handle only has to be valid
// until it is closed.
LHA_EXPORT HANDLE UnlhaOpenArchive(HWND wnd, const char* path, DWORD mode) {
    if (!path || !*path || open_archives.size() >= 64) return 0;
    while (next_archive == 0 || open_archives.count(next_archive)) ++next_archive;
    open_archives.insert(next_archive);
    return next_archive++;
}
LHA_EXPORT int UnlhaCloseArchive(HANDLE archive) {
    return open_archives.erase(archive) ? 0 : -1;
}

#else

LHA_EXPORT int Lha(const char* cmdline, char* output, DWORD size) {
    return Run(cmdline, output, size);
}
LHA_EXPORT int LhaSetCursorMode(int mode) {
    cursor_mode = mode;
    return 0;
}
LHA_EXPORT int LhaGetBackGroundMode(void) {
    return background_mode;
}
LHA_EXPORT int LhaSetBackGroundMode(int mode) {
    background_mode = mode ? 1 : 0;
    return 1;
}
LHA_EXPORT int LhaGetVersion(void) {
    return kVersion;
}
LHA_EXPORT int LhaGetRunning(void) {
    return running ? 1 : 0;
}

#endif
