// The open and add dialogs, the guarantee that an archive is open before
// anything is added, and adding the files chosen in the add dialog.
#include <cstring>

#include "app/messages.h"
#include "app/text.h"
#include "engine/engine.h"
#include "listing/listing.h"
#include "ops/ops.h"

// Runs the file dialog in its two modes and acts on the choice. In open mode the chosen path goes
// through ShowArchive, becomes CurrentArchive and is listed; in add mode the names stay in
// EngineOutput until AddChosenFiles splits them and passes them to the engine. EngineOutput must
// therefore stay untouched from the dialog until the last name is used. ScratchLine carries the
// proposed name into the dialog and, later, the last command sent.
constexpr int FILTER_BYTES = 100;
constexpr int ADD_OUTPUT_BYTES = 80;  // EngineOutput still holds the chosen names
constexpr int ADD_WORDS_MAX = 500;

short ProposeArchiveName;

// The filter texts keep "|" between their parts; the dialog wants NULs.
static void MakeFilter(char* filter, const char* text) {
    CopyText(filter, FILTER_BYTES, text);
    // The loop steps past each NUL it has written before testing again, so it stops only at the
    // end of the copied text.
    for (char* p = filter; *p != '\0'; p++) {
        if (*p == '|') *p = '\0';
    }
}

static void FillDialogSettings(OPENFILENAME& ofn, int mode, char* filter, FARPROC hook) {
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = 72;
    ofn.hwndOwner = MainWindow;
    MakeFilter(filter, mode == OPEN_MODE ? MSG_OPEN_FILTER : MSG_ADD_FILTER);
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    // The dialog takes its initial file name from this buffer, so earlier engine output is cleared
    // first.
    EngineOutput[0] = '\0';
    ofn.lpstrFile = EngineOutput;
    ofn.nMaxFile = ENGINE_OUTPUT_BYTES;
    // Set in both modes but called only in open mode, where OFN_ENABLEHOOK is among the flags.
    ofn.lpfnHook = reinterpret_cast<COMMDLGHOOKPROC>(hook);
    if (mode == OPEN_MODE) {
        ofn.Flags = OFN_CREATEPROMPT | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
        ofn.lpstrDefExt = "LZH";
    } else {
        ofn.lpstrTitle = MSG_ADD_TITLE;
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    }
}

bool ShowArchive(const char* path, int keep_destination) {
    char text[LINE_BYTES];
    // Checked before anything changes: a refused path leaves the current archive and its temporary
    // files as they were. A length equal to PATH_BYTES is refused too, since the terminator needs
    // a byte.
    if (strlen(path) >= PATH_BYTES) {
        FormatText(text, sizeof text, MSG_PATH_TOO_LONG, path);
        ShowMessage(MainWindow, text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    DeleteTempFiles();
    CopyText(NoticePath, NOTICE_PATH_BYTES, WorkDir);
    DirectoryOf(NoticePath);
    BroadcastDirChange();
    CopyText(CurrentArchive, PATH_BYTES, FoldUpper(path));
    UpdateTitle(keep_destination);
    return true;
}

int ChooseArchiveFile(int mode) {
    OPENFILENAME ofn;
    char filter[FILTER_BYTES];
    FARPROC hook = MakeProcInstance(reinterpret_cast<FARPROC>(ADDOPEN), AppInstance);
    FillDialogSettings(ofn, mode, filter, hook);
    int chosen = GetOpenFileName(&ofn) ? 1 : 0;
    if (chosen != 0 && mode == OPEN_MODE) {
        // A refused path counts as no choice, so EnsureArchive then returns false.
        if (ShowArchive(EngineOutput, 0))
            ListArchive(CurrentArchive);
        else
            chosen = 0;
    }
    FreeProcInstance(hook);
    return chosen;
}

UINT CALLBACK ADDOPEN(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG && ProposeArchiveName != 0)
        SendDlgItemMessage(dlg, lst1, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(ScratchLine));
    return 0;
}

bool EnsureArchive() {
    if (strcmp(CurrentArchive, PLACEHOLDER_ARCHIVE) != 0) return true;
    return ChooseArchiveFile(OPEN_MODE) != 0;
}

// EngineOutput split in place at spaces: one full path, or a directory
// followed by file names.
static int SplitChosenNames(char* words[]) {
    // strtok skips runs of spaces, so no word is empty. The words point into EngineOutput, where
    // NULs now end them, so it can be split only once.
    int n = 0;
    for (char* p = strtok(EngineOutput, " "); p != nullptr && n < ADD_WORDS_MAX; p = strtok(nullptr, " "))
        words[n++] = p;
    return n;
}

void AnnounceChange(const char* changed, bool moved, const char* source_path) {
    CopyText(NoticePath, NOTICE_PATH_BYTES, changed);
    DirectoryOf(NoticePath);
    if (moved) {
        char source[NOTICE_PATH_BYTES];
        CopyText(source, sizeof source, source_path);
        DirectoryOf(source);
        AppendText(NoticePath, NOTICE_PATH_BYTES, " ");
        AppendText(NoticePath, NOTICE_PATH_BYTES, source);
    }
    BroadcastDirChange();
}

void AddChosenFiles() {
    char output[ADD_OUTPUT_BYTES];
    bool response = Settings.Response != 0;
    if (response && OpenResponseFile() != 0) return;
    static char* words[ADD_WORDS_MAX];
    int n = SplitChosenNames(words);
    char source[PATH_BYTES] = "";
    if (n == 1) {
        CopyText(source, sizeof source, words[0]);
        if (response)
            fprintf(ResponseStream, "%s\n", words[0]);
        else
            SendCommand(output, sizeof output, "%s %s %s", SwitchSet.AddCommand, CurrentArchive, words[0]);
    } else if (n > 1) {
        char* dir = words[0];
        int len = static_cast<int>(strlen(dir));
        // With the backslash kept, the formats below would give C:\\A.TXT instead of C:\A.TXT.
        if (len > 0 && LastBackslash(dir) == len - 1) dir[len - 1] = '\0';  // C:\ becomes C:
        for (int i = 1; i < n; i++) {
            if (response)
                fprintf(ResponseStream, "%s\\%s\n", dir, words[i]);
            else
                SendCommand(output, sizeof output, "%s %s %s\\%s", SwitchSet.AddCommand, CurrentArchive, dir,
                            words[i]);
        }
        CopyText(source, sizeof source, dir);
        // Puts back the backslash cut above, so the path handed to AnnounceChange reads as a
        // directory, not as a file in its parent.
        EnsureTrailingBackslash(source, sizeof source);
    }
    if (response) {
        // Closed before the command is sent, so that buffered lines are in the file when the
        // engine reads it.
        fclose(ResponseStream);
        ResponseStream = nullptr;
        SendCommand(output, sizeof output, "%s %s @%s", SwitchSet.AddCommand, CurrentArchive, ResponsePath);
    }
    // With the files moved, their source directory changed too.
    AnnounceChange(CurrentArchive, ScratchLine[0] == 'm' || ScratchLine[0] == 'M', source);
    ListArchive(CurrentArchive);
}
