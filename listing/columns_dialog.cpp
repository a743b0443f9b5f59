// The column dialog "item": check box 301 + n shows column bit n. The dialog
// works on DialogMask and hands it to DisplayMask only on OK, with the
// all-columns bit cleared so that the chosen columns take effect.
#include "app/shell.h"
#include "listing/listing.h"

constexpr int FIRST_COLUMN_BOX = 301;
constexpr int COLUMN_BOXES = 8;

static void CheckColumnBoxes(HWND dlg) {
    for (int n = 0; n < COLUMN_BOXES; n++) CheckDlgButton(dlg, FIRST_COLUMN_BOX + n, (DisplayMask >> n) & 1);
    DialogMask = DisplayMask;
}

static void AcceptColumns(HWND dlg) {
    DisplayMask = DialogMask & ~SHOW_ALL_COLUMNS;
    ListArchive(CurrentArchive);
    EndDialog(dlg, 0);
}

BOOL CALLBACK ITEMPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG:
            CheckColumnBoxes(dlg);
            return TRUE;
        case WM_CLOSE:
            EndDialog(dlg, 0);
            return TRUE;
        case WM_COMMAND: {
            int id = static_cast<int>(wp);
            // The boxes check themselves; the copy follows each click.
            if (id >= FIRST_COLUMN_BOX && id < FIRST_COLUMN_BOX + COLUMN_BOXES)
                DialogMask ^= static_cast<WORD>(1u << (id - FIRST_COLUMN_BOX));
            else if (id == IDOK)
                AcceptColumns(dlg);
            else if (id == IDCANCEL)
                EndDialog(dlg, 0);
            return TRUE;
        }
    }
    return FALSE;
}
