// The loud answer of a command that is not built yet.
#include "app/messages.h"
#include "app/text.h"
#include "ops/ops.h"

LRESULT ReportNotBuilt(HWND wnd, UINT id) {
    char text[LINE_BYTES];
    FormatText(text, sizeof text, MSG_NOT_BUILT, id);
    ShowMessage(wnd, text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}
