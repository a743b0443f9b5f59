// The directory-change notice: ZORVI_MESSAGE posted to every top-level window
// with the changed directories, lower-cased, in the shared NoticeBlock.
#include <cstring>

#include "app/messages.h"
#include "app/shell.h"
#include "app/text.h"
#include "win16ext.h"

void BroadcastDirChange() {
    CopyText(NoticePath, NOTICE_PATH_BYTES, FoldLower(NoticePath));
    char* block = static_cast<char*>(GlobalLock(NoticeBlock));
    if (block == nullptr) return;  // the notice is simply lost
    CopyText(block, NOTICE_TEXT_MAX + 1, NoticePath);
    char trace[NOTICE_TEXT_MAX + 8];
    FormatText(trace, sizeof trace, "notice %s", block);  // the text as sent
    GlobalUnlock(NoticeBlock);
    TraceProgramEvent(trace);
    PostMessage(HWND_BROADCAST, ZORVI_MESSAGE, MainWindow, MAKELPARAM(NoticeBlock, 0));
}

int ShowMessage(HWND owner, const char* text, UINT flags) {
    return MessageBox(owner, text, APP_TITLE, flags);
}

void ReportNoMemory() {
    ShowMessage(MainWindow, MSG_NO_MEMORY, MB_OK | MB_ICONEXCLAMATION);
}
