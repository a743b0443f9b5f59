// The archive listing: reading the engine's listing text, turning entries
// into display rows with their sort keys, and drawing the rows.
#pragma once

#include "win16.h"

constexpr int NAME_LINE_BYTES = 100;  // stored path (at most 87) + 12 spaces
constexpr int STORED_PATH_MAX = 87;
constexpr int NAME_FIELD_WIDTH = 12;
constexpr int ROW_BYTES = 160;  // a display row, at most 159 characters
constexpr int HEADER_BYTES = 160;
constexpr int STATUS_BYTES = 160;
constexpr DWORD LIST_TAIL_BYTES = 33;  // reading this close to the end means the buffer was too small
constexpr WORD SHOW_ALL_COLUMNS = 0x8000;
// The listing counts its rows in 16 bits and 0xFFFF names no row: a listing
// shows at most this many rows and says so when the archive holds more.
constexpr int LIST_ROWS_MAX = 65535 - 1;

extern char NameLine[NAME_LINE_BYTES];
extern char HeaderLine[HEADER_BYTES];
extern char StatusLine[STATUS_BYTES];
extern WORD DisplayMask;
extern short SortMode;
extern HGLOBAL ListBuffer;
extern int RowPadTop;
extern short FocusRowRect[4];
extern WORD DialogMask;  // the column dialog's working copy of DisplayMask

constexpr int ROW_TOTALS = 0;
constexpr int ROW_ENTRY = 1;

// The full stored path of each row of the latest listing, as the engine
// listed it: a row's name field holds only 12 characters of the name, so
// entries are addressed by this path. Each row carries its path's number as
// its item data, which travels with the row through SortBuffer's ordering.
LPARAM RememberStoredPath(const char* path);  // the item data for a row; 0 when not kept
const char* StoredPathOf(LPARAM item_data);   // nullptr for a row without a path
void ForgetStoredPaths();

int ListArchive(const char* path);
void FormatRow(int mode, char* line);
void BuildHeader(char* out);
LRESULT DrawRow(const DRAWITEMSTRUCT* item);
void MeasureRowHeight();
LRESULT CALLBACK LISTBOX(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
// WM_LBTRACKPOINT of ArchiveList, which reaches the main window: where a drag
// of rows out of the list begins; it decides whether DefWindowProc follows.
LRESULT OnListTrackPoint(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
// The column dialog "item" (command 310).
BOOL CALLBACK ITEMPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Command 330: the font dialog; a chosen font is applied and the archive listed again.
LRESULT ChooseListFont(HWND wnd);
