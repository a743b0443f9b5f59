// What the KERNEL files share among themselves and with main(): platform
// directories, the platform's own settings, the drive table, path helpers and
// the ini-file model. Host paths are UTF-8; DOS paths are code page 932.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace win16::kernel {

// ---- code page 932 bytes -----------------------------------------------------
// Lead byte of a double-byte character: 0x81-0x9F, 0xE0-0xFC.
inline bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
// ASCII letters fold; every other byte compares as it is. Safe on UTF-8, whose
// multi-byte sequences hold no ASCII bytes.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
char AsciiUpper(char c);

// ---- platform directories (host paths) ---------------------------------------
std::string HomeDirectory();         // $HOME, else the password database
std::string WindowsDirectoryHost();  // $XDG_CONFIG_HOME/zorvi, default ~/.config/zorvi
bool EnsureWindowsDirectory();       // creates it (and missing parents) with mode 0700
std::string ExecutablePath();        // /proc/self/exe
std::string ExecutableDirectory();
// Makes dir (and missing parents) with the given mode; true when it is a
// directory afterwards.
bool MakeDirectories(const std::string& dir, unsigned mode);

// ---- ini files --------------------------------------------------------------
// Cap on how much of a profile file is read; a larger file is read up to the
// cap and never rewritten (a rewrite would lose the rest).
constexpr size_t PROFILE_MAX_BYTES = 1 << 20;
// Longer lines are not understood (and kept as they are on rewrite).
constexpr size_t PROFILE_MAX_LINE = 4096;

// A profile file as its lines, so that a rewrite keeps every line it does not
// change byte for byte, comments and lines it cannot read included.
struct IniDocument {
    std::vector<std::string> lines;  // without their '\n' (a '\r' before it stays)
    bool crlf = false;               // new lines end in CR LF, as the file's first line does
    bool final_line_end = true;      // whether the last line had its '\n'
};
IniDocument ParseIni(std::string_view bytes);
std::string SerializeIni(const IniDocument& doc);
bool IniFindValue(const IniDocument& doc, std::string_view section, std::string_view key, std::string& value);
std::vector<std::string> IniListKeys(const IniDocument& doc, std::string_view section);
std::vector<std::string> IniListSections(const IniDocument& doc);
// Edits return false when the text cannot be stored as one ini line.
bool IniSetValue(IniDocument& doc, std::string_view section, std::string_view key, std::string_view value);
void IniDeleteKey(IniDocument& doc, std::string_view section, std::string_view key);
void IniDeleteSection(IniDocument& doc, std::string_view section);

// Reads a profile file at a host path: at most PROFILE_MAX_BYTES of a regular
// file; anything else reads as empty. *complete tells whether all was read.
IniDocument ReadIniFile(const std::string& host_path, bool* complete = nullptr);
// Replaces the file by a temporary file in the same directory and a rename.
bool WriteIniFileAtomically(const std::string& host_path, const IniDocument& doc);

// The platform's own settings, <windows dir>/win16.ini, UTF-8 text.
std::string PlatformIniPath();
bool ReadPlatformSetting(std::string_view section, std::string_view key, std::string& value);
std::vector<std::pair<std::string, std::string>> ReadPlatformSection(std::string_view section);

// ---- drives and paths ---------------------------------------------------------
struct Drive {
    char letter;            // 'A'..'Z'
    std::string root;       // absolute host directory, no trailing '/' except "/"
    std::string real_root;  // root with links resolved (empty when it does not exist)
};
// The drive table: C: = home and Z: = / unless win16.ini [Drives] says
// otherwise. Re-read when the home, the config directory or win16.ini change.
std::vector<Drive> DriveTable();
bool DriveRoot(char letter, std::string& root);

// Absolute DOS path ("C:\A\B", '\' separators, "." and ".." resolved) of a
// relative or absolute one. False when the drive is unknown, the current
// directory has no DOS form or the result reaches DOS_PATH_MAX.
bool ResolveDosPath(std::string_view path, std::string& full);
// Components of a full DOS path after "X:\", split at '\' outside double-byte
// characters.
std::vector<std::string> SplitDosComponents(std::string_view path_after_root);
// Index of the last '\' or '/' that is not a trail byte, or npos.
size_t LastDosSeparator(std::string_view path);

// Name of an entry of a host directory that equals name ignoring case; an
// exact match wins, otherwise the first in byte order. False when none.
bool FindEntryIgnoringCase(const std::string& dir, const std::string& name, std::string& found);
// ---- short names: the DOS names of host directory entries (short_names.cpp) ----
// A valid DOS 8.3 name (code page 932; letters of either case).
bool IsShortName(std::string_view cp932);
// The DOS name of an entry of a host directory: its own name when that is a
// valid 8.3 name (and no other entry has it in another letter case), else its
// alias "BASE~N.EXT". A name that is not there has its own name as DOS name
// when it is valid. False when there is none.
bool DosNameOfEntry(const std::string& dir, const std::string& host_name, std::string& dos_name);
// The host name that a DOS name (code page 932) stands for in a host
// directory: the same name, else a host name equal to it ignoring case (the
// first in byte order), else the entry whose alias it is (ignoring case).
bool EntryOfDosName(const std::string& dir, const std::string& dos_name, std::string& host_name);
struct DosEntry {
    std::string host;  // UTF-8, as on disk
    std::string dos;   // code page 932
};
// Every entry of a host directory but "." and "..", in byte order of the host names.
std::vector<DosEntry> DosEntries(const std::string& dir);
// Forgets the aliases this process has handed out (tests: a new run).
void ForgetShortNames();

// DOS attribute bits of a host file: FA_DIREC for a directory, else FA_ARCH;
// FA_RDONLY when the owner may not write; FA_HIDDEN when its name starts with
// a dot, the host's hidden files.
unsigned DosAttributesOf(const std::string& host_path, const struct stat& st);

// Lexically normalised absolute host path ('.' and '..' and repeated '/'
// removed); relative paths are taken from the current directory.
std::string NormaliseHostPath(const std::string& path);
// Parent directory of an absolute host path ("/" for "/x").
std::string HostParent(const std::string& path);

// ---- the host command line ----------------------------------------------------
// The longest DOS form of a path argument that the program's buffers take.
constexpr size_t ARGUMENT_PATH_MAX = 79;
// Builds the program's command line from the host's argv (without argv[0]):
// host paths become their shortest DOS form, other words code page 932.
// False with a message for the user (UTF-8) when an argument is refused.
bool BuildDosCommandLine(const std::vector<std::string>& args, std::string& cmdline,
                         std::string& refusal_utf8);

// ---- process-wide settings -------------------------------------------------------
bool NoOpenFileErrorBox();  // SetErrorMode(SEM_NOOPENFILEERRORBOX) in force

}  // namespace win16::kernel
