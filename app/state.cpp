// The application shell's shared state (declared in shell.h).
#include "app/shell.h"

const char PLACEHOLDER_ARCHIVE[] = "Zorvi";
const char APP_TITLE[] = "Zorvi";
const char SETTINGS_FILE[] = "zorvi.ini";
const char SETTINGS_SECTION[] = "Zorvi";

SettingsValues Settings;
LOGFONT ListFont;
LOGFONT StatusFont;
char ViewerProgram[VIEWER_BYTES];
UINT ZORVI_MESSAGE;
UINT FileNameOkMessage;

HINSTANCE AppInstance;
HWND MainWindow;
HWND ArchiveList;
HWND SortBuffer;
WindowSizeValues WindowSize;
int StatusHeight;
HMENU CommandMenu;
HMENU SystemMenu;
LONG ArchiveListProc;
FARPROC ArchiveListSubclass;
HFONT ListFontHandle;
HACCEL Accelerators;
short BadDestination;

char CurrentArchive[PATH_BYTES];
char WorkDir[PATH_BYTES];
char ScratchLine[LINE_BYTES];
char EngineOutput[ENGINE_OUTPUT_BYTES];

char NoticePath[NOTICE_PATH_BYTES];
HGLOBAL NoticeBlock;
char TempFileList[TEMP_FILE_SLOTS][TEMP_PATH_BYTES];
int TempFileCount;
