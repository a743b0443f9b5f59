// Files dropped on the main window or on its list: dropped archives are
// opened or extracted whole, everything else is added (moved or updated) to
// the current archive, which is chosen first when none is open.
#include <cstring>

#include "app/messages.h"
#include "app/text.h"
#include "dosfile.h"
#include "engine/engine.h"
#include "listing/listing.h"
#include "ops/ops.h"

constexpr int DROP_COMMAND_BYTES = 20;
constexpr int DROP_PATH_BYTES = 160;
constexpr int DROP_DEST_BYTES = 100;
constexpr int OUTCOME_NONE = 0;
constexpr int OUTCOME_ADDED = 1;
constexpr int OUTCOME_EXTRACTED = 2;

static bool KeyHeld(int vk) {
    return (GetKeyState(vk) & 0x8000) != 0 || (GetAsyncKeyState(vk) & 0x8000) != 0;
}

// PackMove moves unless Ctrl is held; otherwise Shift makes the drop move.
static void MakeDropCommand(char* command) {
    bool move = Settings.PackMove != 0 ? !KeyHeld(VK_CONTROL) : KeyHeld(VK_SHIFT);
    CopyText(command, DROP_COMMAND_BYTES, SwitchSet.AddCommand);
    command[0] = move ? 'm' : 'u';
}

static bool IsArchiveName(const char* upper) {
    size_t len = strlen(upper);
    return len >= 4 && strcmp(upper + len - 4, ".LZH") == 0;
}

// The archive proposed for a dropped file when none is open: the path cut at
// its first "." with ".lzh" appended (C:\WORK\MEMO.TXT gives C:\WORK\MEMO.lzh).
static void ProposeArchiveFor(char* upper) {
    char* dot = strchr(upper, '.');
    if (dot != nullptr) *dot = '\0';
    AppendText(upper, LINE_BYTES, ".lzh");
}

// A dropped directory is added by a command of its own: its parent as the
// base directory and its name with "\*.*" as the files.
static void AddDroppedDirectory(const char* command, char* path) {
    int k = LastBackslash(path) + 1;
    EnsureTrailingBackslash(path, DROP_PATH_BYTES);
    AppendText(path, DROP_PATH_BYTES, "*.*");
    SendCommand(EngineOutput, ENGINE_OUTPUT_BYTES, "%2.2s%s %s %*.*s %s", command,
                SwitchSet.RecursiveSwitches, CurrentArchive, k, k, path, path + k);
}

static LRESULT EndDrop(HDROP drop) {
    NoConfirmMove = 0;
    DragFinish(drop);
    return 0;
}

LRESULT OnDropFiles(HWND, HDROP drop) {
    UINT n = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    NoConfirmMove = 0;
    char command[DROP_COMMAND_BYTES];
    MakeDropCommand(command);
    bool response = Settings.Response != 0;
    if (response && OpenResponseFile() != 0) {
        DragFinish(drop);
        return 1;
    }
    bool lines_written = false, last_extracted = false;
    int outcome = OUTCOME_NONE;
    char dest[DROP_DEST_BYTES] = "";
    char path[DROP_PATH_BYTES] = "";
    for (UINT i = 0; i < n; i++) {
        DragQueryFile(drop, i, path, sizeof path);
        CopyText(ScratchLine, LINE_BYTES, FoldUpper(path));
        bool archive = IsArchiveName(ScratchLine);
        last_extracted = archive && Settings.DropUnpk != 0;
        if (last_extracted) {
            if (!ResolveDestination(MainWindow, dest, sizeof dest, ScratchLine)) continue;
            SendCommand(EngineOutput, ENGINE_OUTPUT_BYTES, "e %s %s %s", SwitchSet.CommonSwitches, path,
                        dest);
            outcome = OUTCOME_EXTRACTED;
            continue;
        }
        if (archive) {
            if (ShowArchive(ScratchLine, 1)) SetFocus(MainWindow);
            continue;
        }
        ProposeArchiveFor(ScratchLine);
        ProposeArchiveName = 1;
        bool open = EnsureArchive();
        ProposeArchiveName = 0;
        if (!open) {
            if (response) fclose(ResponseStream);
            ResponseStream = nullptr;
            return EndDrop(drop);
        }
        outcome = OUTCOME_ADDED;
        unsigned attr = 0;
        if (DosGetFileAttr(path, &attr) == 0 && (attr & FA_DIREC)) {
            AddDroppedDirectory(command, path);
        } else if (response) {
            fprintf(ResponseStream, "%s\n", path);
            lines_written = true;
            continue;
        } else {
            SendCommand(EngineOutput, ENGINE_OUTPUT_BYTES, "%s %s %s", command, CurrentArchive, path);
        }
        // Cancel in the move question ends the drop: the files not yet
        // handled are neither moved nor added without the user's say.
        if (CommandCancelled) {
            if (response) fclose(ResponseStream);
            ResponseStream = nullptr;
            command[0] = 'u';  // nothing was moved: no source directory to announce
            break;
        }
        command[0] = ScratchLine[0];
        NoConfirmMove = 1;
    }
    if (response && ResponseStream != nullptr) {
        fclose(ResponseStream);
        ResponseStream = nullptr;
        if (lines_written) {
            SendCommand(EngineOutput, ENGINE_OUTPUT_BYTES, "%s %s @%s", command, CurrentArchive,
                        ResponsePath);
            command[0] = CommandCancelled ? 'u' : ScratchLine[0];
        }
    }
    if (outcome != OUTCOME_NONE)
        AnnounceChange(outcome == OUTCOME_EXTRACTED ? dest : CurrentArchive, command[0] == 'm', path);
    if (!last_extracted) ListArchive(CurrentArchive);
    return EndDrop(drop);
}
