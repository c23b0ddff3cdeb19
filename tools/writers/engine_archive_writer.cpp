// Engine archive writer: a 16-byte header, fixed-size records with their fields placed from the
// record's end, then the entries.
#include "writers/engine_archive_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_reader.h"
#include "platform/file_system.h"

namespace writers {

namespace {

// Lays out the engine's archives as a 16-byte header, then an index of fixed-size records, then
// each entry's bytes in list order. Build does the layout for both builders. BuildEngineArchive
// picks the record size, and BuildScriptArchive turns scripts into entries with running read-flag
// bases. SetRecordSize patches a built archive by reading the record size back from its header.
std::vector<uint8_t> Build(char variant, char kind, const std::vector<ArchiveEntry>& entries,
                           size_t record_size) {
  // The index is zero-filled first, so header bytes 8 to 15 and any record byte not set below stay
  // 0.
  const size_t index_end = 16 + record_size * entries.size();
  std::vector<uint8_t> out(index_end, 0);
  out[0] = 'K';
  out[1] = 'V';
  out[2] = static_cast<uint8_t>(variant);
  out[3] = static_cast<uint8_t>(kind);
  platform::PutU16At(out, 4, static_cast<uint16_t>(record_size));
  platform::PutU16At(out, 6, static_cast<uint16_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const ArchiveEntry& e = entries[i];
    const size_t at = 16 + i * record_size;
    std::memcpy(out.data() + at, e.name.data(), std::min(e.name.size(), record_size));
    if (record_size >= 13) out[at + record_size - 13] = static_cast<uint8_t>(e.entry_type);
    if (record_size >= 12) platform::PutU32At(out, at + record_size - 12, e.extra);
    platform::PutU32At(out, at + record_size - 8, static_cast<uint32_t>(e.bytes.size()));
    // The offset is absolute, because the entry's bytes are appended right after: one entry with a
    // record size of 19 starts at 16 + 19 = 35.
    platform::PutU32At(out, at + record_size - 4, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> BuildEngineArchive(char kind, const std::vector<ArchiveEntry>& entries,
                                        uint16_t record_size, char variant) {
  size_t size = record_size;
  if (size == 0) {
    size_t longest = 0;
    for (const ArchiveEntry& e : entries) longest = std::max(longest, e.name.size());
    // The 14 leave one zero byte after the longest name before the type byte. Names of 5 and 8
    // bytes give records of 22.
    size = longest + 14;
  }
  return Build(variant, kind, entries, size);
}

bool WriteEngineArchive(const std::string& path, char kind,
                        const std::vector<ArchiveEntry>& entries, uint16_t record_size,
                        char variant) {
  return WriteBytes(path, BuildEngineArchive(kind, entries, record_size, variant));
}

void SetRecordSize(std::vector<uint8_t>& archive, size_t record, uint32_t size) {
  const size_t record_size = archive[4] | archive[5] << 8;
  // The Size field sits 8 bytes before the record's end; the offset after it is left as it was.
  const size_t at = 16 + record * record_size + record_size - 8;
  for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<uint8_t>(size >> (8 * i));
}

std::vector<uint8_t> BuildScriptArchive(const std::vector<ScriptArchiveEntry>& scripts) {
  size_t longest = 0;
  for (const ScriptArchiveEntry& s : scripts) longest = std::max(longest, s.name.size());
  std::vector<ArchiveEntry> entries;
  uint32_t line_total = 0;
  for (const ScriptArchiveEntry& s : scripts) {
    // Without extra, the base is the line total of the earlier scripts: counts 10, 5 and 7 give
    // bases 0, 10 and 15. A file under 14 bytes counts 0.
    ArchiveEntry e(s.name, s.compiled, s.extra.value_or(line_total));
    uint16_t lines = 0;
    if (s.compiled.size() >= 14) lines = static_cast<uint16_t>(s.compiled[12] | s.compiled[13] << 8);
    line_total += lines;
    entries.push_back(std::move(e));
  }
  return Build('N', kKindScript, entries, longest + 13);
}

bool WriteScriptArchive(const std::string& path, const std::vector<ScriptArchiveEntry>& scripts) {
  return WriteBytes(path, BuildScriptArchive(scripts));
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return platform::WriteFileAtomically(path, bytes);
}

}  // namespace writers
