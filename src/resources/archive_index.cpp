// Archive indexes: header test, fixed fields placed from each record's end, names upper-cased
// when the index is read, every entry checked against the file's size (a record past the end
// is left out; pictures and music tracks by their own header); script archives, and the
// scripts of append archives, held in memory.
#include "resources/archive_index.h"

#include <algorithm>
#include <cstdio>

#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "resources/picture_codec.h"

namespace resources {

namespace {

constexpr size_t kHeaderSize = 16;
// A script archive is held whole in memory; far more than any game's scripts take.
constexpr uint64_t kMaxScriptArchiveSize = uint64_t{1} << 30;

// Only the kind digit (and a script archive's variant) is tested; the magic letters are not.
// The music, Ogg music and movie archives are taken without a look at their header.
bool HeaderTest(std::span<const uint8_t> header, ArchiveFamily family) {
  switch (family) {
    case ArchiveFamily::Append: return header[3] == '2';
    case ArchiveFamily::Script: return header[3] == '0' && header[2] == 'N';
    case ArchiveFamily::Picture: return header[3] == '1';
    case ArchiveFamily::Jpeg: return header[3] == '8';
    default: return true;
  }
}

// Bytes at the record's end taken by the fixed fields the family reads.
size_t FixedFieldBytes(ArchiveFamily family) {
  switch (family) {
    case ArchiveFamily::Append: return 13;
    case ArchiveFamily::Script: return 12;
    default: return 8;
  }
}

// The bytes an entry must have in the file, as far as the index tells: a picture (of a picture
// archive, or of type 1 in an append archive) and a music track are read by their own header,
// whatever the record's size says (other archive writers count it otherwise), so only that
// header must fit; their packed bytes or samples are bounded by the file's end when read.
// Every other entry is read by the record's size.
uint64_t EntryBytesKnown(ArchiveFamily family, int8_t type, uint32_t size) {
  if (family == ArchiveFamily::Picture ||
      (family == ArchiveFamily::Append && type == kAppendPictureEntry))
    return kEngineImageHeaderSize;
  if (family == ArchiveFamily::Music) return kMusicStreamHeaderSize;
  return size;
}

}  // namespace

size_t ArchiveIndexLength(std::span<const uint8_t> header) {
  uint16_t size = 0, count = 0;
  if (!platform::ReadU16At(header, 4, size) || !platform::ReadU16At(header, 6, count))
    return kHeaderSize;
  return kHeaderSize + size_t{size} * count;
}

namespace {

// Refuses the index: `index` keeps only its path and the reason.
bool Refuse(ArchiveIndex& index, std::string why) {
  std::string path = index.path;
  index.Clear();
  index.path = std::move(path);
  index.damage = std::move(why);
  return false;
}

// The damage text for records left out because their entries pass the end of the file.
std::string LeftOutRecords(const std::vector<std::string>& names) {
  constexpr size_t kNamesTold = 5;
  std::string text = names.size() == 1 ? "1 record reaches" :
                     std::to_string(names.size()) + " records reach";
  text += " past the end of the file and " + std::string(names.size() == 1 ? "is" : "are") +
          " left out (";
  for (size_t i = 0; i < names.size() && i < kNamesTold; ++i) {
    if (i > 0) text += ", ";
    text += platform::Cp932ToUtf8(names[i]);
  }
  if (names.size() > kNamesTold) text += ", ...";
  return text + ")";
}

}  // namespace

bool ParseArchiveIndex(std::span<const uint8_t> head, uint64_t file_size, ArchiveFamily family,
                       ArchiveIndex& index) {
  if (head.size() < kHeaderSize)
    return Refuse(index, "the file ends inside its header (" + std::to_string(head.size()) +
                             " of 16 bytes)");
  if (!HeaderTest(head.first(kHeaderSize), family)) return Refuse(index, {});
  platform::ByteReader reader(head);
  reader.Skip(4);
  const size_t record_size = reader.U16();
  const size_t count = reader.U16();
  const size_t fixed = FixedFieldBytes(family);
  ArchiveIndex out;
  out.path = index.path;
  if (count > 0) {
    // A record must hold at least a one-byte name (its NUL) in front of the fixed fields.
    if (record_size < fixed + 1)
      return Refuse(index, "its index records of " + std::to_string(record_size) +
                               " bytes are too small for their fields");
    if (head.size() < kHeaderSize + record_size * count)
      return Refuse(index, "the file ends inside its index (" + std::to_string(count) +
                               " records of " + std::to_string(record_size) + " bytes, " +
                               std::to_string(file_size) + " bytes in the file)");
  }
  std::vector<std::string> left_out;
  out.names.items.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::span<const uint8_t> record = head.subspan(kHeaderSize + i * record_size, record_size);
    const size_t name_room = record_size - fixed;
    size_t name_length = 0;
    while (name_length < name_room && record[name_length] != 0) ++name_length;
    if (name_length == name_room)
      return Refuse(index, "the name of index record " + std::to_string(i + 1) +
                               " runs into its fields");
    std::string name = platform::UpperCase(
        std::string_view(reinterpret_cast<const char*>(record.data()), name_length));

    uint32_t size = 0, offset = 0, extra = 0;
    platform::ReadU32At(record, record_size - 8, size);
    platform::ReadU32At(record, record_size - 4, offset);
    const int8_t type = family == ArchiveFamily::Append
                            ? static_cast<int8_t>(record[record_size - 13]) : int8_t{0};
    if (uint64_t{offset} + EntryBytesKnown(family, type, size) > file_size) {
      left_out.push_back(std::move(name));
      continue;
    }
    out.names.Add(std::move(name));
    out.Offset.push_back(offset);
    out.Size.push_back(size);
    if (family == ArchiveFamily::Append || family == ArchiveFamily::Script) {
      platform::ReadU32At(record, record_size - 12, extra);
      out.Extra.push_back(extra);
    }
    if (family == ArchiveFamily::Append) out.EntryType.push_back(type);
  }
  out.entry_count = static_cast<int32_t>(out.names.Count());
  if (!left_out.empty()) out.damage = LeftOutRecords(left_out);
  index = std::move(out);
  return true;
}

namespace {

// The part of the file the index is read from: the whole file for a script archive, else its
// header and index, cut at the end of the file (the parse says what is missing).
std::optional<std::vector<uint8_t>> ReadIndexBytes(const platform::ReadOnlyFile& file,
                                                   uint64_t file_size, ArchiveFamily family) {
  if (family == ArchiveFamily::Script) return file.ReadRange(0, file_size);
  auto within = [&](size_t n) { return static_cast<size_t>(std::min<uint64_t>(n, file_size)); };
  std::optional<std::vector<uint8_t>> header = file.ReadRange(0, within(kHeaderSize));
  if (!header) return std::nullopt;
  return file.ReadRange(0, within(ArchiveIndexLength(*header)));
}

// Reads the scripts of an append archive into its index, as a script archive is held whole: at
// most as much as a script archive may hold, each within its file. One that cannot be read is
// not held, and its loads fail.
void HoldScripts(const platform::ReadOnlyFile& file, ArchiveIndex& index) {
  auto held = std::make_shared<std::map<int, std::vector<uint8_t>>>();
  uint64_t total = 0;
  for (int i = 0; i < index.entry_count; ++i) {
    const auto at = static_cast<size_t>(i);
    if (index.EntryType[at] != 0 || total + index.Size[at] > kMaxScriptArchiveSize) continue;
    if (std::optional<std::vector<uint8_t>> bytes = file.ReadRange(index.Offset[at], index.Size[at])) {
      total += bytes->size();
      held->emplace(i, std::move(*bytes));
    }
  }
  index.held_scripts = std::move(held);
}

}  // namespace

bool ReadArchiveIndex(const std::string& path, ArchiveFamily family, ArchiveIndex& index) {
  index.Clear();
  auto file = std::make_shared<const platform::ReadOnlyFile>(path);
  const std::optional<platform::FileStamp> stamp = file->Stamp();
  if (!stamp) return false;
  index.path = path;
  std::optional<std::vector<uint8_t>> bytes;
  if (family == ArchiveFamily::Script && stamp->size > kMaxScriptArchiveSize)
    Refuse(index, "it is too large to be held as a script archive (" +
                      std::to_string(stamp->size) + " bytes)");
  else if (!(bytes = ReadIndexBytes(*file, stamp->size, family)))
    Refuse(index, "it cannot be read");
  const bool read = bytes && ParseArchiveIndex(*bytes, stamp->size, family, index);
  if (!index.damage.empty())
    std::fprintf(stderr, "kyve: %s: %s\n", path.c_str(), index.damage.c_str());
  if (!read) return false;
  index.stamp = stamp;
  if (family == ArchiveFamily::Append) HoldScripts(*file, index);
  if (family == ArchiveFamily::Script)
    index.contents = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
  else
    index.file = std::move(file);
  return true;
}

std::optional<std::vector<uint8_t>> ReadArchiveRange(const ArchiveIndex& index, uint64_t offset,
                                                     size_t count) {
  if (index.contents) {
    const std::vector<uint8_t>& all = *index.contents;
    if (offset > all.size() || count > all.size() - offset) return std::nullopt;
    return std::vector<uint8_t>(all.begin() + static_cast<ptrdiff_t>(offset),
                                all.begin() + static_cast<ptrdiff_t>(offset + count));
  }
  if (!index.file) return std::nullopt;
  return index.file->ReadRange(offset, count);
}

bool ReadArchiveEntry(const ArchiveIndex& index, int record, std::vector<uint8_t>& bytes) {
  if (record < 0 || record >= index.entry_count) return false;
  if (index.held_scripts && index.EntryType[static_cast<size_t>(record)] == 0) {
    const auto held = index.held_scripts->find(record);
    if (held == index.held_scripts->end()) return false;
    bytes = held->second;
    return true;
  }
  std::optional<std::vector<uint8_t>> data =
      ReadArchiveRange(index, index.Offset[record], index.Size[record]);
  if (!data) return false;
  bytes = std::move(*data);
  return true;
}

std::span<const uint8_t> BytesAfterEntries(const ArchiveIndex& index, std::span<const uint8_t> file) {
  uint64_t end = ArchiveIndexLength(file.first(std::min(file.size(), kHeaderSize)));
  for (int i = 0; i < index.entry_count; ++i)
    end = std::max(end, uint64_t{index.Offset[static_cast<size_t>(i)]} + index.Size[static_cast<size_t>(i)]);
  return end < file.size() ? file.subspan(static_cast<size_t>(end)) : std::span<const uint8_t>();
}

ArchiveChange ArchiveChangeSinceRead(const ArchiveIndex& index) {
  if (!index.stamp) return ArchiveChange::kNone;
  const std::optional<platform::FileStamp> now = platform::StampAt(index.path);
  if (!now) return ArchiveChange::kRemoved;
  if (!now->SameFile(*index.stamp)) return ArchiveChange::kReplaced;
  return *now == *index.stamp ? ArchiveChange::kNone : ArchiveChange::kChanged;
}

}  // namespace resources
