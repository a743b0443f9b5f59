// WM_COMMAND: each id to the function that carries it out.
#include "app/commands.h"
#include "app/shell.h"
#include "app/text.h"
#include "dialogs/dialogs.h"
#include "listing/listing.h"
#include "ops/ops.h"

static LRESULT ToggleAllColumns() {
    DisplayMask ^= SHOW_ALL_COLUMNS;
    ListArchive(CurrentArchive);
    return 0;
}

static LRESULT ChooseSortMode(short mode) {
    SortMode = mode;
    ListArchive(CurrentArchive);
    return 0;
}

static LRESULT CloseArchive() {
    CopyText(CurrentArchive, PATH_BYTES, PLACEHOLDER_ARCHIVE);
    ListArchive(CurrentArchive);
    return 0;
}

// The "&SORT" popup: fourth item of the third popup of the menu bar, at
// (40, 10) of the list.
static LRESULT ShowSortMenu(HWND wnd) {
    POINT p = {40, 10};
    ClientToScreen(ArchiveList, &p);
    HMENU sort = GetSubMenu(GetSubMenu(GetMenu(wnd), 2), 3);
    TrackPopupMenu(sort, TPM_LEFTALIGN | TPM_LEFTBUTTON, p.x, p.y, 0, wnd, nullptr);
    return 0;
}

static LRESULT OpenDialog(const char* name, DLGPROCPTR proc) {
    RunModalDialog(name, proc);
    return 0;
}

// The column dialog opens on its procedure directly, without an instance.
static LRESULT OpenColumnDialog(HWND wnd) {
    if (DialogBox(AppInstance, "item", wnd, reinterpret_cast<FARPROC>(ITEMPROC)) == -1)
        ReportDialogFailure(wnd, "item");
    return 0;
}

static LRESULT OnListNotify(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (HIWORD(lp) == LBN_DBLCLK) return DispatchCommand(wnd, msg, CMD_VIEW, 0);
    return DefWindowProc(wnd, msg, wp, lp);
}

LRESULT DispatchCommand(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (static_cast<UINT>(wp)) {
        case CMD_LIST_NOTIFY:
            return OnListNotify(wnd, msg, wp, lp);
        case CMD_NEW:
            return CloseArchive();
        case CMD_ALL_COLUMNS:
            return ToggleAllColumns();
        case CMD_SORT_NAME:
        case CMD_SORT_NAME + 1:
        case CMD_SORT_NAME + 2:
        case CMD_SORT_NAME + 3:
        case CMD_SORT_DIR:
            return ChooseSortMode(static_cast<short>(wp - CMD_SORT_NAME + 1));
        case CMD_SORT_NONE:
            return ChooseSortMode(0);
        case CMD_SORT_MENU:
            return ShowSortMenu(wnd);
        case CMD_OPTIONS:
            return OpenDialog("option", OPTIONPROC);
        case CMD_LHA_OPTIONS:
            return OpenDialog("lhaoption", LHAOPTPROC);
        case CMD_ABOUT:
            return OpenDialog("about", ABOUTPROC);
        case CMD_EXTRACT:
        case CMD_KEY_EXTRACT:
        case CMD_DELETE:
        case CMD_RENAME:
        case CMD_EXTRACT_ALL:
        case CMD_KEY_EXTRACT_ALL:
            return RunEntryCommand(wnd, static_cast<UINT>(wp));
        case CMD_OPEN:
        case CMD_ADD:
        case CMD_MAKE_SFX:
        case CMD_MAKE_WINSFX:
            return RunArchiveCommand(wnd, static_cast<UINT>(wp));
        case CMD_VIEW:
        case CMD_EXEC:
        case CMD_PARAMETER:
            return RunProgramCommand(wnd, static_cast<UINT>(wp));
        case CMD_COLUMN_DIALOG:
            return OpenColumnDialog(wnd);
        case CMD_FONT:
            return ChooseListFont(wnd);
    }
    return DefWindowProc(wnd, msg, wp, lp);
}
