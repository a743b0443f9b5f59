// What the dialog manager's files share: the record of each open dialog.
#pragma once

#include "win16.h"

namespace win16 {

struct DialogState {
    DLGPROCPTR proc = nullptr;
    HFONT font = 0;  // the template's font, made for this dialog (0: system font)
    int base_x = 8;  // dialog base units: average character width and height of the font
    int base_y = 16;
    int default_id = IDOK;  // the default push button (DM_GETDEFID)
    HWND last_focus = 0;    // the control that had the focus when the dialog was last deactivated
    bool modal = false;
    bool ended = false;
    int result = 0;
    HWND disabled_owner = 0;         // the owner this dialog disabled, to enable again
    bool focus_chosen_here = false;  // WM_INITDIALOG left the first focus to the dialog manager
};

// The record of a dialog made by the dialog manager; nullptr otherwise.
DialogState* FindDialogState(HWND dlg);

// The dialog a control sits in: `wnd` itself or its nearest ancestor that is a dialog.
HWND DialogOf(HWND wnd);

// Adds "set", "check", "push", "pick", "dblpick" to the headless script.
void RegisterDialogScriptCommands();

// Presses a push button, check box or radio button as a click would.
void ClickDialogButton(HWND button);

// Gives a dialog's control the focus; an edit control's whole text is
// selected, so typing replaces it (as after Tab, and when a dialog opens).
void FocusControl(HWND ctl);

}  // namespace win16
