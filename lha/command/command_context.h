// What every command works with: the parsed line, the host, the output and
// the result collected so far.
#pragma once

#include "../archive/archive_reader.h"
#include "../common/status.h"
#include "command_line.h"
#include "entry_selection.h"
#include "engine.h"
#include "output_text.h"

#include <string>
#include <vector>

namespace lha {

struct CommandContext {
    CommandLine& cl;
    EngineHost& host;
    OutputText& out;
    int result = kResultOk;
    std::string archive_host;     // the archive as a host path
    bool archive_existed = true;  // false while a command makes a new archive
    std::string* held = nullptr;  // when set, what is said collects here instead

    void Say(const std::string& text) {
        if (held)
            *held += text;
        else
            out.Append(text);
    }
    void Note(int r) {
        if (r > result) result = r;
    }
    // Maps a path from the command line; says so and notes the failure when
    // it cannot be mapped.
    bool HostPath(const std::string& given, std::string* host_path);
    // The work directory (-w) as a host path, or "" for none.
    std::string WorkDirHost();
};

// The result that a status stands for.
int ResultOf(Status s);

// Commands that only read the archive, and so may read it from a pipe.
bool ReadsArchiveOnly(char command);
// Opens the command's archive (a pipe only for commands that read alone).
Status OpenArchiveFile(CommandContext& ctx, ArchiveReader& reader);
// What went wrong opening or reading the archive with status s, for people.
std::string ArchiveProblem(CommandContext& ctx, const ArchiveReader& reader, Status s);
// Opens the archive and reads its entries; says what went wrong. Returns
// Ok, or the failure (the entries read before damage stay in the reader).
Status OpenArchive(CommandContext& ctx, ArchiveReader& reader);

// The entries the command line's names select; each name that chose nothing
// is said and counts as skipped.
Selection SelectNamedEntries(CommandContext& ctx, const ArchiveReader& reader);

class ArchiveWriter;
// Ends a rewritten archive whose entries are written with status s: the end
// marker, then the rename into place. On any failure the new file is removed
// and the failure said once, with what was kept (told: the caller has said
// why already, unless a write failed); the caller notes the result. Returns
// the final status.
Status FinishArchive(CommandContext& ctx, ArchiveWriter& writer, Status s, bool told = false);

// Commands.
void ListCommand(CommandContext& ctx);
void ExtractCommand(CommandContext& ctx);
void TestCommand(CommandContext& ctx);
void AddCommand(CommandContext& ctx);
void DeleteCommand(CommandContext& ctx);
void RenameCommand(CommandContext& ctx);
void SfxCommand(CommandContext& ctx);

}  // namespace lha
