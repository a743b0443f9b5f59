// The loud answer of a command that is not built yet, and the entry points
// that still give it. Each operation replaces its entry point when it is built.
#include <cstring>

#include "app/text.h"
#include "ops/ops.h"

constexpr int NAME_FIELD_BYTES = 12;

LRESULT ReportNotBuilt(HWND wnd, UINT id) {
    char text[LINE_BYTES];
    FormatText(text, sizeof text, "コマンド %u はまだ使えません", id);
    ShowMessage(wnd, text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

LRESULT RunEntryCommand(HWND wnd, UINT id) {
    return ReportNotBuilt(wnd, id);
}

// Until entries are addressed by their stored paths: the name field and the
// directory tail of the row's text.
bool EntryNameOfListRow(int index, char* name, int size) {
    char row[LINE_BYTES];
    if (SendMessage(ArchiveList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(row)) ==
        LB_ERR)
        return false;
    char file[NAME_FIELD_BYTES + 1];
    CopyTextN(file, sizeof file, row, NAME_FIELD_BYTES);
    for (int i = NAME_FIELD_BYTES - 1; i >= 0 && (file[i] == ' ' || file[i] == '\0'); i--) file[i] = '\0';
    const char* tail = strrchr(row, ' ');
    size_t tail_len = tail != nullptr ? strlen(tail + 1) : 0;
    if (tail != nullptr && tail_len > 0 && tail[tail_len] == '/')
        return FormatText(name, size, "%s%s", tail + 1, file);
    return CopyText(name, size, file);
}

// Only the destination that needs no dialog exists yet; a dialog that is
// not built says so and counts as cancelled.
bool ResolveDestination(HWND owner, char* dest, int size, const char* archive) {
    (void)archive;
    if (Settings.ExtDirReq != 0 || ExtractDirCount != 0) {
        ReportNotBuilt(owner, 0);
        return false;
    }
    return CopyText(dest, size, ExtractDirList);
}
