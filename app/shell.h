// The application shell's shared state and entry points: start-up and
// shutdown, the main window, the settings file and the path, name and notice
// helpers that every other part of the program uses.
#pragma once

#include "win16.h"

// ---- sizes of the shared buffers ---------------------------------------------
constexpr int PATH_BYTES = 80;   // a full DOS path, at most 79 characters
constexpr int LINE_BYTES = 240;  // command lines, listing lines, messages
constexpr int ENGINE_OUTPUT_BYTES = 1000;
constexpr int NOTICE_PATH_BYTES = 200;
constexpr int NOTICE_TEXT_MAX = 129;  // longest text a notice carries
constexpr int NOTICE_BLOCK_BYTES = 201;
constexpr int FOLD_BYTES = 130;  // the case-fold buffer
// Every file one temporary extraction puts into the work directory is
// recorded: a drag extracts up to 510 entries, and a path is the work
// directory followed by a name as long as a command line can carry.
constexpr int TEMP_FILE_SLOTS = 510;
constexpr int TEMP_PATH_BYTES = PATH_BYTES + LINE_BYTES;
constexpr int COMMAND_LINE_BYTES = 80;
constexpr int COMMAND_LINE_TOKENS = 10;
constexpr int PARSE_COPY_BYTES = 80;  // ParseIntList works on at most 79 characters
constexpr int VIEWER_BYTES = 80;

extern const char PLACEHOLDER_ARCHIVE[];  // "Zorvi": no archive open
extern const char APP_TITLE[];            // "Zorvi": every message box's title
extern const char SETTINGS_FILE[];        // "zorvi.ini"
extern const char SETTINGS_SECTION[];     // "Zorvi"

// ---- the settings, read once at start-up --------------------------------------
// Each value is named after its key in the settings file. Sort is SortMode and
// Display is DisplayMask (listing/listing.h); EXTdir is ExtractDirList
// (ops/ops.h); TMPdir is WorkDir and View is ViewerProgram (below).
struct SettingsValues {
    short Minimize, DropUnpk, PackMove, FullPath, SizeSave, Lha_BG, DirPack, ExtDirReq;
    short Attrpack, Move_MSG, Response, OldDate, UseDLL, UseLH6, Graph, F_Upper;
    DWORD List_size;
};
extern SettingsValues Settings;
extern LOGFONT ListFont;
extern LOGFONT StatusFont;
extern char ViewerProgram[VIEWER_BYTES];
extern UINT ZORVI_MESSAGE;      // registered "ZORVI_MESSAGE"
extern UINT FileNameOkMessage;  // registered "commdlg_FileNameOK"

// ---- windows ------------------------------------------------------------------
struct WindowSizeValues {
    short cx, cy;  // outer size of the main window
};
extern HINSTANCE AppInstance;
extern HWND MainWindow;
extern HWND ArchiveList;  // control 60
extern HWND SortBuffer;   // control 61, hidden, LBS_SORT
extern WindowSizeValues WindowSize;
extern int StatusHeight;
extern HMENU CommandMenu;
extern HMENU SystemMenu;
extern LONG ArchiveListProc;  // the list's own procedure before subclassing
extern FARPROC ArchiveListSubclass;
extern HFONT ListFontHandle;
extern HACCEL Accelerators;
extern short BadDestination;

constexpr int ARCHIVE_LIST_ID = 60;
constexpr int SORT_BUFFER_ID = 61;

// ---- shared text buffers --------------------------------------------------------
extern char CurrentArchive[PATH_BYTES];
extern char WorkDir[PATH_BYTES];
extern char ScratchLine[LINE_BYTES];
extern char EngineOutput[ENGINE_OUTPUT_BYTES];

// ---- notices and temporary files ----------------------------------------------------
extern char NoticePath[NOTICE_PATH_BYTES];
extern HGLOBAL NoticeBlock;
extern char TempFileList[TEMP_FILE_SLOTS][TEMP_PATH_BYTES];
extern int TempFileCount;

// ---- path and name helpers ------------------------------------------------------
int LastBackslash(const char* text);
int LastSlash(const char* text);
int EnsureTrailingBackslash(char* text, int size);
void DirectoryOf(char* path);
const char* FoldLower(const char* text);
const char* FoldUpper(const char* text);
void RememberTempFile(const char* name);
void DeleteTempFiles();
void BroadcastDirChange();
void ReportNoMemory();
// MessageBox titled "Zorvi" owned by owner.
int ShowMessage(HWND owner, const char* text, UINT flags);

// ---- settings ----------------------------------------------------------------
int ReadIntSetting(const char* key, int deflt);
int ReadStringSetting(const char* key, char* buffer, int size);
void WriteIntSetting(const char* key, int value);
void WriteStringSetting(const char* key, const char* text);
void ParseIntList(const char* text, int count, short* values);
void LoadSettings(int phase);

// ---- start-up, main window and shutdown -----------------------------------------
int HandleCommandLine(const char* text);
void RunShutdown(int destroying);
void UpdateTitle(int keep_destination);
void UpdateDropCheck();
void PrepareMenus();
LRESULT CALLBACK WNDPROC(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
void InstallDumpHook();
