// The option dialog "option": extraction and work directories and the
// general switches. The switches are worked on as copies and applied on OK
// or Save; Save also writes every key of the dialog.
#include "app/messages.h"
#include "app/shell.h"
#include "app/text.h"
#include "dialogs/dialogs.h"
#include "listing/listing.h"
#include "ops/ops.h"

namespace {

constexpr int EDIT_DIR_LIST = 50;
constexpr int EDIT_WORK_DIR = 51;
constexpr int DIR_TEXT_BYTES = 240;  // an edit's text is read up to 239 characters

// Each check box and the setting it edits, in the order they are applied.
struct OptionBox {
    int id;
    short SettingsValues::*value;
};
const OptionBox OPTION_BOXES[] = {
    {55, &SettingsValues::ExtDirReq}, {60, &SettingsValues::Minimize}, {61, &SettingsValues::DropUnpk},
    {62, &SettingsValues::FullPath},  {63, &SettingsValues::SizeSave}, {57, &SettingsValues::Move_MSG},
};
constexpr int OPTION_BOX_COUNT = sizeof OPTION_BOXES / sizeof OPTION_BOXES[0];
short Copies[OPTION_BOX_COUNT];

void InitOptions(HWND dlg) {
    SetDlgItemText(dlg, EDIT_DIR_LIST, ExtractDirList);
    SetDlgItemText(dlg, EDIT_WORK_DIR, WorkDir);
    for (int i = 0; i < OPTION_BOX_COUNT; i++) {
        Copies[i] = Settings.*OPTION_BOXES[i].value;
        CheckDlgButton(dlg, OPTION_BOXES[i].id, Copies[i] != 0);
    }
}

bool ToggleCopy(HWND, int id) {
    for (int i = 0; i < OPTION_BOX_COUNT; i++) {
        if (OPTION_BOXES[i].id != id) continue;
        Copies[i] = Copies[i] == 0 ? 1 : 0;
        return true;
    }
    return false;
}

// The edit's text, or false (with the message shown and the edit focused)
// when it holds more than the 239 characters a directory text may have.
bool ReadDirText(HWND dlg, int id, char* text, const char* too_long) {
    if (GetWindowTextLength(GetDlgItem(dlg, id)) >= DIR_TEXT_BYTES) {
        ShowMessage(dlg, too_long, MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dlg, id));
        return false;
    }
    GetDlgItemText(dlg, id, text, DIR_TEXT_BYTES);
    return true;
}

// A directory result other than 0 keeps the dialog open on that edit; 1
// shows the normalised text, which a second OK accepts.
bool Accepted(HWND dlg, int id, int result, const char* text) {
    if (result == 0) return true;
    if (result == 1) SetDlgItemText(dlg, id, text);
    SetFocus(GetDlgItem(dlg, id));
    return false;
}

void SaveOptions() {
    WriteStringSetting("EXTdir", ExtractDirList);
    WriteIntSetting("ExtDirReq", Settings.ExtDirReq);
    WriteStringSetting("TMPdir", WorkDir);
    WriteIntSetting("Minimize", Settings.Minimize);
    WriteIntSetting("DropUnpk", Settings.DropUnpk);
    WriteIntSetting("FullPath", Settings.FullPath);
    WriteIntSetting("SizeSave", Settings.SizeSave);
    WriteIntSetting("Move_MSG", Settings.Move_MSG);
    WriteIntSetting("Sort", SortMode);
    char text[LINE_BYTES];
    FormatText(text, sizeof text, "%4.4X", DisplayMask);
    WriteStringSetting("Display", text);
    WriteStringSetting("F_Face", ListFont.lfFaceName);
    FormatText(text, sizeof text, "%d,%d,%d,%d,%d", ListFont.lfHeight, ListFont.lfCharSet,
               ListFont.lfPitchAndFamily, ListFont.lfWeight, ListFont.lfItalic);
    WriteStringSetting("F_Size", text);
}

// OK and Save. The extraction directories take effect as soon as their edit
// passes, even when the work directory then fails.
void ApplyOptions(HWND dlg, bool save) {
    char text[DIR_TEXT_BYTES];
    if (!ReadDirText(dlg, EDIT_DIR_LIST, text, MSG_DIR_LIST_TOO_LONG)) return;
    int r = NormaliseDirList(text, dlg);
    if (!Accepted(dlg, EDIT_DIR_LIST, r, text)) return;
    CopyText(ExtractDirList, DIR_LIST_BYTES, text);

    char work[DIR_TEXT_BYTES];
    if (!ReadDirText(dlg, EDIT_WORK_DIR, work, MSG_WORK_DIR_TOO_LONG)) return;
    r = NormaliseDir(work, dlg);
    if (!Accepted(dlg, EDIT_WORK_DIR, r, work)) return;
    CopyText(WorkDir, PATH_BYTES, work);

    for (int i = 0; i < OPTION_BOX_COUNT; i++) Settings.*OPTION_BOXES[i].value = Copies[i];
    UpdateDropCheck();
    UpdateTitle(1);
    if (save) SaveOptions();
    EndDialog(dlg, 1);
}

}  // namespace

BOOL CALLBACK OPTIONPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    static const SettingsDialog dialog = {InitOptions, ApplyOptions, ToggleCopy};
    return SettingsDialogMessage(dialog, dlg, msg, wp);
}
