// Validation of directories: each becomes a full path ending in a backslash,
// and one that does not exist is reported.
#include <cstring>

#include "app/messages.h"
#include "app/text.h"
#include "dosfile.h"
#include "ops/ops.h"

// The text NormaliseDir starts from when the buffer is empty.
static const char* DefaultDirectory(char* cwd, int size) {
    const char* env = DosGetEnv("TEMP");
    if (env == nullptr) env = DosGetEnv("TMP");
    if (env != nullptr) return env;
    if (DosGetCwd(cwd, size) == nullptr) cwd[0] = '\0';
    return cwd;
}

static void WarnMissingDirectory(const char* full, HWND owner) {
    char text[LINE_BYTES + 40];
    FormatText(text, sizeof text, MSG_NO_DIRECTORY, full);
    ShowMessage(owner, text, MB_OK | MB_ICONEXCLAMATION);
}

static void WarnTooLong(const char* given, HWND owner) {
    char text[LINE_BYTES + 60];
    FormatText(text, sizeof text, MSG_PATH_TOO_LONG, given);
    ShowMessage(owner, text, MB_OK | MB_ICONEXCLAMATION);
}

bool DestinationExists(const char* dir, HWND owner) {
    unsigned attr = 0;
    if (DosGetFileAttr(dir, &attr) == 0 && (attr & FA_DIREC) != 0) return true;
    WarnMissingDirectory(dir, owner);
    return false;
}

int NormaliseDir(char* dir, HWND owner) {
    char given[LINE_BYTES];
    CopyText(given, sizeof given, dir);
    char cwd[PATH_BYTES];
    const char* source = given[0] != '\0' ? given : DefaultDirectory(cwd, sizeof cwd);

    // The full path must keep room for its trailing backslash in 80 bytes; a
    // longer one is refused rather than cut into the name of another place.
    char full[PATH_BYTES];
    bool fits = DosFullPath(full, source, PATH_BYTES) != nullptr;
    if (fits) {
        int len = static_cast<int>(strlen(full));
        fits = LastBackslash(full) == len - 1 || len + 1 < PATH_BYTES;
    }
    if (!fits) {
        WarnTooLong(source, owner);
        return -1;
    }

    unsigned attr = 0;
    bool exists = DosGetFileAttr(full, &attr) == 0 && (attr & FA_DIREC) != 0;
    if (!exists) WarnMissingDirectory(full, owner);

    EnsureTrailingBackslash(full, sizeof full);
    CopyText(dir, PATH_BYTES, full);
    if (!exists) return -1;

    int given_len = static_cast<int>(strlen(given));
    EnsureTrailingBackslash(given, sizeof given);
    if (given_len < 3 || strcmp(given, dir) != 0) return 1;
    return 0;
}

int NormaliseDirList(char* list, HWND owner) {
    char copy[DIR_LIST_BYTES];
    CopyText(copy, sizeof copy, list);
    list[0] = '\0';
    int result = 0;
    int n = 0;
    bool too_long = false;

    char* rest = copy;
    for (;;) {
        rest += strspn(rest, " ;");
        if (*rest == '\0') break;
        size_t len = strcspn(rest, " ;");
        char word[DIR_LIST_BYTES];
        CopyTextN(word, sizeof word, rest, static_cast<int>(len));
        rest += len;

        result |= NormaliseDir(word, owner);
        if (result >= 0) {
            size_t kept = strlen(list);
            bool fits =
                (n == 0 || AppendText(list, DIR_LIST_BYTES, " ")) && AppendText(list, DIR_LIST_BYTES, word);
            if (!fits) {
                list[kept] = '\0';  // never keep a cut directory name
                too_long = true;
                result = -1;
            }
        }
        n++;
    }
    if (too_long) ShowMessage(owner, MSG_DIR_LIST_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);

    if (n == 0) {
        // A text of separators alone counts as empty: the default directory.
        copy[0] = '\0';
        result = NormaliseDir(copy, owner);
        if (result >= 0) CopyText(list, DIR_LIST_BYTES, copy);
    }
    if (result >= 0) ExtractDirCount = static_cast<short>(n >= 2 ? n : 0);
    return result;
}
