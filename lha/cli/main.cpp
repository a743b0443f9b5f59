// zorvi-lha COMMAND [switches] ARCHIVE [DIR/] [names...]
//
// Runs one engine command and prints its output (converted to UTF-8) on
// standard output; the exit status is the engine's result. When this
// program carries an archive at its end (a self-extracting archive made by
// the s command), it extracts that archive instead.
#include "cli_host.h"
#include "command/command_line.h"
#include "command/engine.h"
#include "command/messages.h"
#include "sfx_run.h"

#include <dosfile.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Room for the listing of several hundred thousand entries; pages never
// written are never touched.
constexpr uint32_t kOutputBytes = 64u * 1024 * 1024;

// Prints code page 932 text as UTF-8, a line at a time, so that lines of
// plain ASCII (most of a listing) pass the converter untouched.
void WriteUtf8(const char* text) {
    const char* p = text;
    while (*p) {
        const char* end = std::strchr(p, '\n');
        size_t n = end ? static_cast<size_t>(end - p) + 1 : std::strlen(p);
        std::string utf8;
        Cp932ToUtf8(std::string(p, n), utf8);
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        p += n;
    }
}

}  // namespace

int main(int argc, char** argv) {
    lha::CliHost host;
    int sfx_result = 0;
    if (lha::RunAsSelfExtractor(host, argc, argv, &sfx_result)) return sfx_result;
    if (argc < 2) {
        std::fputs(lha::UsageText().c_str(), stderr);
        return lha::kResultBadCommand;
    }
    std::string line;
    for (int i = 1; i < argc; ++i) {
        std::string cp932;
        Utf8ToCp932(argv[i], cp932);
        if (i > 1) line += ' ';
        line += lha::QuoteToken(cp932);
    }
    std::unique_ptr<char[]> out(new char[kOutputBytes]);
    int result = lha::RunEngine(line.c_str(), out.get(), kOutputBytes, host);
    WriteUtf8(out.get());
    return result;
}
