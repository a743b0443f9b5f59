// The engine-option dialog "lhaoption": the switches that shape engine
// command lines and the choice of engine. Copies are applied on OK or Save;
// Save also writes every key of the dialog. A click on an engine button
// first tries whether that library can be loaded.
#include "app/messages.h"
#include "app/shell.h"
#include "dialogs/dialogs.h"
#include "engine/engine.h"
#include "listing/listing.h"

short EngineProbed;

namespace {

constexpr int LHA_BUTTON = 70;
constexpr int UNLHA_BUTTON = 71;
constexpr int LH6_BOX = 72;
constexpr int GRAPH_BOX = 73;

struct EngineBox {
    int id;
    short SettingsValues::*value;
};
// In the order they are applied after DirPack.
const EngineBox ENGINE_BOXES[] = {
    {53, &SettingsValues::PackMove},     {54, &SettingsValues::Lha_BG},  {58, &SettingsValues::Response},
    {56, &SettingsValues::Attrpack},     {59, &SettingsValues::OldDate}, {LH6_BOX, &SettingsValues::UseLH6},
    {GRAPH_BOX, &SettingsValues::Graph},
};
constexpr int ENGINE_BOX_COUNT = sizeof ENGINE_BOXES / sizeof ENGINE_BOXES[0];
constexpr int DIRPACK_BOX = 52;
short Copies[ENGINE_BOX_COUNT];
short DirPackCopy;
short EngineChoice;

void EnableUnlhaBoxes(HWND dlg, bool on) {
    EnableWindow(GetDlgItem(dlg, LH6_BOX), on);
    EnableWindow(GetDlgItem(dlg, GRAPH_BOX), on);
}

void InitEngineOptions(HWND dlg) {
    DirPackCopy = Settings.DirPack;
    CheckDlgButton(dlg, DIRPACK_BOX, DirPackCopy != 0);
    for (int i = 0; i < ENGINE_BOX_COUNT; i++) {
        Copies[i] = Settings.*ENGINE_BOXES[i].value;
        CheckDlgButton(dlg, ENGINE_BOXES[i].id, Copies[i] != 0);
    }
    EngineChoice = Settings.UseDLL != 0 ? 1 : 0;
    CheckRadioButton(dlg, LHA_BUTTON, UNLHA_BUTTON, LHA_BUTTON + EngineChoice);
    EnableUnlhaBoxes(dlg, Settings.UseDLL != 0);
}

bool ToggleCopy(int id) {
    if (id == DIRPACK_BOX) {
        DirPackCopy = DirPackCopy == 0 ? 1 : 0;
        return true;
    }
    for (int i = 0; i < ENGINE_BOX_COUNT; i++) {
        if (ENGINE_BOXES[i].id != id) continue;
        Copies[i] = Copies[i] == 0 ? 1 : 0;
        return true;
    }
    return false;
}

// An engine button: the library must load before it is chosen; otherwise
// the mark goes back to the button chosen before.
void ChooseEngine(HWND dlg, int id) {
    EngineProbed = 1;
    if (ProbeEngine(id - LHA_BUTTON, dlg) == 0) {
        ShowMessage(dlg, MSG_DLL_NOT_FOUND, MB_OK | MB_ICONEXCLAMATION);
    } else {
        EngineChoice = static_cast<short>(id - LHA_BUTTON);
        EnableUnlhaBoxes(dlg, EngineChoice == 1);
    }
    CheckRadioButton(dlg, LHA_BUTTON, UNLHA_BUTTON, LHA_BUTTON + EngineChoice);
}

void SaveEngineOptions() {
    WriteIntSetting("DirPack", Settings.DirPack);
    WriteIntSetting("PackMove", Settings.PackMove);
    WriteIntSetting("Lha_BG", Settings.Lha_BG);
    WriteIntSetting("Attrpack", Settings.Attrpack);
    WriteIntSetting("Response", Settings.Response);
    WriteIntSetting("OldDate", Settings.OldDate);
    WriteIntSetting("UseDLL", Settings.UseDLL);
    WriteIntSetting("UseLH6", Settings.UseLH6);
    WriteIntSetting("Graph", Settings.Graph);
}

void ApplyEngineOptions(HWND dlg, bool save) {
    if (DirPackCopy != Settings.DirPack) {
        Settings.DirPack = DirPackCopy;
        ListArchive(CurrentArchive);
    }
    for (int i = 0; i < ENGINE_BOX_COUNT; i++) Settings.*ENGINE_BOXES[i].value = Copies[i];
    if (EngineChoice != (Settings.UseDLL != 0 ? 1 : 0) || (EngineLibrary == 0 && EngineProbed != 0)) {
        Settings.UseDLL = EngineChoice;
        BindEngine(EngineChoice, dlg);
        ListArchive(CurrentArchive);
    } else {
        EngineTable.SetBackGroundMode(Settings.Lha_BG);
    }
    BuildSwitches();
    if (save) SaveEngineOptions();
    UpdateTitle(1);
    EndDialog(dlg, 1);
}

bool EngineCommand(HWND dlg, int id) {
    if (id == LHA_BUTTON || id == UNLHA_BUTTON) {
        ChooseEngine(dlg, id);
        return true;
    }
    return ToggleCopy(id);
}

}  // namespace

BOOL CALLBACK LHAOPTPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    static const SettingsDialog dialog = {InitEngineOptions, ApplyEngineOptions, EngineCommand};
    return SettingsDialogMessage(dialog, dlg, msg, wp);
}
