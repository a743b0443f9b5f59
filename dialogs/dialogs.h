// The option dialogs and the About box, opened from the main window's
// commands 500, 505 and 580.
#pragma once

#include "win16.h"

BOOL CALLBACK OPTIONPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
BOOL CALLBACK LHAOPTPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
BOOL CALLBACK ABOUTPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// The part the option and engine-option dialogs share: WM_INITDIALOG fills
// the working copies, OK and Save (110) apply them (Save also writes the
// keys), Cancel and the close box end the dialog; any other command goes to
// `command`, which returns whether it handled it.
struct SettingsDialog {
    void (*init)(HWND dlg);
    void (*apply)(HWND dlg, bool save);
    bool (*command)(HWND dlg, int id);
};
BOOL SettingsDialogMessage(const SettingsDialog& d, HWND dlg, UINT msg, WPARAM wp);
// Set by every click on an engine button, for the rest of the run: OK then
// binds the engine even when the choice did not change but none is bound.
extern short EngineProbed;
// Opens a modal dialog through a procedure instance, as every dialog of the
// program is opened; nothing when no instance can be made. A dialog that
// cannot be made is reported with ReportDialogFailure.
void RunModalDialog(const char* name, DLGPROCPTR proc);
// "ダイアログ NAME がありません", owned by owner.
void ReportDialogFailure(HWND owner, const char* name);
