// L / l: the listing text, written as the headers are read. With -x the
// name lines carry the stored paths. Names on the line restrict the listing
// to the entries they select.
#include "command_context.h"
#include "entry_selection.h"
#include "listing.h"
#include "messages.h"

namespace lha {

void ListCommand(CommandContext& ctx) {
    ArchiveReader reader;
    Status s = OpenArchiveFile(ctx, reader);
    if (s == Status::NotFound) {
        ctx.Say(MsgArchiveNotFound(ctx.cl.archive));
        ctx.Note(kResultNotFound);
        return;
    }
    ListingWriter writer(
        ctx.cl.sw.keep_paths, [](void* c, const std::string& t) { static_cast<CommandContext*>(c)->Say(t); },
        &ctx);
    writer.Begin();
    if (s == Status::Ok) {
        s = reader.ForEachEntry([&](const ArchiveItem& item) {
            bool chosen = ctx.cl.names.empty();
            for (size_t i = 0; !chosen && i < ctx.cl.names.size(); ++i)
                chosen = NameSelects(ctx.cl.names[i], item.entry.path, ctx.cl.sw.full_path_match);
            if (chosen) writer.Add(item.entry);
        });
    }
    if (s == Status::Ok) {
        writer.End();
    } else {
        // The entries read so far, then the message, and no closing
        // separator: a reader of the listing sees an archive that is not
        // whole, never an empty one.
        ctx.Say(ArchiveProblem(ctx, reader, s));
        ctx.Note(ResultOf(s));
    }
    if (ctx.out.Overflowed()) ctx.Note(kResultNoRoom);
}

}  // namespace lha
