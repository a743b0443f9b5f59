#include "dll_host.h"

#include "command/messages.h"
#include "command/ask_dialog.h"

#include <dosfile.h>

#include <dlfcn.h>
#include <unistd.h>

namespace lha {

DllHost::DllHost(Flavour flavour, bool background, bool show_progress, char command)
    : flavour_(flavour), background_(background) {
    if (flavour_ == Flavour::Unlha && show_progress && command != 'l') progress_.Open(ProgressTitle(command));
}

DllHost::~DllHost() {
    progress_.Close();
}

bool DllHost::ToHostPath(const std::string& given, std::string* host) {
    return DosToHostPath(given.c_str(), *host);
}

Answer DllHost::AskOverwrite(const std::string& name) {
    const char* title = flavour_ == Flavour::Unlha ? "Unlha" : "Lha";
    switch (MessageBox(GetActiveWindow(), QuestionOverwrite(name).c_str(), title,
                       MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            return Answer::Yes;
        case IDNO:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

bool DllHost::AskNewName(const std::string& name, std::string* new_name) {
    return AskInDialog(flavour_ == Flavour::Unlha ? "Unlha" : "Lha", PromptNewName(name), name, new_name);
}

void DllHost::ProgressItem(const std::string& name, uint64_t bytes) {
    progress_.Item(ProgressLine(name), bytes);
}
void DllHost::ProgressBlock(uint64_t bytes) {
    progress_.Block(bytes);
}

void DllHost::Idle() {
    if (background_) PumpMessages();
}

std::string DllHost::SelfExtractorStub() {
    // zorvi-sfx, the self-contained front part, sits beside the libraries.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&PumpMessages), &info) || !info.dli_fname) return "";
    std::string lib = info.dli_fname;
    size_t slash = lib.find_last_of('/');
    std::string stub = (slash == std::string::npos ? std::string(".") : lib.substr(0, slash)) + "/zorvi-sfx";
    return ::access(stub.c_str(), R_OK) == 0 ? stub : "";
}

void PumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the program's own loop
            return;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

}  // namespace lha
