// The loud answer of a command that is not built yet.
#include "app/text.h"
#include "ops/ops.h"

LRESULT ReportNotBuilt(HWND wnd, UINT id) {
    char text[LINE_BYTES];
    FormatText(text, sizeof text, "コマンド %u はまだ使えません", id);
    ShowMessage(wnd, text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}
