// The built zorvi binary run as a user would, headless, with a script and a
// trace, and the recording engine bound unless a test unbinds it.
#pragma once

#include <string>
#include <vector>

#include "support.h"

// Runs argv (argv[0] a full path) in cwd ("" for the current directory),
// with standard input from the file input (else empty); the exit status, -2
// when it had to be killed.
int RunProgramIn(const std::vector<std::string>& argv, const std::string& cwd = "",
                 const std::string& input = "");

class ZorviRun : public ProgramTest {
protected:
    void SetUp() override;
    // Runs zorvi with argv and a script, in directory cwd when one is given;
    // returns its exit status.
    int Run(const std::vector<std::string>& args, const std::string& script, const std::string& cwd = "");
    std::string Trace() const { return ReadFile(trace); }
    std::string work() const { return Dos(temp) + "\\"; }
    // What the recording engine saw: the commands other than listings (UTF-8),
    // the response-file lines it read, and the number of listings.
    std::vector<std::string> Sent() const;
    std::vector<std::string> ResponseLines() const;
    int Listings() const;
    // The texts of the trace's "notice" lines before the one of the work
    // directory at shutdown (which must be there).
    std::vector<std::string> Notices() const;
    std::string binary, trace;
    RecordingEngine engine;
};

// The engine's listing text, for the recording engine to answer with.
extern const std::string SEP;  // a separator line
std::string DetailLine();      // a detail line of a 10-byte entry
// A whole listing: the stored paths, each with a detail line, and totals.
std::string ListingOf(const std::vector<std::string>& paths);
