// Stored names are code page 932 on MS-DOS and Windows, but archivers on Unix
// and other current systems write UTF-8. A name that is UTF-8 is recognised
// here and kept as it is for the host, while the entry's path gets its code
// page 932 form for listing and selecting.
#pragma once

#include "../header/header.h"

#include <string>

namespace lha {

// Systems whose names are code page 932: MS-DOS (also a level-0 header,
// which names no system), Windows, OS/2, Human68K.
bool Cp932System(uint8_t os_id);

// True when the stored bytes are UTF-8 text with at least one character
// outside ASCII and, for a system whose names are code page 932 (MS-DOS,
// Windows, OS/2, Human68K, a level-0 header without a system), they do not
// also read as code page 932.
bool LooksLikeUtf8Name(const std::string& stored, uint8_t os_id);

// The code page 932 form of a UTF-8 name, with "〓" (0x81 0xAC) standing in
// for each character code page 932 does not have. The stand-in is no
// wildcard, so the name, given back to a command, picks only entries that
// show the same name: a '?' there would pick every name with any character
// in that place.
std::string Cp932NameOf(const std::string& utf8);

// When e's path or link target is UTF-8: moves it to utf8_path or
// utf8_link_target and puts its code page 932 form in its place.
void RecogniseUtf8Name(Entry* e);

}  // namespace lha
