// The free-command dialog "exec": each Run sends the typed engine command
// line as it stands and lists the archive again; the dialog stays open.
#include "app/text.h"
#include "dosfile.h"
#include "engine/engine.h"
#include "listing/listing.h"
#include "ops/ops.h"

constexpr int FREE_COMMAND_EDIT = 100;
constexpr int FREE_COMMAND_LIMIT = 79;  // leaves room for the work-directory switch

static BOOL OnInit(HWND dlg) {
    char cwd[LINE_BYTES];
    if (DosGetCwd(cwd, sizeof cwd) != nullptr) SetWindowText(dlg, cwd);
    NoConfirmMove = 1;  // commands typed here are never asked about moving
    return TRUE;
}

static void RunTypedCommand(HWND dlg) {
    char line[LINE_BYTES];
    GetDlgItemText(dlg, FREE_COMMAND_EDIT, line, FREE_COMMAND_LIMIT);
    if (line[0] == '\0') return;
    RunEngineCommand(line, EngineOutput, ENGINE_OUTPUT_BYTES, 1);
    ListArchive(CurrentArchive);
}

BOOL CALLBACK EXECPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            return OnInit(dlg);
        case WM_COMMAND:
            if (wp == IDOK) RunTypedCommand(dlg);
            if (wp == IDCANCEL) {
                NoConfirmMove = 0;
                EndDialog(dlg, 1);
            }
            return TRUE;
    }
    return FALSE;
}
