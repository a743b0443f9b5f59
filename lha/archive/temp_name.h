// Temporary files of the engine: a file being written that gets its real name
// only once it is complete. Where the file system allows, it has no name at
// all until then (O_TMPFILE), so a killed process leaves nothing behind.
// Elsewhere it is "~lhaXXXXXX.tmp", locked (flock) for as long as its maker
// lives, so a later run can tell a stale one and remove it.
#pragma once

#include <string>
#include <sys/types.h>

namespace lha {

class TempFile {
public:
    TempFile() = default;
    ~TempFile() { Discard(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Creates the file in dir_fd (which must stay open while this lives),
    // read-write, with mode (less the umask). False on failure (errno set).
    bool Create(int dir_fd, mode_t mode);
    int fd() const { return fd_; }
    // Gives the complete file the name `name` in its directory, replacing
    // what is there (never following a link at that name). The descriptor
    // stays open. False on failure; the file is then still temporary.
    bool Publish(const std::string& name);
    // The same, but fails (errno EEXIST) when the name is taken.
    bool PublishNew(const std::string& name);
    // The same as Publish into another directory of the same file system.
    bool PublishAt(int to_dir, const std::string& name);
    // Closes the descriptor (after Publish: the file stays). False when the
    // close reports an error.
    bool Close();
    // Removes the file when it was not published, and closes it.
    void Discard();

private:
    bool NameIt();  // gives an unnamed file a temporary name (locked)
    int dir_fd_ = -1;
    int fd_ = -1;
    std::string name_;  // its temporary name, when it has one
    bool published_ = false;
};

// Creates "~lhaXXXXXX.tmp" (X random) in dir_fd with mode, locked for this
// process; returns the descriptor and the chosen name, or -1.
int CreateTempFile(int dir_fd, mode_t mode, std::string* name);

// Removes the stale temporary files in dir_fd: "~lhaXXXXXX.tmp" regular files
// that no living process holds locked (their maker was killed). Returns
// whether the directory was empty (but for those).
bool ReapStaleTemps(int dir_fd);

// The process's file-creation mask (read once).
mode_t ProcessUmask();

}  // namespace lha
