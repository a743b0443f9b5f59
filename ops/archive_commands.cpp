// The archive menu's commands: open, add, make SFX and make WinSFX.
#include "engine/engine.h"
#include "ops/ops.h"

static LRESULT AddFiles() {
    if (EnsureArchive() && ChooseArchiveFile(ADD_MODE) != 0) AddChosenFiles();
    return 0;
}

// Sent also while no archive is open: the engine then says what is wrong.
// Neither a notice nor a new listing follows.
static LRESULT MakeSelfExtractor(const char* format) {
    SendCommand(EngineOutput, ENGINE_OUTPUT_BYTES, format, SwitchSet.RecursiveSwitches, CurrentArchive);
    return 0;
}

LRESULT RunArchiveCommand(HWND wnd, UINT id) {
    switch (id) {
        case 200:
            ChooseArchiveFile(OPEN_MODE);
            return 0;
        case 210:
            return AddFiles();
        case 220:
            return MakeSelfExtractor("s %s %s");
        case 230:
            return MakeSelfExtractor("s %s -jw %s");
    }
    return DefWindowProc(wnd, WM_COMMAND, id, 0);  // no command of this group
}
