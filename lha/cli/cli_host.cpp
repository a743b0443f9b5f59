#include "cli_host.h"

#include "command/cp932_text.h"
#include "command/messages.h"

#include <dosfile.h>

#include <cctype>
#include <iostream>
#include <unistd.h>

namespace lha {

bool CliHost::ToHostPath(const std::string& given, std::string* host) {
    // "C:\..." is a DOS path; anything else is a host path, '\' or '/' between names.
    if (given.size() >= 2 && std::isalpha(static_cast<unsigned char>(given[0])) && given[1] == ':')
        return DosToHostPath(given.c_str(), *host);
    std::string utf8;
    Cp932ToUtf8(ForwardSlashes(given), utf8);
    *host = utf8.empty() ? std::string(".") : utf8;
    return true;
}

bool CliHost::AskNewName(const std::string& name, std::string* new_name) {
    std::string shown;
    Cp932ToUtf8(PromptNewName(name), shown);
    std::cerr << shown << " " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Utf8ToCp932(line, *new_name);
    return true;
}

// The self-contained front part beside this program, else this program
// itself (which then needs the platform library where it is run).
std::string CliHost::SelfExtractorStub() {
    std::string self = OwnExecutable();
    size_t slash = self.find_last_of('/');
    std::string sfx = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/zorvi-sfx";
    return ::access(sfx.c_str(), X_OK) == 0 ? sfx : self;
}

std::string OwnExecutable() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace lha
