// Archive operations: destinations, extraction, deletion and renaming, opening
// and adding (also by drop), self-extractors, viewing, launching and free
// commands. The main window hands each command id to one entry point here.
#pragma once

#include "win16.h"

#include "app/shell.h"

constexpr int DIR_LIST_BYTES = LINE_BYTES;  // the normalised extraction directories
constexpr int DEST_TITLE_BYTES = 30;
constexpr BYTE DEST_ACCEPTED = 0;
constexpr BYTE DEST_BROWSE = 1;
constexpr BYTE DEST_CANCELLED = 0xFF;
constexpr int DESTINATION_BYTES = 100;     // the destination buffers of the extractions
constexpr int EXTRACTED_DIRS_BYTES = 120;  // the directories one extraction went into
constexpr int EXTRACTED_DIRS_LIMIT = 118;

extern char ExtractDirList[DIR_LIST_BYTES];
extern short ExtractDirCount;
extern char LastDestination[PATH_BYTES];
extern char DestinationTitle[DEST_TITLE_BYTES];
extern char ChosenDestination[PATH_BYTES];
extern BYTE DestinationOutcome;
extern char ExtractedDirs[EXTRACTED_DIRS_BYTES];
extern char LastExtractedDir[PATH_BYTES];

int NormaliseDir(char* dir, HWND owner);
int NormaliseDirList(char* list, HWND owner);
// True when dir is an existing directory; otherwise the missing-directory
// warning has been shown. A destination chosen earlier (at start-up, in
// the settings) is checked again right before an extraction, so that one
// removed since is not silently made anew.
bool DestinationExists(const char* dir, HWND owner);
bool ResolveDestination(HWND owner, char* dest, int size, const char* archive);
bool ChooseDestination(HWND owner, char* dest, int size, const char* archive);
BOOL CALLBACK EXSELPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
bool PickDirectory(HWND owner, char* dest, int size, const char* archive);
UINT CALLBACK OPENSUB(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The selected rows' entries: 110/605 extract into dest, 130 deletes, 140
// renames. 0 when the rows were processed, 1 when the response file could
// not be created (then nothing was sent).
int ActOnEntries(UINT id, int count, const int* rows, const char* dest);
// A row's text, in place, becomes the name its first word and directory
// tail give (the name field holds only 12 characters of a file name).
void EntryNameOfRow(char* row);
// The entry of row index of ArchiveList: its full stored path as the listing
// read it, else the name its text gives. False when the row cannot be read
// or its name does not fit size bytes.
bool EntryNameOfListRow(int index, char* name, int size);

// The main window's entry points, one per group of commands; each returns the
// WM_COMMAND result (0).
// 110, 605, 130, 140, 120, 601: extract, delete, rename, extract all.
LRESULT RunEntryCommand(HWND wnd, UINT id);
// 200, 210, 220, 230: open, add, make SFX, make WinSFX.
LRESULT RunArchiveCommand(HWND wnd, UINT id);
// WM_DROPFILES on the main window (a drop on the list reaches it too).
LRESULT OnDropFiles(HWND wnd, HDROP drop);
// 622, 624, 510: view, launch, the free-command dialog.
LRESULT RunProgramCommand(HWND wnd, UINT id);

// ---- opening, adding and dropping ----------------------------------------------
constexpr int OPEN_MODE = 0;
constexpr int ADD_MODE = 1;
// Set while a drop asks for an archive: the open dialog then offers the name
// proposed in ScratchLine at the top of its file list.
extern short ProposeArchiveName;
int ChooseArchiveFile(int mode);
UINT CALLBACK ADDOPEN(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
bool EnsureArchive();
// The archive at path (upper-cased) becomes the one shown: the temporary
// files of the old one go and the title follows. False, with a message,
// when the path does not fit.
bool ShowArchive(const char* path, int keep_destination);
// Announces the directory of changed and, when files were moved, that of
// source_path too.
void AnnounceChange(const char* changed, bool moved, const char* source_path);
void AddChosenFiles();
// Formats a command line into ScratchLine and sends it with the report flag
// on. A line that does not fit is refused with the too-long message
// (result 99), never sent cut.
int SendCommand(char* output, DWORD size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// True when the last SendCommand sent nothing because the move question was
// answered Cancel.
extern bool CommandCancelled;

// ---- viewing and launching --------------------------------------------------------
int ReportLaunchError(HWND owner, UINT code, const char* text);
BOOL CALLBACK EXECPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
