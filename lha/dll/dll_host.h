// The engine's host inside lha.dll and unlha.dll: DOS paths, questions in
// message boxes, the progress window (unlha.dll), the rename window
// (unlha.dll, a dialog), and the background mode that keeps the program's window
// alive while a command runs.
#pragma once

#include "command/engine.h"
#include "progress_window.h"

#include <win16.h>

namespace lha {

class DllHost : public EngineHost {
public:
    DllHost(Flavour flavour, bool background, bool show_progress, char command);
    ~DllHost() override;
    Flavour flavour() const override { return flavour_; }
    bool ToHostPath(const std::string& given, std::string* host) override;
    Answer AskOverwrite(const std::string& name) override;
    bool AskNewName(const std::string& name, std::string* new_name) override;
    void ProgressItem(const std::string& name, uint64_t bytes) override;
    void ProgressBlock(uint64_t bytes) override;
    void Idle() override;
    bool Cancelled() override { return progress_.CancelRequested(); }
    std::string SelfExtractorStub() override;

private:
    Flavour flavour_;
    bool background_;
    ProgressWindow progress_;
};

// Dispatches the program's waiting messages (background mode).
void PumpMessages();

}  // namespace lha
