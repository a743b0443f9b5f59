// Every text the engine writes for people, in one place. Names passed in are
// code page 932 and are made printable here.
#pragma once

#include "../common/status.h"

#include <string>

namespace lha {

std::string MsgBadCommand(const std::string& why);
std::string MsgNotInThisLibrary(const std::string& what);
std::string MsgArchiveNotFound(const std::string& archive);
// The archive is a directory, device or pipe (file_type as st_mode & S_IFMT);
// reading: the command would have read a pipe.
std::string MsgArchiveNotAFile(const std::string& archive, unsigned file_type, bool reading);
std::string MsgArchiveUnreadable(const std::string& archive, Status s);
std::string MsgArchiveDamaged(const std::string& archive, Status s);
// existed: an archive of that name was there before and is kept as it was.
std::string MsgArchiveWriteFailed(const std::string& archive, Status s, bool existed = true);
std::string MsgNoArchiveMade(const std::string& archive);
std::string MsgArchiveUnchanged(const std::string& archive);
std::string MsgResponseFileUnreadable(const std::string& path);
std::string MsgBadPath(const std::string& path);
std::string MsgNoMatch(const std::string& pattern);
std::string MsgNothingSelected();
std::string MsgBusy();

// Per entry or file.
std::string MsgExtracted(const std::string& name);
std::string MsgMadeDir(const std::string& name);
std::string MsgMadeLink(const std::string& name, const std::string& target);
std::string MsgSkippedExists(const std::string& name);
std::string MsgSkippedNewer(const std::string& name);
std::string MsgSkippedDeclined(const std::string& name);
std::string MsgSkippedInTheWay(const std::string& name);
std::string MsgUnsafeName(const std::string& name);
std::string MsgUnsafeLink(const std::string& name, const std::string& target);
std::string MsgThroughLink(const std::string& name);
std::string MsgEntryFailed(const std::string& name, Status s);
std::string MsgTested(const std::string& name);
std::string MsgAdded(const std::string& name, const char* method);
std::string MsgNotNewer(const std::string& name);
std::string MsgFileNotFound(const std::string& name);
std::string MsgFileUnreadable(const std::string& name, Status s);
std::string MsgSkippedLinkOnDisk(const std::string& name);
std::string MsgSkippedArchiveItself(const std::string& name);
std::string MsgSkippedSameStoredName(const std::string& name);
std::string MsgDeleted(const std::string& name);
std::string MsgRenamed(const std::string& from, const std::string& to);
std::string MsgBadNewName(const std::string& name);
std::string MsgSourceNotRemoved(const std::string& name);
std::string MsgCancelled();
std::string MsgSfxMade(const std::string& path);
std::string MsgNoSfxStub();
std::string MsgSummary(unsigned done, unsigned failed);

// Questions and window texts of the libraries.
std::string QuestionOverwrite(const std::string& name);
std::string PromptNewName(const std::string& name);
std::string ProgressTitle(char command);
std::string ProgressLine(const std::string& name);
std::string PromptDestination();
std::string SelfExtractorTitle();
std::string UsageText();

}  // namespace lha
