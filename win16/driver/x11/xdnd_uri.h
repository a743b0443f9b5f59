// The file lists that XDND drops carry, as host paths: text/uri-list (one
// URI a line, "#" lines are comments), text/x-moz-url (URL and title lines,
// UTF-16 or UTF-8) and UTF8_STRING (one absolute path or file URI a line).
// Only local files count: a URI of another host or scheme is left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win16 {

enum class DropText { UriList, MozUrl, Paths };

std::vector<std::string> HostPathsOfDrop(const std::string& bytes, DropText kind);
// A host path as a file URI ("file:///dir/a%20b"), for the sending side.
std::string FileUriOf(const std::string& host_path);
// Appends a Unicode code point as UTF-8.
void AppendUtf8(std::string& out, uint32_t code_point);

}  // namespace win16
