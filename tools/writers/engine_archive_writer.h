// Builds the engine's own archives for tests, fuzz seeds, the packer and the test game: any
// family (append archives with entry types), and the script archive as the maintenance routine
// writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace writers {

struct ArchiveEntry {
  ArchiveEntry(std::string entry_name, std::vector<uint8_t> entry_bytes, uint32_t entry_extra = 0,
               int8_t type = 0)
      : name(std::move(entry_name)), bytes(std::move(entry_bytes)), extra(entry_extra),
        entry_type(type) {}
  std::string name;
  std::vector<uint8_t> bytes;
  uint32_t extra = 0;      // script and append archives
  int8_t entry_type = 0;   // append archives: 0 script, 1 picture, 2 Ogg, 7 MPEG
};

// Append archive kind '2', script '0' (variant 'N'), picture '1', JPEG '8'; the music, Ogg
// music and movie archives take any.
constexpr char kKindScript = '0';
constexpr char kKindPicture = '1';
constexpr char kKindAppend = '2';
constexpr char kKindJpeg = '8';

// An archive with the header "KV" + variant + kind; record_size 0 chooses the longest name
// + 14. Every byte the format leaves unset is 0.
std::vector<uint8_t> BuildEngineArchive(char kind, const std::vector<ArchiveEntry>& entries,
                                        uint16_t record_size = 0, char variant = 'N');
bool WriteEngineArchive(const std::string& path, char kind,
                        const std::vector<ArchiveEntry>& entries, uint16_t record_size = 0,
                        char variant = 'N');
// Puts the Size field of record `record` of a built archive at `size` (the fixed fields are
// placed from the record's end), as another archive writer may count it.
void SetRecordSize(std::vector<uint8_t>& archive, size_t record, uint32_t size);

// One script of a script archive: its name and its whole compiled file. Without `extra` the
// read-flag base is the sum of the line counts (u16 at byte 12) of the scripts before it.
struct ScriptArchiveEntry {
  ScriptArchiveEntry(std::string script_name, std::vector<uint8_t> file,
                     std::optional<uint32_t> read_flag_base = std::nullopt)
      : name(std::move(script_name)), compiled(std::move(file)), extra(read_flag_base) {}
  std::string name;
  std::vector<uint8_t> compiled;
  std::optional<uint32_t> extra;
};

// "KVN0", record size the longest name + 13, records in list order, entries after the index;
// bytes left unset are zero, so the archive is the same byte for byte on every run.
std::vector<uint8_t> BuildScriptArchive(const std::vector<ScriptArchiveEntry>& scripts);
bool WriteScriptArchive(const std::string& path, const std::vector<ScriptArchiveEntry>& scripts);

// Writes bytes to a real path as one atomic write (whole or not at all); anything but a regular
// file at the path (a link, a folder) is refused and left as it is. False when not written.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace writers
