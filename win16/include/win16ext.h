// Platform services that Windows did not have but the headless script needs
// from the program: its part of the "dump" state.
#pragma once

#include "win16.h"

// Called for the script's "dump" command after the platform has written the
// "title" line. The hook writes its own lines (code page 932, no line break)
// through emit, e.g. "header …", "status …", "row N F …". One hook per process.
typedef void (*DumpEmitFn)(const char* cp932_line);
typedef void (*DumpHookFn)(DumpEmitFn emit);
void SetDumpHook(DumpHookFn hook);

// Appends one line of the program's own to the trace (code page 932, no line
// break), for events only the program knows, such as the directory notices
// it broadcasts ("notice c:\out"). Does nothing when no trace is written.
void TraceProgramEvent(const char* cp932_line);
