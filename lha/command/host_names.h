// Names cross between the archive (code page 932) and the host's file
// system (UTF-8) here.
#pragma once

#include <string>
#include <vector>

namespace lha {

std::string HostNameOf(const std::string& cp932);
std::string StoredNameOf(const std::string& utf8);
std::vector<std::string> HostNamesOf(const std::vector<std::string>& cp932);
// True when a host name (UTF-8) has no code page 932 form that reads back as
// the same name (an emoji, a character code page 932 lacks): such a name is
// stored in UTF-8, or two of them could meet in one stored name.
bool NeedsUtf8Name(const std::string& utf8);

}  // namespace lha
