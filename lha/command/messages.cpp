#include "messages.h"

#include "../archive/stored_name.h"

#include <sys/stat.h>

namespace lha {

namespace {

std::string Shown(const std::string& name) {
    return PrintableName(name);
}

const char* Why(Status s) {
    switch (s) {
        case Status::Ok:
            return "ok";
        case Status::Io:
            return "read or write error";
        case Status::Truncated:
            return "the archive ends too early";
        case Status::BadHeader:
            return "damaged header";
        case Status::BadData:
            return "damaged data";
        case Status::Crc:
            return "CRC error";
        case Status::Unsupported:
            return "unknown method";
        case Status::NoMemory:
            return "not enough memory";
        case Status::Unsafe:
            return "unsafe name";
        case Status::Exists:
            return "already exists";
        case Status::Cancelled:
            return "cancelled";
        case Status::BadCommand:
            return "command not understood";
        case Status::NotFound:
            return "not found";
        case Status::NotAFile:
            return "not a regular file";
        case Status::NoSpace:
            return "the disk is full";
        case Status::ReadOnly:
            return "the file system is read-only";
        case Status::Denied:
            return "permission denied";
    }
    return "error";
}

}  // namespace

std::string MsgBadCommand(const std::string& why) {
    return "Command not understood: " + Shown(why) + "\n";
}
std::string MsgNotInThisLibrary(const std::string& what) {
    return what + " is available in unlha.dll only\n";
}
std::string MsgArchiveNotFound(const std::string& a) {
    return "Archive not found: " + Shown(a) + "\n";
}
std::string MsgArchiveNotAFile(const std::string& a, unsigned file_type, bool reading) {
    switch (file_type) {
        case S_IFDIR:
            return "The archive " + Shown(a) + " is a directory, not an archive file\n";
        case S_IFCHR:
        case S_IFBLK:
            return "The archive " + Shown(a) + " is a device, not an archive file\n";
        case S_IFIFO:
            if (!reading)
                return "The archive " + Shown(a) + " is a pipe: only a regular file can be changed\n";
            break;
        default:
            break;
    }
    return "The archive " + Shown(a) + " is not a regular file\n";
}
std::string MsgArchiveUnreadable(const std::string& a, Status s) {
    return "Cannot read the archive " + Shown(a) + ": " + Why(s) + "\n";
}
std::string MsgArchiveDamaged(const std::string& a, Status s) {
    return "The archive " + Shown(a) + " is damaged: " + Why(s) + "\n";
}
std::string MsgArchiveWriteFailed(const std::string& a, Status s, bool existed) {
    if (!existed) return "Cannot write the archive " + Shown(a) + ": " + Why(s) + "; no archive was made\n";
    return "Cannot write the new archive " + Shown(a) + ": " + Why(s) + "; the archive is kept unchanged\n";
}
std::string MsgNoArchiveMade(const std::string& a) {
    return "No archive " + Shown(a) + " was made\n";
}
std::string MsgArchiveUnchanged(const std::string& a) {
    return "The archive " + Shown(a) + " is unchanged\n";
}
std::string MsgResponseFileUnreadable(const std::string& p) {
    return "Cannot read the response file " + Shown(p) + "\n";
}
std::string MsgBadPath(const std::string& p) {
    return "Cannot use the path " + Shown(p) + "\n";
}
std::string MsgNoMatch(const std::string& p) {
    return "No entry matches " + Shown(p) + "\n";
}
std::string MsgNothingSelected() {
    return "No entry selected\n";
}
std::string MsgBusy() {
    return "The engine is busy with another command\n";
}

std::string MsgExtracted(const std::string& n) {
    return Shown(n) + " - extracted\n";
}
std::string MsgMadeDir(const std::string& n) {
    return Shown(n) + " - directory made\n";
}
std::string MsgMadeLink(const std::string& n, const std::string& t) {
    return Shown(n) + " - link to " + Shown(t) + " made\n";
}
std::string MsgSkippedExists(const std::string& n) {
    return Shown(n) + " - skipped: the file exists (-m overwrites)\n";
}
std::string MsgSkippedNewer(const std::string& n) {
    return Shown(n) + " - skipped: a newer file exists (-c overwrites)\n";
}
std::string MsgSkippedDeclined(const std::string& n) {
    return Shown(n) + " - skipped\n";
}
std::string MsgSkippedInTheWay(const std::string& n) {
    return Shown(n) + " - skipped: a directory or file of that name is in the way\n";
}
std::string MsgUnsafeName(const std::string& n) {
    return Shown(n) + " - refused: the name leads outside the destination\n";
}
std::string MsgUnsafeLink(const std::string& n, const std::string& t) {
    return Shown(n) + " - link to " + Shown(t) + " refused: it leads outside the destination\n";
}
std::string MsgThroughLink(const std::string& n) {
    return Shown(n) + " - refused: its directory is a link or a file\n";
}
std::string MsgEntryFailed(const std::string& n, Status s) {
    return Shown(n) + " - failed: " + Why(s) + "\n";
}
std::string MsgTested(const std::string& n) {
    return Shown(n) + " - ok\n";
}
std::string MsgAdded(const std::string& n, const char* method) {
    return Shown(n) + " - added (" + std::string(method, 5) + ")\n";
}
std::string MsgNotNewer(const std::string& n) {
    return Shown(n) + " - skipped: the archive's copy is not older\n";
}
std::string MsgFileNotFound(const std::string& n) {
    return Shown(n) + " - not found\n";
}
std::string MsgFileUnreadable(const std::string& n, Status s) {
    return Shown(n) + " - cannot be read: " + Why(s) + "\n";
}
std::string MsgSkippedLinkOnDisk(const std::string& n) {
    return Shown(n) + " - skipped: symbolic link\n";
}
std::string MsgSkippedArchiveItself(const std::string& n) {
    return Shown(n) + " - skipped: the archive itself\n";
}
std::string MsgSkippedSameStoredName(const std::string& n) {
    return Shown(n) + " - skipped: another file in its folder is stored under the same name\n";
}
std::string MsgDeleted(const std::string& n) {
    return Shown(n) + " - deleted\n";
}
std::string MsgRenamed(const std::string& f, const std::string& t) {
    return Shown(f) + " - renamed to " + Shown(t) + "\n";
}
std::string MsgBadNewName(const std::string& n) {
    return Shown(n) + " - not a usable name; entry unchanged\n";
}
std::string MsgSourceNotRemoved(const std::string& n) {
    return Shown(n) + " - stored, but the file could not be removed\n";
}
std::string MsgCancelled() {
    return "Cancelled\n";
}
std::string MsgSfxMade(const std::string& p) {
    return "Self-extracting archive " + Shown(p) + " made\n";
}
std::string MsgNoSfxStub() {
    return "The self-extractor program (zorvi-lha) was not found\n";
}
std::string MsgSummary(unsigned done, unsigned failed) {
    return std::to_string(done) + " done, " + std::to_string(failed) + " not done\n";
}

std::string QuestionOverwrite(const std::string& n) {
    return Shown(n) + "\nexists. Replace it?";
}
std::string PromptNewName(const std::string& n) {
    return "New name for " + Shown(n) + ":";
}
std::string ProgressTitle(char command) {
    switch (command) {
        case 'e':
        case 'x':
            return "Extracting";
        case 't':
            return "Testing";
        case 'a':
        case 'u':
        case 'm':
            return "Compressing";
        case 'd':
            return "Deleting";
        case 'n':
            return "Renaming";
        case 's':
            return "Making a self-extracting archive";
        default:
            return "Working";
    }
}
std::string ProgressLine(const std::string& n) {
    return Shown(n);
}
std::string PromptDestination() {
    return "Extract to:";
}
std::string SelfExtractorTitle() {
    return "Self-extracting archive";
}
std::string UsageText() {
    return "usage: zorvi-lha COMMAND [switches] ARCHIVE [DIR/] [names or @file ...]\n"
           "commands: l list, e extract, x extract with paths, t test, a add, u update,\n"
           "          m move, d delete, n rename, s make a self-extracting archive\n"
           "switches: -c -a1 -p -x -r -m -n -h0/-h1/-h2 -lh0/-lh5/-lh6/-lh7 -o0 -jw -wDIR\n"
           "see docs/engine.md\n";
}

}  // namespace lha
