// What the fuzz targets above the decoders do with one input, shared with
// the regression test that replays saved inputs. Each checks properties
// that must hold for every input and traps when one does not.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lha_fuzz {

// Name cleaning: the input is a stored path (its first byte an OS id); the
// cleaned components never climb, are never empty, "." or "..", hold no '/'
// or control byte; the printable form holds no control byte; a UTF-8 name
// keeps its bytes and gets a code page 932 form without control bytes.
void RunStoredNames(const uint8_t* data, size_t size);

// Link policy: the input is "dir/dir/name" NUL "target"; a target the policy
// lets through, resolved from the link's directory, never leaves the
// destination.
void RunLinkPolicy(const uint8_t* data, size_t size);

// Extraction: the input is an archive, extracted with every switch
// combination the first byte picks into a scratch destination; nothing is
// written outside it, no link in it leads out, no temporary file stays.
void RunExtractor(const uint8_t* data, size_t size);

// Encoders: the first byte picks the method and effort, the rest is the
// file. Decoding gives the file back with the CRC reported; a second
// encoding gives the same bytes.
void RunEncoders(const uint8_t* data, size_t size);

// Archive writer: the input describes entries (level, name, data); the
// written archive reads back with the same names, sizes and contents, and
// the temporary file is gone.
void RunArchiveWriter(const uint8_t* data, size_t size);

// Command lines: the input is a line (parsed, with its response-file names
// and wildcards); each name it yields, quoted again, reads back unchanged.
void RunCommandLine(const uint8_t* data, size_t size);

// The driver a target's name stands for ("stored_names", "link_policy",
// "extractor", "encoders", "archive_writer", "command_line"); nullptr when
// unknown.
using Driver = void (*)(const uint8_t* data, size_t size);
Driver EngineDriverByName(const char* name);

}  // namespace lha_fuzz
