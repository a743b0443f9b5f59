// The temporary files extracted into the work directory for viewing,
// launching and dragging out, deleted before the next such extraction, when
// another archive is opened and at shutdown. The table holds every file of
// the largest drag, and a path longer than the 79 characters of a DOS path
// (a long entry name in a deep work directory), so that none stays behind.
#include "app/shell.h"
#include "app/text.h"
#include "dosfile.h"

void RememberTempFile(const char* name) {
    if (TempFileCount >= TEMP_FILE_SLOTS) return;
    // A path that does not fit would name another file: it is not recorded.
    if (!FormatText(TempFileList[TempFileCount], TEMP_PATH_BYTES, "%s%s", WorkDir, name)) {
        TempFileList[TempFileCount][0] = '\0';
        return;
    }
    TempFileCount++;
}

void DeleteTempFiles() {
    while (TempFileCount > 0) {
        TempFileCount--;
        const char* path = TempFileList[TempFileCount];
        if (DosRemove(path) != 0 && DosSetFileAttr(path, FA_NORMAL) == 0) DosRemove(path);
        TempFileList[TempFileCount][0] = '\0';
    }
}
