// The DOS file namespace and the C library's file services as the program
// and the engines see them: paths like C:\WORK\A.LZH, names in code page 932.
// A drive table maps letters to host directories (C: = home, Z: = / by
// default); every component is looked up ignoring letter case, an exact
// match winning, and host names that are not DOS 8.3 names are seen under
// short aliases ("my archive.lzh" is MYARCH~1.LZH). All functions take and
// return DOS paths unless their name says Host.
#pragma once

#include "win16.h"

#include <cstdio>
#include <string>

// Longest DOS path the platform hands out (the program's own buffers are
// smaller and it checks them itself).
constexpr int DOS_PATH_MAX = 260;

// ---- conversions at the platform's edges ----------------------------------
// Code page 932 <-> UTF-8. Characters that do not convert become stand_in
// ('?' unless given) and the result is false. A Unicode character whose code
// page 932 form would read back as another character (U+00A5 YEN SIGN as 0x5C
// '\') does not convert.
bool Cp932ToUtf8(const std::string& cp932, std::string& utf8);
bool Utf8ToCp932(const std::string& utf8, std::string& cp932, const char* stand_in = "?");

// DOS path -> existing or to-be-created host path (UTF-8). Components that
// exist are matched ignoring case, or as the short alias of a long name; the
// rest keep the caller's spelling. False when the drive is unknown or the
// path cannot be represented.
bool DosToHostPath(const char* dos, std::string& host);
// Host path -> shortest DOS path (code page 932), long names as their short
// aliases. False when no drive maps it, or a name that does not exist yet is
// not a valid 8.3 name.
bool HostToDosPath(const std::string& host, std::string& dos);

// ---- C library file services on DOS paths ---------------------------------
// Full path of a relative or absolute DOS path into buf (at most size-1
// characters): "." and ".." resolved, '/' written as '\', a trailing '\' and
// the caller's drive letter kept. Returns buf, or nullptr when it does not
// fit, the drive is unknown or the text is DOS_PATH_MAX or longer.
char* DosFullPath(char* buf, const char* path, int size);
// Current directory as a DOS path into buf; nullptr when it does not fit.
char* DosGetCwd(char* buf, int size);
int DosChDir(const char* path);  // 0 on success
// Environment value, converted to code page 932. TEMP and TMP naming an
// existing host path are given as its DOS path (other values as they are);
// when neither is set, both name a private per-user directory (mode 0700).
// nullptr when unset. The pointer stays valid until the next call for the
// same name.
const char* DosGetEnv(const char* name);
// 0 when the path exists (mode 0), is writable (2), readable (4) or both (6),
// else -1.
int DosAccess(const char* path, int mode);
// Attribute bits of a file or directory into *attr: FA_DIREC for a
// directory, FA_ARCH for a file, FA_RDONLY when the owner may not write,
// FA_HIDDEN when its host name starts with a dot. 0 on success.
int DosGetFileAttr(const char* path, unsigned* attr);
// FA_RDONLY clears the owner's write bit, its absence sets it; other bits
// have no host meaning and are ignored. 0 on success.
int DosSetFileAttr(const char* path, unsigned attr);
int DosRemove(const char* path);  // 0 on success; never removes a directory
// As DOS: fails (errno EEXIST) when the target exists, except when it is the
// source itself under another letter case, which renames to the new spelling.
int DosRename(const char* from, const char* to);
// Puts from in place of to in one step, replacing an existing file (never a
// directory); both must be on the same host file system. 0 on success.
int DosReplace(const char* from, const char* to);
int DosMkDir(const char* path);
int DosRmDir(const char* path);
// fopen on a DOS path. Files opened for writing ("w", "a") are created mode
// 0644 less the umask, and never through a symbolic link at that name. A "t"
// in the mode is DOS text mode: "\n" is written as CR LF and CR LF read as
// "\n"; without "t" the stream is binary. nullptr for a directory.
FILE* DosOpenFile(const char* path, const char* mode);

// Directory listing with DOS wildcards (*.*, ?), as _dos_findfirst: each
// entry under its DOS name (a short alias for a name that is not 8.3);
// letters match ignoring case; directories only when attr has FA_DIREC, and
// then "." and ".." too below a drive's root; dot files, which are hidden,
// only with FA_HIDDEN; entries in byte order of their DOS names.
// The listing's state is freed when DosFindNext reports the end (or by
// DosFindClose, which may always be called).
struct DosFindData {
    char name[256];  // code page 932
    unsigned attr;   // FA_*
    int64_t size;
    int64_t mtime;  // Unix seconds
    void* impl;
};
int DosFindFirst(const char* pattern, unsigned attr, DosFindData* fd);  // 0 = found
int DosFindNext(DosFindData* fd);
void DosFindClose(DosFindData* fd);
