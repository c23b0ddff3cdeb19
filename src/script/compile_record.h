// What kyve-make remembers of a script's last compile, in a small text file of its own beside
// the compiled file: fingerprints of everything the compile read (the source, _DEF's macros,
// the game description's modes and names) and of the compiled file it wrote, and the source's
// line count. A script is compiled again when any of them differs, whatever the file times; a
// record that is missing or cannot be read only means that the script is compiled again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace script {

struct CompileRecord {
  uint64_t source = 0;       // the source's bytes
  uint64_t definitions = 0;  // _DEF's bytes, which the run's global macros came from
  uint64_t description = 0;  // the game description's modes and names, or its absence
  uint64_t compiled = 0;     // the compiled file's bytes
  int32_t line_count = 0;    // the source's lines, the compiled file's header count
};

// A 64-bit fingerprint of bytes (FNV-1a): a change of any one byte always changes it.
uint64_t Fingerprint(std::string_view bytes);
uint64_t Fingerprint(std::span<const uint8_t> bytes);
// The fingerprint of what the compiler takes from the game description: whether there is one,
// its message-wait and speaker-bracket modes and its four character names.
uint64_t DescriptionFingerprint();

// The record's path: the source path with its last character replaced by "DEP".
std::string RecordPathFor(std::string_view source_path);

// The record as its file holds it: a text of six lines.
std::vector<uint8_t> FormatCompileRecord(const CompileRecord& record);
// The record a file's bytes hold; nothing for anything that is not exactly such a record.
std::optional<CompileRecord> ParseCompileRecord(std::span<const uint8_t> bytes);
// Reads the record of the regular file at `path`; nothing when it is missing, is not a regular
// file, cannot be read or is not a record.
std::optional<CompileRecord> ReadCompileRecord(const std::string& path);

}  // namespace script
