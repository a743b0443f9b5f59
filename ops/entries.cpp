// Extracting, deleting and renaming the selected entries, and extracting the
// whole archive: the questions, one engine command per entry or one over the
// response file, and the notices of the directories that changed.
#include <cstdlib>
#include <cstring>

#include "app/messages.h"
#include "app/text.h"
#include "engine/engine.h"
#include "listing/listing.h"
#include "ops/ops.h"

constexpr UINT ID_EXTRACT = 110, ID_KEY_EXTRACT = 605, ID_DELETE = 130, ID_RENAME = 140;
constexpr UINT ID_EXTRACT_ALL = 120, ID_KEY_EXTRACT_ALL = 601;

static bool IsExtraction(UINT id) {
    return id == ID_EXTRACT || id == ID_KEY_EXTRACT;
}

static bool Confirm(HWND wnd, const char* question) {
    return ShowMessage(wnd, question, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// The questions of the keys E and A are not asked when a destination dialog
// is about to open anyway.
static bool DestinationAsksAnyway() {
    return Settings.ExtDirReq != 0 || ExtractDirCount != 0;
}

void EntryNameOfRow(char* row) {
    int length = static_cast<int>(strlen(row));
    size_t first_word = strcspn(row, " ");
    if (length > 0 && row[length - 1] == '/') {
        const char* directory = strrchr(row, ' ');
        char name[ROW_BYTES];
        CopyText(name, sizeof name, directory != nullptr ? directory + 1 : row);
        char file[ROW_BYTES];
        CopyTextN(file, sizeof file, row, static_cast<int>(first_word));
        AppendText(name, sizeof name, file);
        CopyText(row, ROW_BYTES, name);
    } else {
        row[first_word] = '\0';
    }
}

bool EntryNameOfListRow(int index, char* name, int size) {
    LRESULT length = SendMessage(ArchiveList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR || length >= ROW_BYTES) return false;
    char row[ROW_BYTES];
    if (SendMessage(ArchiveList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(row)) ==
        LB_ERR)
        return false;
    const char* stored =
        StoredPathOf(SendMessage(ArchiveList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    if (stored != nullptr) return CopyText(name, size, stored);
    EntryNameOfRow(row);
    return CopyText(name, size, row);
}

// ---- the commands sent per entry ---------------------------------------------

// A name the engine would read as a switch ("-…") or a response file ("@…"),
// or one holding a quote, cannot stand on a command line as itself: such an
// entry is named through the response file even when Response is off.
static bool NeedsResponseFile(const char* name) {
    return name[0] == '-' || name[0] == '@' || strchr(name, '"') != nullptr;
}

// The entry name as one token of a command line: quoted when it holds a
// space, so the engine keeps it whole.
static void QuoteName(char* token, int size, const char* name) {
    if (strchr(name, ' ') != nullptr) {
        FormatText(token, size, "\"%s\"", name);
    } else {
        CopyText(token, size, name);
    }
}

// The command of id for one name token or for "@" and the response file.
// A line that would not fit is not sent: cut, it would name another entry.
static void SendEntryCommand(UINT id, const char* token, const char* dest) {
    bool fits;
    if (IsExtraction(id)) {
        fits = FormatText(ScratchLine, LINE_BYTES, "e %s %s %s %s", SwitchSet.EntrySwitches, CurrentArchive,
                          dest, token);
    } else {
        fits = FormatText(ScratchLine, LINE_BYTES, "%c %s %s %s", id == ID_DELETE ? 'd' : 'n',
                          SwitchSet.EntrySwitches, CurrentArchive, token);
    }
    if (!fits) {
        ShowMessage(MainWindow, MSG_PARAMETER_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    RunEngineCommand(ScratchLine, EngineOutput, ENGINE_OUTPUT_BYTES, 1);
}

static void ReportResponseFile() {
    char text[LINE_BYTES + 40];
    FormatText(text, sizeof text, MSG_NO_RESPONSE_FILE, ResponsePath);
    ShowMessage(MainWindow, text, MB_OK | MB_ICONEXCLAMATION);
}

static void ReportRow(int row) {
    char text[LINE_BYTES];
    FormatText(text, sizeof text, MSG_ROW_NOT_PROCESSED, row + 1);
    ShowMessage(MainWindow, text, MB_OK | MB_ICONEXCLAMATION);
}

static void SendResponseCommand(UINT id, const char* dest) {
    char token[RESPONSE_PATH_BYTES + 1];
    FormatText(token, sizeof token, "@%s", ResponsePath);
    SendEntryCommand(id, token, dest);
}

// One entry, Response off: its own command, or a response file of one line
// when its name cannot stand on a command line.
static void SendOneEntry(UINT id, int row, const char* name, const char* dest) {
    if (!NeedsResponseFile(name)) {
        char token[LINE_BYTES];
        QuoteName(token, sizeof token, name);
        SendEntryCommand(id, token, dest);
        return;
    }
    if (OpenResponseFile() != 0) {
        ReportResponseFile();
        ReportRow(row);
        return;
    }
    fprintf(ResponseStream, "%s\n", name);
    bool written = fclose(ResponseStream) == 0;
    ResponseStream = nullptr;
    if (!written) {
        ReportResponseFile();
        ReportRow(row);
        return;
    }
    SendResponseCommand(id, dest);
}

// ---- the directories an extraction went into -----------------------------------

// Room for the destination's notice text, one space and d.
static bool NoticeHasRoom(const char* dest_notice, const char* d) {
    size_t total = strlen(dest_notice) + strlen(ExtractedDirs) + 1 + strlen(d);
    return total <= static_cast<size_t>(NOTICE_TEXT_MAX);
}

// The directory below dest into which the entry name goes. An entry stored
// with an absolute directory lands below dest as well, since the engine
// never writes outside the destination.
static void CollectDirectory(const char* name, const char* dest, const char* dest_notice) {
    char entry[LINE_BYTES];
    CopyText(entry, sizeof entry, name);
    for (char* p = entry; *p != '\0'; p++) {
        if (*p == '/') *p = '\\';
    }
    int cut = LastBackslash(entry);
    if (cut < 0) return;
    entry[cut + 1] = '\0';
    const char* relative = entry;
    while (*relative == '\\') relative++;

    char d[LINE_BYTES];
    CopyText(d, sizeof d, dest);
    bool fits = AppendText(d, sizeof d, relative) && strlen(d) < static_cast<size_t>(PATH_BYTES);
    if (!fits) return;  // no directory of that length can have been written
    DirectoryOf(d);
    if (strcmp(d, dest) != 0 && strcmp(d, LastExtractedDir) != 0 &&
        strlen(ExtractedDirs) + strlen(d) < static_cast<size_t>(EXTRACTED_DIRS_LIMIT) &&
        NoticeHasRoom(dest_notice, d)) {
        AppendText(ExtractedDirs, EXTRACTED_DIRS_BYTES, " ");
        AppendText(ExtractedDirs, EXTRACTED_DIRS_BYTES, d);
    }
    CopyText(LastExtractedDir, PATH_BYTES, d);
}

static void AnnounceDirectory(const char* path, const char* more) {
    CopyText(NoticePath, NOTICE_PATH_BYTES, path);
    DirectoryOf(NoticePath);
    if (more != nullptr) AppendText(NoticePath, NOTICE_PATH_BYTES, more);
    BroadcastDirChange();
}

// ---- the selected entries ---------------------------------------------------------

int ActOnEntries(UINT id, int count, const int* rows, const char* dest) {
    HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
    bool response = Settings.Response != 0;
    if (response && OpenResponseFile() != 0) {
        SetCursor(previous);
        ReportResponseFile();
        return 1;
    }
    ExtractedDirs[0] = '\0';
    LastExtractedDir[0] = '\0';
    char dest_notice[NOTICE_PATH_BYTES] = "";
    if (IsExtraction(id)) {
        CopyText(dest_notice, sizeof dest_notice, dest);
        DirectoryOf(dest_notice);
    }

    for (int i = 0; i < count; i++) {
        char name[LINE_BYTES];
        if (!EntryNameOfListRow(rows[i], name, sizeof name)) {
            ReportRow(rows[i]);
            continue;
        }
        // The engine reads "*" and "?" in a name as wildcards (the listing
        // also shows control bytes as "?"): deleting such a name could
        // delete other entries too, so it is refused.
        if (id == ID_DELETE && strpbrk(name, "*?") != nullptr) {
            char text[LINE_BYTES + 60];
            FormatText(text, sizeof text, MSG_WILDCARD_NAME, name);
            ShowMessage(MainWindow, text, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        if (response) {
            fprintf(ResponseStream, "%s\n", name);
        } else {
            SendOneEntry(id, rows[i], name, dest);
        }
        // Without DirPack every entry goes into the destination itself.
        if (IsExtraction(id) && Settings.DirPack != 0) CollectDirectory(name, dest, dest_notice);
    }

    if (response) {
        bool written = fclose(ResponseStream) == 0;
        ResponseStream = nullptr;
        if (written) {
            SendResponseCommand(id, dest);
        } else {
            ReportResponseFile();  // a cut list would act on some entries only
        }
    }
    SetCursor(previous);

    if (IsExtraction(id)) {
        AnnounceDirectory(dest, ExtractedDirs);
    } else {
        ListArchive(CurrentArchive);
        AnnounceDirectory(CurrentArchive, nullptr);
    }
    return 0;
}

static LRESULT ActOnSelection(HWND wnd, UINT id) {
    LRESULT n = SendMessage(ArchiveList, LB_GETSELCOUNT, 0, 0);
    if (n <= 0) return 0;
    if (id == ID_KEY_EXTRACT && !DestinationAsksAnyway() && !Confirm(wnd, MSG_EXTRACT_SELECTED_QUESTION))
        return 0;
    if (id == ID_DELETE && !Confirm(wnd, MSG_DELETE_SELECTED_QUESTION)) return 0;

    char dest[DESTINATION_BYTES] = "";
    if (IsExtraction(id) &&
        (!ResolveDestination(wnd, dest, sizeof dest, nullptr) || !DestinationExists(dest, wnd)))
        return 0;

    int* rows = static_cast<int*>(calloc(static_cast<size_t>(n) + 1, sizeof(int)));
    if (rows == nullptr) {
        ReportNoMemory();
        return 0;
    }
    LRESULT k =
        SendMessage(ArchiveList, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(rows));
    if (k != LB_ERR && k > 0) ActOnEntries(id, static_cast<int>(k), rows, dest);
    free(rows);
    return 0;
}

static LRESULT ExtractAll(HWND wnd, UINT id) {
    if (SendMessage(ArchiveList, LB_GETCOUNT, 0, 0) <= 0) return 0;
    if (id == ID_KEY_EXTRACT_ALL && !DestinationAsksAnyway() && !Confirm(wnd, MSG_EXTRACT_ALL_QUESTION))
        return 0;
    char dest[DESTINATION_BYTES] = "";
    if (!ResolveDestination(wnd, dest, sizeof dest, CurrentArchive) || !DestinationExists(dest, wnd))
        return 0;
    char line[LINE_BYTES];
    if (FormatText(line, sizeof line, "e %s %s %s", SwitchSet.CommonSwitches, CurrentArchive, dest)) {
        RunEngineCommand(line, EngineOutput, ENGINE_OUTPUT_BYTES, 1);
    } else {
        ShowMessage(wnd, MSG_PARAMETER_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);
    }
    AnnounceDirectory(dest, nullptr);
    return 0;
}

LRESULT RunEntryCommand(HWND wnd, UINT id) {
    if (id == ID_EXTRACT_ALL || id == ID_KEY_EXTRACT_ALL) return ExtractAll(wnd, id);
    return ActOnSelection(wnd, id);
}
