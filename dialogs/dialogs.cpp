// Opening the program's modal dialogs, and the About box.
#include "app/messages.h"
#include "app/shell.h"
#include "app/text.h"
#include "dialogs/dialogs.h"

void ReportDialogFailure(HWND owner, const char* name) {
    char text[LINE_BYTES];
    FormatText(text, sizeof text, MSG_NO_DIALOG, name);
    ShowMessage(owner, text, MB_OK | MB_ICONEXCLAMATION);
}

void RunModalDialog(const char* name, DLGPROCPTR proc) {
    FARPROC instance = MakeProcInstance(reinterpret_cast<FARPROC>(proc), AppInstance);
    if (instance == nullptr) return;
    // The result is not used, except that a dialog which could not be made
    // (a missing template) is reported rather than passed over.
    if (DialogBox(AppInstance, name, MainWindow, instance) == -1) ReportDialogFailure(MainWindow, name);
    FreeProcInstance(instance);
}

constexpr int SAVE_BUTTON = 110;

BOOL SettingsDialogMessage(const SettingsDialog& d, HWND dlg, UINT msg, WPARAM wp) {
    switch (msg) {
        case WM_INITDIALOG:
            d.init(dlg);
            return TRUE;
        case WM_CLOSE:
            EndDialog(dlg, 1);
            return TRUE;
        case WM_COMMAND: {
            int id = static_cast<int>(wp);
            if (id == IDOK || id == SAVE_BUTTON) {
                d.apply(dlg, id == SAVE_BUTTON);
                return TRUE;
            }
            if (id == IDCANCEL) {
                EndDialog(dlg, 1);
                return TRUE;
            }
            return d.command(dlg, id) ? TRUE : FALSE;
        }
    }
    return FALSE;
}

// The About box shows the icon and the version from its template; OK, the
// close box and Escape end it.
BOOL CALLBACK ABOUTPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            if (wp == IDOK || wp == IDCANCEL) EndDialog(dlg, 1);
            return TRUE;
    }
    return FALSE;
}
