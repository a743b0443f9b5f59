// Listing an archive: the engine's listing text is read line by line into
// rows of ArchiveList, by way of the sorted SortBuffer when a sort order is
// chosen; the totals line gives the header and the status line.
#include <cstring>

#include "app/messages.h"
#include "app/shell.h"
#include "app/text.h"
#include "dosfile.h"
#include "engine/engine.h"
#include "listing/listing.h"

static const char SEPARATOR[] = "-----";
static const char NO_FILE_LINE[] = "  no file";
static const char NO_FILE_STATUS[] = "  No file";
static const char NEW_FILE_STATUS[] = " New file";

// What one pass over the listing text found.
struct ListingPass {
    DWORD stopped_at;
    int separators;
    int rows;
    bool rows_dropped;  // more entries than a list box can address
};

static void ClearListing() {
    UpdateTitle(1);
    SendMessage(ArchiveList, LB_RESETCONTENT, 0, 0);
    SendMessage(SortBuffer, LB_RESETCONTENT, 0, 0);
    ForgetStoredPaths();
    HeaderLine[0] = '\0';
    StatusLine[0] = '\0';
    InvalidateRect(MainWindow, nullptr, FALSE);
}

// The stored path of the entry whose detail line comes next, as listed.
static char PendingStoredPath[LINE_BYTES];

// A name line: the entry's stored path, folded, followed by 12 spaces. A path
// longer than a stored path may be keeps its file name whole and loses the
// end of its directory part instead, so the row still names its own file.
static void TakeNameLine() {
    CopyText(PendingStoredPath, LINE_BYTES, ScratchLine);
    CopyText(ScratchLine, LINE_BYTES,
             Settings.F_Upper != 0 ? FoldUpper(ScratchLine) : FoldLower(ScratchLine));
    int length = static_cast<int>(strlen(ScratchLine));
    int name_start = LastSlash(ScratchLine) + 1;
    int name_length = length - name_start;
    if (length <= STORED_PATH_MAX || name_start == 0 || name_length >= STORED_PATH_MAX - 1) {
        CopyText(NameLine, STORED_PATH_MAX + 1, ScratchLine + (length <= STORED_PATH_MAX ? 0 : name_start));
    } else {
        // Room for the directory's first bytes, a "/" and the name.
        CopyText(NameLine, STORED_PATH_MAX - name_length, ScratchLine);
        int kept = static_cast<int>(strlen(NameLine));
        if (kept > 0 && NameLine[kept - 1] == '/') NameLine[kept - 1] = '\0';
        AppendText(NameLine, STORED_PATH_MAX + 1, "/");
        AppendText(NameLine, STORED_PATH_MAX + 1, ScratchLine + name_start);
    }
    AppendText(NameLine, NAME_LINE_BYTES, "            ");
}

// Adds a row with its stored path as item data.
static void AddRow(HWND list, const char* row, LPARAM stored) {
    LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    if (at >= 0 && stored != 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), stored);
}

static void HandleLine(ListingPass& pass) {
    if (strncmp(ScratchLine, SEPARATOR, 5) == 0) {
        pass.separators++;
    } else if (ScratchLine[0] == '\0') {
        // empty lines change nothing
    } else if (pass.separators == 1) {
        if (ScratchLine[0] == ' ') {
            if (strcmp(ScratchLine, NO_FILE_LINE) == 0) CopyText(StatusLine, STATUS_BYTES, NO_FILE_STATUS);
            if (pass.rows >= LIST_ROWS_MAX) {
                pass.rows_dropped = true;
                return;
            }
            FormatRow(ROW_ENTRY, ScratchLine);
            AddRow(SortMode != 0 ? SortBuffer : ArchiveList, ScratchLine,
                   RememberStoredPath(PendingStoredPath));
            PendingStoredPath[0] = '\0';  // a "no file" line names no entry
            pass.rows++;
        } else {
            TakeNameLine();
        }
    } else if (pass.separators == 2) {
        FormatRow(ROW_TOTALS, ScratchLine);
        BuildHeader(HeaderLine);
        CopyText(StatusLine, STATUS_BYTES, ScratchLine);
    }
}

// Lines end with a line feed; a last line without one is not read. A line
// longer than ScratchLine keeps its first 239 bytes.
static ListingPass ReadListing(const char* text, DWORD size) {
    ListingPass pass = {0, 0, 0, false};
    int length = 0;
    DWORD at = 0;
    for (; at < size && text[at] != '\0'; at++) {
        if (text[at] != '\n') {
            if (length < LINE_BYTES - 1) ScratchLine[length] = text[at];
            length++;
            continue;
        }
        ScratchLine[length < LINE_BYTES - 1 ? length : LINE_BYTES - 1] = '\0';
        length = 0;
        HandleLine(pass);
    }
    pass.stopped_at = at;
    return pass;
}

static void CopySortedRows(int rows) {
    for (int i = 0; i < rows; i++) {
        LRESULT n = SendMessage(SortBuffer, LB_GETTEXTLEN, i, 0);
        if (n < 0 || n >= LINE_BYTES) continue;  // not a row this listing made
        SendMessage(SortBuffer, LB_GETTEXT, i, reinterpret_cast<LPARAM>(ScratchLine));
        const char* key_end = strchr(ScratchLine, ';');
        const char* row = key_end != nullptr ? key_end + 1 : ScratchLine;
        AddRow(ArchiveList, row, SendMessage(SortBuffer, LB_GETITEMDATA, i, 0));
    }
}

// The status line for what was read, when nothing else has set it. Rows
// that a list box could not hold are reported even over the totals, which
// would otherwise count files the list does not show.
static void FinalStatus(const ListingPass& pass, DWORD size) {
    if (pass.rows_dropped) {
        CopyText(StatusLine, STATUS_BYTES, MSG_LIST_BUFFER_SHORT);
        return;
    }
    if (StatusLine[0] != '\0') return;
    if (size >= LIST_TAIL_BYTES && pass.stopped_at >= size - LIST_TAIL_BYTES) {
        CopyText(StatusLine, STATUS_BYTES, MSG_LIST_BUFFER_SHORT);
    } else if (pass.separators == 1) {
        CopyText(StatusLine, STATUS_BYTES, MSG_ARCHIVE_ABNORMAL);
    }
}

int ListArchive(const char* path) {
    if (strcmp(path, PLACEHOLDER_ARCHIVE) == 0) {
        ClearListing();
        return 0;
    }
    CopyText(ScratchLine, LINE_BYTES, "L -x ");

    ListBuffer = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, Settings.List_size);
    char* text = ListBuffer != 0 ? static_cast<char*>(GlobalLock(ListBuffer)) : nullptr;
    if (text == nullptr) {
        if (ListBuffer != 0) GlobalFree(ListBuffer);
        ListBuffer = 0;
        ShowMessage(MainWindow, MSG_NO_LIST_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The engine takes a 32-bit size, so the whole block is offered to it.
    DWORD size = GlobalSize(ListBuffer);

    int result = 0;
    if (DosAccess(path, 0) == 0 && AppendText(ScratchLine, LINE_BYTES, path)) {
        result = RunEngineCommand(ScratchLine, text, size, 0);
    }

    if (EngineLibrary == 0) {
        text[0] = '\0';
        StatusLine[0] = '\0';
    } else if (result == RUN_BUSY) {
        text[0] = '\0';
    } else if (text[0] != '\0') {
        StatusLine[0] = '\0';
        SendMessage(ArchiveList, WM_SETREDRAW, FALSE, 0);
        SendMessage(ArchiveList, LB_RESETCONTENT, 0, 0);
        SendMessage(SortBuffer, LB_RESETCONTENT, 0, 0);
        ForgetStoredPaths();
    } else {
        CopyText(StatusLine, STATUS_BYTES, NEW_FILE_STATUS);
    }

    PendingStoredPath[0] = '\0';
    ListingPass pass = ReadListing(text, size);
    if (SortMode != 0) CopySortedRows(pass.rows);
    FinalStatus(pass, size);

    GlobalUnlock(ListBuffer);
    GlobalFree(ListBuffer);
    ListBuffer = 0;
    SendMessage(ArchiveList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(MainWindow, nullptr, FALSE);
    return 0;
}
