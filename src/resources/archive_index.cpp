// Archive indexes: header test, fixed fields placed from each record's end, names upper-cased
// when the index is read, every entry checked against the file's size.
#include "resources/archive_index.h"

#include "platform/byte_reader.h"
#include "platform/file_system.h"

namespace resources {

namespace {

constexpr size_t kHeaderSize = 16;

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

}  // namespace

size_t ArchiveIndexLength(std::span<const uint8_t> header) {
  uint16_t size = 0, count = 0;
  if (!platform::ReadU16At(header, 4, size) || !platform::ReadU16At(header, 6, count))
    return kHeaderSize;
  return kHeaderSize + size_t{size} * count;
}

bool ParseArchiveIndex(std::span<const uint8_t> head, uint64_t file_size, ArchiveFamily family,
                       ArchiveIndex& index) {
  std::string path = index.path;
  index.Clear();
  if (head.size() < kHeaderSize || !HeaderTest(head.first(kHeaderSize), family)) return false;
  platform::ByteReader reader(head);
  reader.Skip(4);
  const size_t record_size = reader.U16();
  const size_t count = reader.U16();
  const size_t fixed = FixedFieldBytes(family);
  if (count == 0) {
    index.path = path;
    return true;
  }
  // A record must hold at least a one-byte name (its NUL) in front of the fixed fields.
  if (record_size < fixed + 1 || head.size() < kHeaderSize + record_size * count) return false;

  ArchiveIndex out;
  out.names.items.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::span<const uint8_t> record = head.subspan(kHeaderSize + i * record_size, record_size);
    const size_t name_room = record_size - fixed;
    size_t name_length = 0;
    while (name_length < name_room && record[name_length] != 0) ++name_length;
    if (name_length == name_room) return false;  // no NUL before the fixed fields

    uint32_t size = 0, offset = 0, extra = 0;
    platform::ReadU32At(record, record_size - 8, size);
    platform::ReadU32At(record, record_size - 4, offset);
    if (uint64_t{offset} + size > file_size) return false;
    out.names.Add(platform::UpperCase(
        std::string_view(reinterpret_cast<const char*>(record.data()), name_length)));
    out.Offset.push_back(offset);
    out.Size.push_back(size);
    if (family == ArchiveFamily::Append || family == ArchiveFamily::Script) {
      platform::ReadU32At(record, record_size - 12, extra);
      out.Extra.push_back(extra);
    }
    if (family == ArchiveFamily::Append)
      out.EntryType.push_back(static_cast<int8_t>(record[record_size - 13]));
  }
  out.entry_count = static_cast<int32_t>(count);
  out.path = path;
  index = std::move(out);
  return true;
}

bool ReadArchiveIndex(const std::string& path, ArchiveFamily family, ArchiveIndex& index) {
  index.Clear();
  auto file = std::make_shared<const platform::ReadOnlyFile>(path);
  const std::optional<uint64_t> file_size = file->Size();
  if (!file_size) return false;
  std::optional<std::vector<uint8_t>> header = file->ReadRange(0, kHeaderSize);
  if (!header) return false;
  // An index longer than the file is refused before it is read.
  std::optional<std::vector<uint8_t>> head = file->ReadRange(0, ArchiveIndexLength(*header));
  if (!head) return false;
  index.path = path;
  if (!ParseArchiveIndex(*head, *file_size, family, index)) {
    index.Clear();
    return false;
  }
  index.file = std::move(file);
  return true;
}

std::optional<std::vector<uint8_t>> ReadArchiveRange(const ArchiveIndex& index, uint64_t offset,
                                                     size_t count) {
  if (!index.file) return std::nullopt;
  return index.file->ReadRange(offset, count);
}

bool ReadArchiveEntry(const ArchiveIndex& index, int record, std::vector<uint8_t>& bytes) {
  if (record < 0 || record >= index.entry_count) return false;
  std::optional<std::vector<uint8_t>> data =
      ReadArchiveRange(index, index.Offset[record], index.Size[record]);
  if (!data) return false;
  bytes = std::move(*data);
  return true;
}

bool ArchiveReplaced(const ArchiveIndex& index) {
  return index.file && !index.file->IsAt(index.path);
}

}  // namespace resources
