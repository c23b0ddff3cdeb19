// Archive indexes: the engine's own archives (scripts, pictures, append, JPEG, music, Ogg music,
// movies) read at start-up and searched by upper-cased entry name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/exact_files.h"

namespace resources {

using platform::AnsiString;

// A music track's stream header, which bounds the track.
constexpr size_t kMusicStreamHeaderSize = 48;
// The EntryType of an engine picture in an append archive.
constexpr int8_t kAppendPictureEntry = 1;

// Which fields a family's records carry, and its header test.
enum class ArchiveFamily { Append, Script, Picture, Jpeg, Music, OggMusic, Movie };

struct ArchiveIndex {
  platform::StringList names;     // upper-cased; position i is record i
  std::vector<uint32_t> Offset;
  std::vector<uint32_t> Size;
  std::vector<uint32_t> Extra;     // script and append archives
  std::vector<int8_t> EntryType;   // append archives, sign-extended
  int32_t entry_count = 0;
  std::string path;                // real path of the archive file, empty when none
  // The file the index was read from, kept open for the run: its entries are read from it even
  // after another file was put at its name (a rebuilt archive), which the index would not fit.
  std::shared_ptr<const platform::ReadOnlyFile> file;
  // A script archive is read whole at start (scripts are small): nothing written to the file
  // later, even over it in place, changes what the run reads. Entries then come from here.
  std::shared_ptr<const std::vector<uint8_t>> contents;
  // An append archive's scripts (entries of type 0) are read at start too, by record number:
  // the scripts a run plays never change under it. Its other entries come from the file.
  std::shared_ptr<const std::map<int, std::vector<uint8_t>>> held_scripts;
  // The file as it was when the index was read, to tell a later change of it.
  std::optional<platform::FileStamp> stamp;
  // What is wrong with the file, for the messages: why the index was refused, or which
  // records were left out; empty when nothing is (or the header test alone failed).
  std::string damage;

  void Clear() { *this = ArchiveIndex{}; }
  // Record number of `name` (case-insensitive, first match), or -1.
  int Find(std::string_view name) const { return names.IndexOf(name); }
};

// Parses an archive's header and index from the file's first bytes. `file_size` is the size of
// the whole file, against which every entry is checked. False (and `index` left empty) when the
// header test fails or the index is malformed: the file ends inside its header or index,
// records too small for the family's fields, a name without its NUL; `damage` then says which
// (empty for a failed header test). A record whose entry reaches past the end of the file is
// left out and named in `damage`; the others are kept. Pictures (of picture archives, and of
// type 1 in append archives) and music tracks are read by their own header, not by the
// record's size: only that their header fits is checked.
bool ParseArchiveIndex(std::span<const uint8_t> head, uint64_t file_size, ArchiveFamily family,
                       ArchiveIndex& index);
// The number of bytes ParseArchiveIndex needs from a file whose first 16 bytes are `header`
// (16 + records × record size); 16 when the header is short.
size_t ArchiveIndexLength(std::span<const uint8_t> header);

// Reads the index of the archive file at the real path `path` and keeps the file open in it
// (a script archive is read whole into it instead); damage is said on stderr. False leaves
// `index` empty but for its path and damage.
bool ReadArchiveIndex(const std::string& path, ArchiveFamily family, ArchiveIndex& index);

// Reads `count` bytes at `offset` of the archive's file (or of its contents held in memory);
// nothing when the range passes the end or the file cannot be read.
std::optional<std::vector<uint8_t>> ReadArchiveRange(const ArchiveIndex& index, uint64_t offset,
                                                     size_t count);
// Reads one entry's bytes (a held script from memory); false when the file has become shorter
// or unreadable, or a script could not be held at start.
bool ReadArchiveEntry(const ArchiveIndex& index, int record, std::vector<uint8_t>& bytes);
// The bytes of a whole archive file `file` after the furthest entry of its `index`: what the
// index does not see (a script archive's record maps). Empty when there are none.
std::span<const uint8_t> BytesAfterEntries(const ArchiveIndex& index, std::span<const uint8_t> file);
// What became of the archive's file since its index was read.
enum class ArchiveChange { kNone, kChanged, kReplaced, kRemoved };
ArchiveChange ArchiveChangeSinceRead(const ArchiveIndex& index);

}  // namespace resources
