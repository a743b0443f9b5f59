// Dragging rows out of the list. The list reports a press on a row with
// WM_LBTRACKPOINT to the main window; a press on one of several selected
// rows is made a Ctrl+click, so the selection survives it, and becomes a
// plain click again (the selection collapses to the row) when the button
// comes up without a drag. A drag extracts the entries into WorkDir and
// posts the window under the cursor a WM_DROPFILES naming the files.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/messages.h"
#include "app/shell.h"
#include "app/text.h"
#include "engine/engine.h"
#include "listing/listing.h"

short DragArmed;
short CollapsePending;
short CtrlFaked;
short SwallowNextChar;
POINT PressPoint;

constexpr int DRAG_THRESHOLD = 9;  // pixels from the press point that start a drag
constexpr UINT DRAG_FORMAT_FILES = 4;
// Every file a drag extracts is recorded as a temporary file.
static_assert(TEMP_FILE_SLOTS >= DRAG_ROWS_MAX && TEMP_PATH_BYTES >= PATH_BYTES + DRAG_NAME_BYTES);

static bool KeyIsDown(int vk) {
    return (GetKeyState(vk) & 0x8000) != 0;
}

void SetFakedControl(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

LRESULT OnListTrackPoint(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    DragArmed = 1;
    PressPoint = POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    UpdateWindow(MainWindow);
    if (KeyIsDown(VK_SHIFT) || KeyIsDown(VK_CONTROL)) return DefWindowProc(wnd, msg, wp, lp);
    if (SendMessage(ArchiveList, LB_GETSEL, wp, 0) <= 0) return DefWindowProc(wnd, msg, wp, lp);
    CollapsePending = 1;
    if (SendMessage(ArchiveList, LB_GETSELCOUNT, 0, 0) == 1) return 0;
    SendMessage(ArchiveList, LB_SETSEL, FALSE, static_cast<LPARAM>(wp));
    CtrlFaked = 1;
    SetFakedControl(true);
    PostMessage(ArchiveList, PRESS_CHECK_MESSAGE, 0, lp);
    return DefWindowProc(wnd, msg, wp, lp);
}

void CollapseToCaret() {
    LRESULT caret = SendMessage(ArchiveList, LB_GETCARETINDEX, 0, 0);
    if (SendMessage(ArchiveList, LB_GETSELCOUNT, 0, 0) == 1 &&
        SendMessage(ArchiveList, LB_GETSEL, static_cast<WPARAM>(caret), 0) != 0)
        return;
    LRESULT last = SendMessage(ArchiveList, LB_GETCOUNT, 0, 0) - 1;
    if (caret > 0) SendMessage(ArchiveList, LB_SELITEMRANGE, FALSE, MAKELPARAM(0, caret - 1));
    if (caret < last) SendMessage(ArchiveList, LB_SELITEMRANGE, FALSE, MAKELPARAM(caret + 1, last));
    SendMessage(ArchiveList, LB_SELITEMRANGE, TRUE, MAKELPARAM(caret, caret));
}

bool HasMoved(POINT point) {
    return point.x != PressPoint.x || point.y != PressPoint.y;
}

bool PassedDragThreshold(POINT point) {
    if (point.x <= FocusRowRect[0] || point.x >= FocusRowRect[2] || point.y <= FocusRowRect[1] ||
        point.y >= FocusRowRect[3])
        return true;
    return abs(point.x - PressPoint.x) >= DRAG_THRESHOLD || abs(point.y - PressPoint.y) >= DRAG_THRESHOLD;
}

// The entry a row names: its full stored path when the listing kept it,
// else what the row's name field and directory tail give.
static void EntryNameOf(int index, char* name, int size) {
    name[0] = '\0';
    const char* stored =
        StoredPathOf(SendMessage(ArchiveList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    if (stored != nullptr) {
        CopyText(name, size, stored);
        return;
    }
    LRESULT length = SendMessage(ArchiveList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR || length >= ROW_BYTES) return;
    char row[ROW_BYTES];
    if (SendMessage(ArchiveList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(row)) ==
        LB_ERR)
        return;
    int end = static_cast<int>(strlen(row));
    if (end > 0 && row[end - 1] == '/') {
        const char* tail = strrchr(row, ' ');
        char moved[ROW_BYTES];
        CopyText(moved, sizeof moved, tail != nullptr ? tail + 1 : row);
        char file[ROW_BYTES];
        CopyTextN(file, sizeof file, row, static_cast<int>(strcspn(row, " ")));
        AppendText(moved, sizeof moved, file);
        CopyText(name, size, moved);
    } else {
        CopyTextN(name, size, row, static_cast<int>(strcspn(row, " ")));
    }
}

void CollectEntryNames(char* list, const int* indices, int& count, int n) {
    count = 0;
    char* at = list;
    for (int i = 0; i < n; i++) {
        char name[DRAG_NAME_BYTES];
        EntryNameOf(indices[i], name, sizeof name);
        if (name[0] == '\0') continue;
        for (char* c = name; *c != '\0'; c++)
            if (*c == '/') *c = '\\';  // "/" is never the second byte of a double-byte character
        size_t length = strlen(name) + 1;
        memcpy(at, name, length);
        at += length;
        count++;
    }
}

static const char* NextName(const char* name) {
    return name + strlen(name) + 1;
}

static const char* FileNameOf(const char* name) {
    return name + LastBackslash(name) + 1;
}

DWORD DropBlockBytes(const char* names, int count) {
    DWORD bytes = 8 + 1;  // the header and the NUL that ends the list
    const char* name = names;
    for (int i = 0; i < count; i++, name = NextName(name))
        bytes += static_cast<DWORD>(strlen(WorkDir) + strlen(FileNameOf(name)) + 1);
    return bytes;
}

static void ReportResponseFile() {
    char text[LINE_BYTES + 40];
    FormatText(text, sizeof text, MSG_NO_RESPONSE_FILE, ResponsePath);
    ShowMessage(MainWindow, text, MB_OK | MB_ICONEXCLAMATION);
}

// A name the engine would read as a switch or a response file, or one with
// a quote, cannot stand on a command line: it goes through the response file.
static bool NeedsResponseFile(const char* name) {
    return name[0] == '-' || name[0] == '@' || strchr(name, '"') != nullptr;
}

static void RunTempExtract(const char* token) {
    if (!FormatText(ScratchLine, LINE_BYTES, "%s %s %s %s", SwitchSet.TempExtractCommand, CurrentArchive,
                    WorkDir, token)) {
        ShowMessage(MainWindow, MSG_PARAMETER_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    RunEngineCommand(ScratchLine, EngineOutput, ENGINE_OUTPUT_BYTES, 1);
}

static void RunResponseExtract() {
    char token[RESPONSE_PATH_BYTES + 1];
    FormatText(token, sizeof token, "@%s", ResponsePath);
    RunTempExtract(token);
}

// Closes the response file; false (and said) when it could not be written.
static bool CloseResponseFile() {
    bool written = fclose(ResponseStream) == 0;
    ResponseStream = nullptr;
    if (!written) ReportResponseFile();
    return written;
}

static void ExtractOne(const char* name) {
    if (NeedsResponseFile(name)) {
        if (OpenResponseFile() != 0) {
            ReportResponseFile();
            return;
        }
        fprintf(ResponseStream, "%s\n", name);
        if (CloseResponseFile()) RunResponseExtract();
        return;
    }
    char token[LINE_BYTES];
    if (strchr(name, ' ') != nullptr)
        FormatText(token, sizeof token, "\"%s\"", name);
    else
        CopyText(token, sizeof token, name);
    RunTempExtract(token);
}

bool ExtractForDrop(const char* names, char* paths, int count) {
    if (Settings.Response != 0 && OpenResponseFile() != 0) {
        ReportResponseFile();
        return false;
    }
    DeleteTempFiles();
    const char* name = names;
    for (int i = 0; i < count; i++, name = NextName(name)) {
        const char* file = FileNameOf(name);
        int length = static_cast<int>(strlen(WorkDir) + strlen(file));
        memcpy(paths, WorkDir, strlen(WorkDir));
        strcpy(paths + strlen(WorkDir), file);
        if (Settings.Response != 0)
            fprintf(ResponseStream, "%s\n", name);
        else
            ExtractOne(name);
        RememberTempFile(file);
        paths += length + 1;
    }
    if (Settings.Response != 0 && CloseResponseFile()) RunResponseExtract();
    CopyText(NoticePath, NOTICE_PATH_BYTES, WorkDir);
    DirectoryOf(NoticePath);
    BroadcastDirChange();
    return true;
}

// The window that takes a drop at screen point: the nearest window from the
// one under the point up that accepts files, else the one under the point.
static HWND DropTargetAt(POINT point) {
    HWND under = WindowFromPoint(point);
    for (HWND target = under; target != 0; target = GetParent(target))
        if (GetWindowLong(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return target;
    return under;
}

static void DropOn(const char* names, int count) {
    DWORD at = GetMessagePos();
    POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    HWND target = DropTargetAt(point);
    if (target == 0 || target == MainWindow || target == ArchiveList) return;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, DropBlockBytes(names, count));
    if (block == 0) return;
    char* bytes = static_cast<char*>(GlobalLock(block));
    ScreenToClient(target, &point);
    WORD header[4] = {8, static_cast<WORD>(point.x), static_cast<WORD>(point.y), 0};
    memcpy(bytes, header, sizeof header);
    bool extracted = ExtractForDrop(names, bytes + 8, count);
    GlobalUnlock(block);
    if (!extracted) {
        GlobalFree(block);
        return;
    }
    PostMessage(target, WM_DROPFILES, static_cast<WPARAM>(block), 0);
}

void DragEntriesOut() {
    LRESULT n = SendMessage(ArchiveList, LB_GETSELCOUNT, 0, 0);
    if (n <= 0) return;
    if (n > DRAG_ROWS_MAX) {
        ShowMessage(ArchiveList, MSG_TOO_MANY_SELECTED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    int* rows = static_cast<int*>(malloc(static_cast<size_t>(n) * sizeof(int)));
    if (rows == nullptr) {
        ReportNoMemory();
        return;
    }
    LRESULT got =
        SendMessage(ArchiveList, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(rows));
    if (got == LB_ERR) {
        free(rows);
        return;
    }
    char* names = static_cast<char*>(calloc(static_cast<size_t>(got) + 1, DRAG_NAME_BYTES));
    if (names == nullptr) {
        ReportNoMemory();
        free(rows);
        return;
    }
    int count = 0;
    CollectEntryNames(names, rows, count, static_cast<int>(got));
    if (count > 0) {
        HCURSOR cursor = LoadCursor(AppInstance, count == 1 ? "DRAG1" : "DRAG2");
        DWORD result = DragObject(GetDesktopWindow(), MainWindow, DRAG_FORMAT_FILES, 0, cursor);
        if (LOWORD(result) != 0) DropOn(names, count);
    }
    free(names);
    free(rows);
}
