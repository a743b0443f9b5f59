// Viewing and launching the entry at the list's caret: it is extracted into
// the work directory as a temporary file and opened with the viewer program
// or with the program the desktop associates with it.
#include <cstring>

#include "app/messages.h"
#include "app/text.h"
#include "engine/engine.h"
#include "ops/ops.h"

// Extracts the entry at the caret into the work directory and hands it to another program. Command
// ids come in at RunProgramCommand; viewing and launching share OpenCaretEntry, which deletes
// earlier temporary files, runs the engine, remembers the new file and then starts a program on
// it. Launching tries the desktop's association first and falls back to the viewer.
constexpr UINT NOT_FOUND = 2;
constexpr UINT NO_ASSOCIATION = 31;
constexpr UINT STARTED_MIN = 32;

struct LaunchSentence {
    UINT code;
    const char* text;
};
static const LaunchSentence LAUNCH_SENTENCES[] = {
    {2, MSG_LAUNCH_2},   {3, MSG_LAUNCH_3},   {4, MSG_LAUNCH_4},   {8, MSG_LAUNCH_8},
    {10, MSG_LAUNCH_10}, {11, MSG_LAUNCH_11}, {14, MSG_LAUNCH_14}, {15, MSG_LAUNCH_15},
    {16, MSG_LAUNCH_16}, {19, MSG_LAUNCH_19}, {31, MSG_LAUNCH_31},
};

// Returns 0 without a message for codes of 32 and up, where WinExec and ShellExecute report
// success, and -1 once the error has been shown. A code missing from the table, such as 5, keeps
// the general sentence with its number.
int ReportLaunchError(HWND owner, UINT code, const char* text) {
    if (code >= STARTED_MIN) return 0;
    char message[LINE_BYTES + 100];
    FormatText(message, sizeof message, MSG_LAUNCH_FAILED, text, static_cast<int>(code));
    for (const LaunchSentence& s : LAUNCH_SENTENCES) {
        if (s.code == code) FormatText(message, sizeof message, "%s\n\n%s", text, s.text);
    }
    ShowMessage(owner, message, MB_OK | MB_ICONEXCLAMATION);
    return -1;
}

static void StartViewer(const char* path) {
    char line[LINE_BYTES];
    if (!FormatText(line, sizeof line, "%s %s", ViewerProgram, path)) {
        ShowMessage(MainWindow, MSG_PARAMETER_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CopyText(ScratchLine, LINE_BYTES, line);
    UINT code = WinExec(line, SW_SHOWNORMAL);
    ReportLaunchError(MainWindow, code, line);
}

// A name without an extension anywhere (its directory included) counts as
// unassociated when the desktop finds no program for it.
static void StartAssociated(const char* path, bool has_dot) {
    UINT code = static_cast<UINT>(ShellExecute(0, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL));
    // README answered with 2 becomes 31 and goes to the viewer; READ.ME answered with 2 is
    // reported as an error.
    if (code == NOT_FOUND && !has_dot) code = NO_ASSOCIATION;
    if (code < NO_ASSOCIATION) ReportLaunchError(MainWindow, code, path);
    if (code == NO_ASSOCIATION) StartViewer(path);
}

// 622 views, 624 launches the entry at the caret.
static LRESULT OpenCaretEntry(bool launch) {
    int row = static_cast<int>(SendMessage(ArchiveList, LB_GETCARETINDEX, 0, 0));
    char name[LINE_BYTES];
    if (!EntryNameOfListRow(row, name, sizeof name)) return 0;
    DeleteTempFiles();
    bool has_dot = false;
    int file_part = 0;
    for (int i = 0; name[i] != '\0'; i++) {
        // The second byte of a double-byte character can equal a backslash, so both bytes are
        // skipped. A lead byte right before the terminator is not, or the loop would run past the
        // end.
        if (IsLeadByte(static_cast<unsigned char>(name[i])) && name[i + 1] != '\0') {
            i++;
            continue;
        }
        if (name[i] == '.') has_dot = true;
        if (name[i] == '/') name[i] = '\\';
        // docs/a.txt ends with file_part 5, which leaves a.txt as the temporary file.
        if (name[i] == '\\') file_part = i + 1;
    }
    if (SendCommand(EngineOutput, ENGINE_OUTPUT_BYTES, "%s %s %s %s", SwitchSet.TempExtractCommand,
                    CurrentArchive, WorkDir, name) != 0 ||
        CommandCancelled)
        return 0;
    char file[PATH_BYTES];
    CopyText(file, sizeof file, FoldLower(name + file_part));
    // Remembered before the length check below, so the extracted file is on record even when its
    // path is refused.
    RememberTempFile(file);
    char path[PATH_BYTES];
    if (!FormatText(path, sizeof path, "%s%s", WorkDir, file)) {
        FormatText(name, sizeof name, MSG_PATH_TOO_LONG, path);
        ShowMessage(MainWindow, name, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (launch)
        StartAssociated(path, has_dot);
    else
        StartViewer(path);
    CopyText(NoticePath, NOTICE_PATH_BYTES, WorkDir);
    DirectoryOf(NoticePath);
    BroadcastDirChange();
    return 0;
}

static LRESULT RunFreeCommandDialog(HWND wnd) {
    FARPROC instance = MakeProcInstance(reinterpret_cast<FARPROC>(EXECPROC), AppInstance);
    if (instance == nullptr) return 0;
    // Modal: the call returns once the dialog is closed, and only then may the instance be freed.
    DialogBox(AppInstance, "exec", wnd, instance);
    FreeProcInstance(instance);
    return 0;
}

LRESULT RunProgramCommand(HWND wnd, UINT id) {
    switch (id) {
        case 622:
            return OpenCaretEntry(false);
        case 624:
            return OpenCaretEntry(true);
        case 510:
            return RunFreeCommandDialog(wnd);
    }
    return DefWindowProc(wnd, WM_COMMAND, id, 0);  // no command of this group
}
