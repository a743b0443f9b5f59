// The engine's public face for the two libraries and the command-line front
// end: one call runs one command line, with the host supplying paths,
// questions and progress.
#pragma once

#include <cstdint>
#include <string>

namespace lha {

// Results of a command (0 = success). When several things go wrong the
// highest value is returned.
enum Result : int {
    kResultOk = 0,
    kResultSkipped =
        1,  // some files were not written: they exist, are newer, or the user said no; or nothing matched
    kResultUnsafe = 2,      // an entry's name or link would lead outside the destination; it was refused
    kResultDamaged = 3,     // the archive is damaged: bad header, CRC error, cut short, unknown method
    kResultIo = 4,          // a file could not be read or written
    kResultNotFound = 5,    // the archive or a file to add does not exist
    kResultBadCommand = 6,  // the command line is not understood, or this library lacks the command
    kResultNoRoom = 7,      // the listing does not fit the output buffer
    kResultBusy = 8,        // a command is already running
    kResultCancelled = 9,   // the user cancelled
    kResultNoMemory = 10,
};

enum class Flavour { Lha, Unlha, Cli };
enum class Answer { Yes, No, All, Cancel };

// What the engine asks of whoever runs it. Text is code page 932.
class EngineHost {
public:
    virtual ~EngineHost() = default;
    virtual Flavour flavour() const = 0;
    // A path as written on the command line -> a host path (UTF-8). False when
    // it cannot be mapped.
    virtual bool ToHostPath(const std::string& given, std::string* host) = 0;
    // May an existing file be replaced? Asked only without -m.
    virtual Answer AskOverwrite(const std::string& name) = 0;
    // The new name of an entry (rename). False cancels the whole command;
    // an empty or unchanged name keeps the entry as it is.
    virtual bool AskNewName(const std::string& name, std::string* new_name) = 0;
    // Progress of a command (not called with -n).
    virtual void ProgressStart(const std::string& title) {}
    virtual void ProgressItem(const std::string& name, uint64_t bytes) {}
    virtual void ProgressBlock(uint64_t bytes) {}
    virtual void ProgressEnd() {}
    // Called between blocks of work, even with -n (background mode uses it
    // to let the program's window repaint).
    virtual void Idle() {}
    // True once the user has asked to stop (the progress window's Cancel):
    // the command then ends at the next block, leaving nothing half done.
    virtual bool Cancelled() { return false; }
    // Host path of the program that becomes the front of a self-extracting
    // archive; empty when there is none.
    virtual std::string SelfExtractorStub() = 0;
};

// Runs one command line, writing the text output into out (size bytes,
// always NUL-terminated when size > 0, never written beyond size).
int RunEngine(const char* command_line, char* out, uint32_t size, EngineHost& host);

}  // namespace lha
