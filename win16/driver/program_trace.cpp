// The program's own trace lines: code page 932 in, UTF-8 in the trace.
#include "trace.h"
#include "win16ext.h"

#include "dosfile.h"

#include <string>

void TraceProgramEvent(const char* cp932_line) {
    if (cp932_line == nullptr) return;
    std::string utf8;
    Cp932ToUtf8(cp932_line, utf8);
    win16::TraceEvent(utf8);
}
