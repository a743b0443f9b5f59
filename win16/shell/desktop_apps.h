// The desktop's file associations: the shared MIME database's globs, the
// default application of a type (xdg-mime), and the command line of a
// desktop entry.
#pragma once

#include <string>
#include <vector>

namespace win16::shell {

// The MIME type the globs of the shared MIME database give a file name
// ($XDG_DATA_HOME/mime/globs2, then each of $XDG_DATA_DIRS), or "".
std::string MimeTypeByName(const std::string& host_path);

// The type of a file: by its name, else by its contents (xdg-mime), or "".
std::string MimeTypeOf(const std::string& host_path);

// The desktop entry id (such as "org.example.Viewer.desktop") the desktop
// opens a type with, or "".
std::string DefaultApplication(const std::string& mime);

// The argv that opens host_path with the desktop entry id: its Exec line
// split as the desktop entry format says, field codes filled. Empty when
// the entry is not found or has no Exec.
std::vector<std::string> DesktopEntryCommand(const std::string& id, const std::string& host_path);

// True when argv0 names a program that can be run (a path, or a name found
// on PATH).
bool ProgramExists(const std::string& argv0);

}  // namespace win16::shell
