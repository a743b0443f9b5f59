// RunEngine: parses the line, reads response files, checks what this
// library offers and hands the line to its command.
#include "engine.h"

#include "../archive/block_file.h"
#include "../archive/file_io.h"
#include "../archive/progress.h"
#include "command_context.h"
#include "command_line.h"
#include "cp932_text.h"
#include "messages.h"

#include <new>

namespace lha {

namespace {

// Forwards the archive layer's block reports to the host.
class HostProgress : public ProgressHook {
public:
    HostProgress(EngineHost& host, bool show) : host_(host), show_(show) {}
    bool Block(uint64_t bytes) override {
        if (show_) host_.ProgressBlock(bytes);
        host_.Idle();
        return !host_.Cancelled();
    }

private:
    EngineHost& host_;
    bool show_;
};

// Replaces each "@file" placeholder with the names the file holds.
bool ExpandResponseFiles(CommandContext& ctx) {
    std::vector<std::string> names;
    for (const std::string& name : ctx.cl.names) {
        if (name.size() < 2 || name[0] != '@') {
            names.push_back(name);
            continue;
        }
        std::string host;
        if (!ctx.HostPath(name.substr(1), &host)) return false;
        int fd = Io().OpenRead(host);
        if (fd < 0) {
            ctx.Say(MsgResponseFileUnreadable(name.substr(1)));
            ctx.Note(kResultNotFound);
            return false;
        }
        std::string text;
        char buf[8192];
        long got;
        while ((got = Io().Read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(got));
        Io().Close(fd);
        if (got < 0) {
            ctx.Say(MsgResponseFileUnreadable(name.substr(1)));
            ctx.Note(kResultIo);
            return false;
        }
        for (std::string& n : ResponseFileNames(text)) names.push_back(n);
    }
    ctx.cl.names = names;
    return true;
}

// lha.dll lacks rename, self-extractors and -lh6- output.
bool OfferedHere(CommandContext& ctx) {
    if (ctx.host.flavour() != Flavour::Lha) return true;
    if (ctx.cl.command == 'n') return ctx.Say(MsgNotInThisLibrary("Rename (n)")), false;
    if (ctx.cl.command == 's')
        return ctx.Say(MsgNotInThisLibrary("Making a self-extracting archive (s)")), false;
    if (ctx.cl.sw.lh6_requested) return ctx.Say(MsgNotInThisLibrary("The -lh6- method (-o0)")), false;
    return true;
}

void Dispatch(CommandContext& ctx) {
    switch (ctx.cl.command) {
        case 'l':
            ListCommand(ctx);
            break;
        case 'e':
        case 'x':
            ExtractCommand(ctx);
            break;
        case 't':
            TestCommand(ctx);
            break;
        case 'a':
        case 'u':
        case 'm':
            AddCommand(ctx);
            break;
        case 'd':
            DeleteCommand(ctx);
            break;
        case 'n':
            RenameCommand(ctx);
            break;
        case 's':
            SfxCommand(ctx);
            break;
        default:
            ctx.Say(MsgBadCommand(std::string("unknown command ") + ctx.cl.command));
            ctx.Note(kResultBadCommand);
    }
}

}  // namespace

bool CommandContext::HostPath(const std::string& given, std::string* host_path) {
    if (host.ToHostPath(given, host_path)) return true;
    Say(MsgBadPath(given));
    Note(kResultNotFound);
    return false;
}

std::string CommandContext::WorkDirHost() {
    if (cl.sw.work_dir.empty()) return "";
    std::string dir;
    if (!host.ToHostPath(cl.sw.work_dir, &dir)) return "";
    return dir;
}

int RunEngine(const char* command_line, char* out, uint32_t size, EngineHost& host) {
    OutputText text(out, size);
    try {
        CommandLine cl = ParseCommandLine(command_line ? command_line : "");
        CommandContext ctx{cl, host, text};
        if (!cl.error.empty()) {
            ctx.Say(MsgBadCommand(cl.error));
            return kResultBadCommand;
        }
        if (!OfferedHere(ctx)) return kResultBadCommand;
        if (!ExpandResponseFiles(ctx)) return ctx.result;
        if (!ctx.HostPath(cl.archive, &ctx.archive_host)) return ctx.result;
        HostProgress progress(host, !cl.sw.no_progress);
        ProgressHook* previous = CurrentProgress();
        SetProgress(&progress);
        Dispatch(ctx);
        SetProgress(previous);
        if (host.Cancelled()) {
            // The file being written was dropped and an archive being
            // changed keeps its old contents.
            ctx.Say(MsgCancelled());
            ctx.Note(kResultCancelled);
        }
        return ctx.result;
    } catch (const std::bad_alloc&) {
        SetProgress(nullptr);
        text.Append("Not enough memory\n");
        return kResultNoMemory;
    }
}

}  // namespace lha
