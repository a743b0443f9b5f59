// The recording engine: a stand-in for lha.dll / unlha.dll that writes every
// call it receives to a log and answers from a script, so that tests can
// check the exact command lines the program sends.
//
// ZORVI_RECORD_LOG    file that receives one line per call, appended:
//                       Lha|<command line>        the run entry
//                       LhaBuffer|<size>          the output size it was given
//                       LhaGetRunning             the other entries by name,
//                       LhaSetBackGroundMode|1    with their arguments after "|"
//                       UnlhaOpenArchive|<path>|<mode>
//                       ResponseLine|<text>       each line of a response file
//                                                 named "@PATH" in a command, read
//                                                 at the call (line ends removed)
// ZORVI_RECORD_SCRIPT file read at every call, one setting a line ('#' starts
//                     a comment):
//                       version N          LhaGetVersion's result (default 200)
//                       running N          LhaGetRunning's result (default 0)
//                       background N       LhaGetBackGroundMode's result (default 0)
//                       handle N           UnlhaOpenArchive's result (default 7)
//                       result C N         run result for command letter C (default 0)
//                       output C FILE      run output for letter C: FILE's bytes,
//                                          cut to the buffer size (no NUL when cut)
//                       create C PATH      the run for letter C creates host file PATH
//
// Built with RECORDING_UNLHA for the Unlha* names; RECORDING_OMIT_RUN and
// RECORDING_OMIT_VERSION leave out one export for the binding tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dosfile.h"

#ifdef RECORDING_UNLHA
#define ENTRY(name) Unlha##name
#define RUN_ENTRY Unlha
#define ENTRY_PREFIX "Unlha"
#else
#define ENTRY(name) Lha##name
#define RUN_ENTRY Lha
#define ENTRY_PREFIX "Lha"
#endif
#define EXPORT_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

struct Script {
    int version = 200;
    int running = 0;
    int background = 0;
    int handle = 7;
    int result = 0;
    std::string output;  // file name
    std::string create;  // host path
};

void Log(const std::string& line) {
    const char* path = getenv("ZORVI_RECORD_LOG");
    if (path == nullptr) return;
    FILE* f = fopen(path, "ab");
    if (f == nullptr) return;
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
}

// The script's answers; letter selects the result, output and create lines.
Script ReadScript(char letter) {
    Script s;
    const char* path = getenv("ZORVI_RECORD_SCRIPT");
    FILE* f = path != nullptr ? fopen(path, "rb") : nullptr;
    if (f == nullptr) return s;
    char line[1024];
    while (fgets(line, sizeof line, f) != nullptr) {
        line[strcspn(line, "\r\n")] = '\0';
        char word[32] = "", c = 0;
        int n = 0, used = 0;
        if (sscanf(line, "%31s%n", word, &used) != 1 || word[0] == '#') continue;
        const char* rest = line + used;
        while (*rest == ' ') rest++;
        if (strcmp(word, "version") == 0)
            s.version = atoi(rest);
        else if (strcmp(word, "running") == 0)
            s.running = atoi(rest);
        else if (strcmp(word, "background") == 0)
            s.background = atoi(rest);
        else if (strcmp(word, "handle") == 0)
            s.handle = atoi(rest);
        else if (strcmp(word, "result") == 0 && sscanf(rest, "%c %d", &c, &n) == 2 && c == letter)
            s.result = n;
        else if (strcmp(word, "output") == 0 && rest[0] == letter && rest[1] == ' ')
            s.output = rest + 2;
        else if (strcmp(word, "create") == 0 && rest[0] == letter && rest[1] == ' ')
            s.create = rest + 2;
    }
    fclose(f);
    return s;
}

void WriteOutput(const std::string& file, char* output, DWORD size) {
    if (file.empty() || size == 0) return;
    FILE* f = fopen(file.c_str(), "rb");
    if (f == nullptr) return;
    size_t n = fread(output, 1, size, f);
    if (n < size) output[n] = '\0';
    fclose(f);
}

// Logs the lines of every response file the command names ("@" and a DOS
// path up to the next blank), as the file holds them at the moment of the call.
void LogResponseFiles(const char* cmdline) {
    for (const char* p = cmdline; (p = strchr(p, '@')) != nullptr; p++) {
        if (p != cmdline && p[-1] != ' ') continue;
        std::string dos(p + 1, strcspn(p + 1, " "));
        std::string host;
        FILE* f = DosToHostPath(dos.c_str(), host) ? fopen(host.c_str(), "rb") : nullptr;
        if (f == nullptr) {
            Log("ResponseMissing|" + dos);
            continue;
        }
        char line[1024];
        while (fgets(line, sizeof line, f) != nullptr) {
            line[strcspn(line, "\r\n")] = '\0';
            Log(std::string("ResponseLine|") + line);
        }
        fclose(f);
    }
}

std::string Number(long v) {
    return std::to_string(v);
}

}  // namespace

EXPORT_ENTRY int ENTRY(SetCursorMode)(int mode) {
    Log(ENTRY_PREFIX "SetCursorMode|" + Number(mode));
    return 0;
}

EXPORT_ENTRY int ENTRY(GetBackGroundMode)(void) {
    Log(ENTRY_PREFIX "GetBackGroundMode");
    return ReadScript(0).background;
}

EXPORT_ENTRY int ENTRY(SetBackGroundMode)(int mode) {
    Log(ENTRY_PREFIX "SetBackGroundMode|" + Number(mode));
    return 0;
}

#ifndef RECORDING_OMIT_VERSION
EXPORT_ENTRY int ENTRY(GetVersion)(void) {
    Log(ENTRY_PREFIX "GetVersion");
    return ReadScript(0).version;
}
#endif

EXPORT_ENTRY int ENTRY(GetRunning)(void) {
    Log(ENTRY_PREFIX "GetRunning");
    return ReadScript(0).running;
}

#ifndef RECORDING_OMIT_RUN
EXPORT_ENTRY int RUN_ENTRY(const char* cmdline, char* output, DWORD size) {
    Log(std::string(ENTRY_PREFIX "|") + cmdline);
    Log(ENTRY_PREFIX "Buffer|" + Number(static_cast<long>(size)));
    LogResponseFiles(cmdline);
    Script s = ReadScript(cmdline[0]);
    WriteOutput(s.output, output, size);
    if (!s.create.empty()) {
        FILE* f = fopen(s.create.c_str(), "wb");
        if (f != nullptr) fclose(f);
    }
    return s.result;
}
#endif

#ifdef RECORDING_UNLHA
EXPORT_ENTRY HANDLE UnlhaOpenArchive(HWND /*wnd*/, const char* archive, DWORD mode) {
    Log(std::string("UnlhaOpenArchive|") + archive + "|" + Number(static_cast<long>(mode)));
    return static_cast<HANDLE>(ReadScript(0).handle);
}

EXPORT_ENTRY int UnlhaCloseArchive(HANDLE archive) {
    Log("UnlhaCloseArchive|" + Number(archive));
    return 0;
}
#endif
