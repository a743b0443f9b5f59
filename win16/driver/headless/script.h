// Inside the headless driver: the script reader and its commands.
#pragma once

#include "win16.h"
#include "win16ext.h"

#include <string>
#include <vector>

namespace win16 {

// One command line split: its name, the words after it, the unsplit rest.
struct ScriptLine {
    std::string text;  // the whole line, for messages
    std::string name;
    std::vector<std::string> args;
    std::string rest;
};

// Runs a built-in command; false when `name` is none of them.
bool RunBuiltinCommand(const ScriptLine& line);

// Called when the program is idle: runs the next command, or at the end the
// closing sequence. True when it did something.
bool ScriptPoll();
// Called when the program looks for messages without waiting (PeekMessage,
// as a busy program does between pieces of work): runs the next command only
// when it is marked "busy". True when it did something.
bool ScriptPollBusy();
// After the closing sequence: the program still waits for a message and
// nothing can come. Returns true when it made the program end.
bool ScriptStuck(bool timers_pending);
void ScriptReset(bool for_test);
int ScriptExitStatus(int program_status);
bool ScriptHadErrors();

DumpHookFn CurrentDumpHook();

// Key names of the script ("A", "RETURN", "F1" ...) to virtual keys; 0 when unknown.
int VirtualKeyOfName(const std::string& name);

}  // namespace win16
