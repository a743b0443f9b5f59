// Formatting one engine command line into ScratchLine and sending it.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/messages.h"
#include "app/text.h"
#include "engine/engine.h"
#include "ops/ops.h"

bool CommandCancelled;

int SendCommand(char* output, DWORD size, const char* fmt, ...) {
    CommandCancelled = false;
    char work[1024];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(work, sizeof work, fmt, ap);
    va_end(ap);
    // A cut line would name another file or archive: it is refused whole.
    if (n < 0 || !CopyText(ScratchLine, LINE_BYTES, work) || n >= static_cast<int>(sizeof work)) {
        ShowMessage(MainWindow, MSG_PARAMETER_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);
        return RUN_TOO_LONG;
    }
    // The runner appends the work-directory switch to every line it sends; a
    // successful result with the line as it was means the move question was
    // cancelled and nothing went to the engine.
    size_t formatted = strlen(ScratchLine);
    int result = RunEngineCommand(ScratchLine, output, size, 1);
    CommandCancelled = result == 0 && strlen(ScratchLine) == formatted;
    return result;
}
