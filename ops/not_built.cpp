// The loud answer of a command that is not built yet, and the entry points
// that still give it. Each operation replaces its entry point when it is built.
#include "app/text.h"
#include "ops/ops.h"

LRESULT ReportNotBuilt(HWND wnd, UINT id) {
    char text[LINE_BYTES];
    FormatText(text, sizeof text, "コマンド %u はまだ使えません", id);
    ShowMessage(wnd, text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

LRESULT RunArchiveCommand(HWND wnd, UINT id) {
    return ReportNotBuilt(wnd, id);
}

LRESULT RunProgramCommand(HWND wnd, UINT id) {
    return ReportNotBuilt(wnd, id);
}

LRESULT OnDropFiles(HWND wnd, HDROP drop) {
    DragFinish(drop);
    return ReportNotBuilt(wnd, 0);
}
