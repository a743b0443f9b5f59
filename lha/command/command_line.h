// A command line as the engine receives it:
//   COMMAND [switches] ARCHIVE [DIR\] [names or @responsefile ...]
// Switches ("-" and letters, several per group) may stand anywhere.
#pragma once

#include <string>
#include <vector>

namespace lha {

struct Switches {
    bool no_date_check = false;    // -c: replace without comparing dates
    bool attributes = false;       // -a1: keep and restore attributes (-a0 off)
    bool full_path_match = false;  // -p: names are compared with the whole stored path
    bool keep_paths = false;       // -x: directory paths kept
    bool recurse = false;          // -r: into directories
    bool no_questions = false;     // -m: ask nothing, overwrite existing files
    bool no_progress = false;      // -n: no progress window
    bool window_sfx = false;       // -jw: self-extractor that asks its destination
    bool lh6_requested = false;    // -o0 (unlha.dll only)
    int header_level = 2;          // -h0 -h1 -h2
    std::string method = "-lh5-";  // -lh0 -lh5 -lh6 -lh7, -o0 (lh6), -o5, -o7
    std::string work_dir;          // -wDIR
};

struct CommandLine {
    char command = 0;  // lower-case command letter
    Switches sw;
    std::string archive;                      // as written
    std::string base_dir;                     // the token right after the archive when it ends in '\' or '/'
    std::vector<std::string> names;           // file or entry names, response files expanded
    std::vector<std::string> response_files;  // "@file" tokens, to be read by the caller
    std::string error;                        // why the line was not understood (empty when it was)
};

// Splits the line into tokens (spaces separate; "double quotes" group, and
// inside them "" stands for one quote that belongs to the name) and
// sorts them into command, switches, archive, directory and names. Response
// files are not read here.
CommandLine ParseCommandLine(const std::string& line);

// Applies one switch group without its leading '-'; returns an error text or "".
std::string ApplySwitches(const std::string& group, Switches* sw);

// The names in a response file's text: one per line, CR LF or LF, empty
// lines skipped.
std::vector<std::string> ResponseFileNames(const std::string& text);

// One name as a token that ParseCommandLine reads back unchanged: quoted
// when it is empty or holds a blank, a line break or a quote (each quote
// doubled inside).
std::string QuoteToken(const std::string& name);

// Commands that take a destination or base directory token.
bool TakesDirectory(char command);

}  // namespace lha
