// The temporary files extracted into the work directory for viewing,
// launching and dragging out, deleted before the next such extraction.
#include "app/shell.h"
#include "app/text.h"
#include "dosfile.h"

void RememberTempFile(const char* name) {
    if (TempFileCount >= TEMP_FILE_SLOTS) return;
    char path[PATH_BYTES];
    // A path that does not fit would name another file: it is not recorded.
    if (!FormatText(path, sizeof path, "%s%s", WorkDir, name)) return;
    CopyText(TempFileList[TempFileCount], PATH_BYTES, path);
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
