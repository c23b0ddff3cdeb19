// The kit's archive format: key making and position scrambling, the header and header block,
// name search forms, the directory walk and the kit LZ decoder. Every table offset, name and
// length is checked against the header block or the file before use.
#include "resources/kit_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/ansi_string.h"
#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "resources/kit_file_layer.h"

namespace resources {

namespace {

constexpr uint8_t kAlternativeKeyByte = 0x00;  // twelve equal bytes: an unscrambled archive
constexpr size_t kMaxHeadSize = size_t{64} << 20;
constexpr size_t kMaxEntrySize = size_t{1} << 30;
// The most output one packed byte can stand for: a copy of 8195 bytes from four bytes.
constexpr uint64_t kMaxKitLzExpansion = 8195 / 4 + 1;

uint8_t Rotl(uint8_t v, int n) { return static_cast<uint8_t>((v << n) | (v >> (8 - n))); }

size_t FileEntrySize(const DxaArchive& a) { return a.header.Version <= 1 ? 40 : 44; }

bool IsLead(uint8_t b, bool any_high) { return any_high ? b >= 0x80 : platform::IsLeadByte(b); }

bool ReadRaw(const DxaArchive& a, uint8_t* buffer, size_t length, uint64_t position) {
  if (position > a.file_size || length > a.file_size - position) return false;
  if (a.fd < 0) {
    if (length) std::memcpy(buffer, a.image.data() + position, length);
    return true;
  }
  size_t done = 0;
  while (done < length) {
    ssize_t got = ::pread(a.fd, buffer + done, length - done, static_cast<off_t>(position + done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

struct DirectoryRecord {
  uint32_t ParentOffset = 0;
  uint32_t EntryCount = 0;
  uint32_t FirstEntryOffset = 0;
};

std::optional<DirectoryRecord> ReadDirectory(const DxaArchive& a, uint32_t offset) {
  std::span<const uint8_t> head(a.head);
  uint64_t at = uint64_t{a.header.DirectoryTableStart} + offset;
  DirectoryRecord d;
  if (at + 16 > head.size()) return std::nullopt;
  platform::ReadU32At(head, at + 4, d.ParentOffset);
  platform::ReadU32At(head, at + 8, d.EntryCount);
  platform::ReadU32At(head, at + 12, d.FirstEntryOffset);
  return d;
}

std::optional<DxaFileEntry> ReadFileEntry(const DxaArchive& a, const DirectoryRecord& dir,
                                          uint32_t i) {
  const size_t size = FileEntrySize(a);
  uint64_t at = uint64_t{a.header.FileTableStart} + dir.FirstEntryOffset + uint64_t{i} * size;
  if (at + size > a.head.size()) return std::nullopt;
  platform::ByteReader r(std::span<const uint8_t>(a.head).subspan(at, size));
  DxaFileEntry e;
  e.NameOffset = r.U32();
  e.Attributes = r.U32();
  e.CreationTime = r.U32();
  e.CreationTime |= uint64_t{r.U32()} << 32;
  r.Skip(8);
  e.WriteTime = r.U32();
  e.WriteTime |= uint64_t{r.U32()} << 32;
  e.DataOffset = r.U32();
  e.DataSize = r.U32();
  e.CompressedSize = size == 44 ? r.U32() : kDxaPlain;
  return e;
}

// Unit count, then byte sum, then the words of the search form.
bool NameMatches(const DxaArchive& a, uint32_t name_offset, const DxaSearchName& want) {
  std::span<const uint8_t> head(a.head);
  uint16_t units = 0, sum = 0;
  if (!platform::ReadU16At(head, name_offset, units) || units != want.units) return false;
  if (!platform::ReadU16At(head, uint64_t{name_offset} + 2, sum) || sum != want.sum) return false;
  uint64_t at = uint64_t{name_offset} + 4;
  if (at + want.form.size() > head.size()) return false;
  return std::memcmp(head.data() + at, want.form.data(), want.form.size()) == 0;
}

// Searches directory `dir` for an entry of that name: a directory when `want_directory`,
// else a file.
std::optional<DxaFileEntry> FindInDirectory(const DxaArchive& a, uint32_t dir_offset,
                                            const DxaSearchName& name, bool want_directory) {
  std::optional<DirectoryRecord> dir = ReadDirectory(a, dir_offset);
  if (!dir) return std::nullopt;
  for (uint32_t i = 0; i < dir->EntryCount; ++i) {
    std::optional<DxaFileEntry> e = ReadFileEntry(a, *dir, i);
    if (!e) return std::nullopt;  // the table ends inside the header block
    bool is_dir = (e->Attributes & kDxaDirectoryBit) != 0;
    if (is_dir == want_directory && NameMatches(a, e->NameOffset, name)) return e;
  }
  return std::nullopt;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Reads the header under the key (or the alternative key) and checks that the header block
// lies inside the file; empty when it does, else why the archive is refused.
std::string ReadHeader(DxaArchive& a, std::string_view key_text) {
  a.key = MakeDxaKey(key_text);
  uint8_t head[28];
  auto cut = [&](size_t wanted) {
    return "the file ends inside its header (" + std::to_string(a.file_size) + " of " +
           std::to_string(wanted) + " bytes)";
  };
  if (!ReadDxaScrambled(a, head, 8, 0)) return cut(24);
  if (head[0] != 'D' || head[1] != 'X') {
    a.key.fill(kAlternativeKeyByte);
    if (!ReadDxaScrambled(a, head, 8, 0) || head[0] != 'D' || head[1] != 'X')
      return "it is not a kit archive (no \"DX\" at its start under the archive key)";
  }
  DxaHeader& h = a.header;
  h.Version = static_cast<uint16_t>(head[2] | head[3] << 8);
  if (h.Version > 4) return "its version " + std::to_string(h.Version) + " is not one of 0 to 4";
  const size_t rest = h.Version == 4 ? 20 : 16;
  if (!ReadDxaScrambled(a, head + 8, rest, 8)) return cut(8 + rest);
  platform::ByteReader r(std::span<const uint8_t>(head, 8 + rest));
  r.Skip(4);
  h.HeadSize = r.U32();
  h.DataStart = r.U32();
  h.HeadAddress = r.U32();
  h.FileTableStart = r.U32();
  h.DirectoryTableStart = r.U32();
  h.CodePage = h.Version == 4 ? r.U32() : 932;
  a.any_high_byte_leads = h.CodePage == 936 || h.CodePage == 949 || h.CodePage == 950;
  if (h.HeadSize > kMaxHeadSize)
    return "its header block of " + std::to_string(h.HeadSize) + " bytes is beyond the limit";
  if (uint64_t{h.HeadAddress} + h.HeadSize > a.file_size)
    return "its header block (" + std::to_string(h.HeadSize) + " bytes at " +
           std::to_string(h.HeadAddress) + ") reaches past the end of the file (" +
           std::to_string(a.file_size) + " bytes)";
  return {};
}

int OpenCommon(DxaArchive& a, std::string_view key_text) {
  if (!ReadHeader(a, key_text).empty()) return -1;
  try {
    a.head.resize(a.header.HeadSize);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (!ReadDxaScrambled(a, a.head.data(), a.head.size(), a.header.HeadAddress)) return -1;
  a.current_directory = 0;
  return 0;
}

// Opens the file at `path` for reading into `a` (its descriptor and size); false when it is no
// regular file or cannot be opened.
bool OpenFile(DxaArchive& a, const std::string& path) {
  int fd = platform::OpenRegularFile(path);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  a.fd = fd;
  a.path = path;
  a.file_size = static_cast<uint64_t>(st.st_size);
  return true;
}

// Opens an archive held in memory; the image is unscrambled once, so its reads copy bytes.
int OpenImage(DxaArchive& a, std::vector<uint8_t> file, std::string_view key_text) {
  a.image = std::move(file);
  a.file_size = a.image.size();
  if (OpenCommon(a, key_text) != 0) {
    CloseDxaArchive(a);
    return -1;
  }
  ApplyDxaKey(a.image.data(), a.image.size(), 0, a.key);
  a.key.fill(0);
  return 0;
}

}  // namespace

DxaArchive::~DxaArchive() { CloseDxaArchive(*this); }

DxaKey MakeDxaKey(std::string_view key_text) {
  DxaKey k{};
  if (key_text.empty()) {
    k = KitLayer.KeyFill;
  } else {
    for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<uint8_t>(key_text[i % key_text.size()]);
  }
  // Each position gets a transformation of its own.
  k[0] = static_cast<uint8_t>(~k[0]);
  k[1] = Rotl(k[1], 4);
  k[2] ^= 0x8A;
  k[3] = static_cast<uint8_t>(~Rotl(k[3], 4));
  k[4] = static_cast<uint8_t>(~k[4]);
  k[5] ^= 0xAC;
  k[6] = static_cast<uint8_t>(~k[6]);
  k[7] = static_cast<uint8_t>(~Rotl(k[7], 3));
  k[8] = Rotl(k[8], 5);
  k[9] ^= 0x7F;
  k[10] = static_cast<uint8_t>(Rotl(k[10], 4) ^ 0xD6);
  k[11] ^= 0xCC;
  return k;
}

void SetDxaKeyFill(std::span<const uint8_t> fill) {
  for (size_t i = 0; i < KitLayer.KeyFill.size(); ++i)
    KitLayer.KeyFill[i] = fill.empty() ? 0 : fill[i % fill.size()];
}

void ApplyDxaKey(uint8_t* buffer, size_t length, uint64_t position, const DxaKey& key) {
  size_t k = position % 12;
  for (size_t i = 0; i < length; ++i) {
    buffer[i] ^= key[k];
    if (++k == 12) k = 0;
  }
}

bool ReadDxaScrambled(const DxaArchive& archive, uint8_t* buffer, size_t length,
                      uint64_t position) {
  if (!ReadRaw(archive, buffer, length, position)) return false;
  ApplyDxaKey(buffer, length, position, archive.key);
  return true;
}

std::string DxaArchiveFault(const std::string& path, std::string_view key_text) {
  DxaArchive archive;
  if (!OpenFile(archive, path)) return "it cannot be opened";
  return ReadHeader(archive, key_text);
}

int OpenDxaArchiveFile(DxaArchive& archive, const std::string& path, std::string_view key_text) {
  CloseDxaArchive(archive);
  if (!OpenFile(archive, path)) return -1;
  if (OpenCommon(archive, key_text) != 0) {
    CloseDxaArchive(archive);
    return -1;
  }
  return 0;
}

int OpenDxaArchiveFromMemory(DxaArchive& archive, std::span<const uint8_t> file,
                             std::string_view key_text) {
  CloseDxaArchive(archive);
  return OpenImage(archive, std::vector<uint8_t>(file.begin(), file.end()), key_text);
}

void CloseDxaArchive(DxaArchive& archive) {
  if (archive.fd >= 0) ::close(archive.fd);
  archive.fd = -1;
  archive.path.clear();
  archive.image.clear();
  archive.file_size = 0;
  archive.header = DxaHeader{};
  archive.head.clear();
  archive.current_directory = 0;
}

DxaSearchName MakeDxaSearchName(std::string_view path, bool any_high_byte_leads) {
  DxaSearchName name;
  size_t i = 0;
  uint32_t sum = 0;
  while (i < path.size() && path[i] != '\0' && !IsSeparator(path[i])) {
    uint8_t b = static_cast<uint8_t>(path[i]);
    if (IsLead(b, any_high_byte_leads) && i + 1 < path.size()) {
      uint8_t t = static_cast<uint8_t>(path[i + 1]);
      name.form.push_back(b);
      name.form.push_back(t);
      sum += b + t;
      i += 2;
      continue;
    }
    if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 'a' + 'A');
    name.form.push_back(b);
    sum += b;
    ++i;
  }
  name.length = i;
  size_t padded = (name.form.size() + 4) / 4 * 4;
  name.form.resize(padded, 0);
  name.units = static_cast<uint16_t>(padded / 4);
  name.sum = static_cast<uint16_t>(sum);
  return name;
}

namespace {

// The subdirectory of that name in directory `dir`: its record's offset in the directory table.
std::optional<uint32_t> Subdirectory(const DxaArchive& a, uint32_t dir, const DxaSearchName& name) {
  std::optional<DxaFileEntry> sub = FindInDirectory(a, dir, name, true);
  if (!sub) return std::nullopt;
  return sub->DataOffset;
}

// Enters one component from `dir`: "" (a doubled or trailing separator) and "." stay, ".."
// climbs (not above the root), a name enters its subdirectory.
bool StepInto(const DxaArchive& a, uint32_t& dir, std::string_view component,
              const DxaSearchName& name) {
  if (component.empty() || component == ".") return true;
  if (component == "..") {
    std::optional<DirectoryRecord> d = ReadDirectory(a, dir);
    if (!d || d->ParentOffset == kDxaNoParent) return false;
    dir = d->ParentOffset;
    return true;
  }
  std::optional<uint32_t> sub = Subdirectory(a, dir, name);
  if (!sub) return false;
  dir = *sub;
  return true;
}

// Where a walk stopped: the directory reached, and the component held back or not entered.
struct DxaWalk {
  uint32_t directory = 0;
  DxaSearchName last;
  std::string_view last_component;
};

// Walks `path` from `walk.directory`, component by component; with `keep_last` the last
// component is not entered but handed back. False when a component cannot be entered.
bool WalkDxaPath(const DxaArchive& a, std::string_view path, bool keep_last, DxaWalk& walk) {
  size_t i = 0;
  if (!path.empty() && IsSeparator(path[0])) {
    walk.directory = 0;
    while (i < path.size() && IsSeparator(path[i])) ++i;
  }
  for (;;) {
    DxaSearchName name = MakeDxaSearchName(path.substr(i), a.any_high_byte_leads);
    const size_t end = i + name.length;
    const bool last = end >= path.size();
    std::string_view component = path.substr(i, name.length);
    if ((last && keep_last) || !StepInto(a, walk.directory, component, name)) {
      walk.last = std::move(name);
      walk.last_component = component;
      return last && keep_last;
    }
    if (last) return true;
    i = end + 1;
  }
}

// The name of a name record as stored (letters in their given case), or nothing when it does
// not end inside the header block.
std::optional<std::string> StoredName(const DxaArchive& a, uint32_t name_offset) {
  uint16_t units = 0;
  if (!platform::ReadU16At(a.head, name_offset, units)) return std::nullopt;
  platform::ByteReader r(a.head);
  if (!r.Seek(uint64_t{name_offset} + 4 + uint64_t{units} * 4)) return std::nullopt;
  return r.CString();
}

// The characters of a text: one byte each, or two for a character that a lead byte begins.
std::vector<std::string_view> Characters(std::string_view text, bool any_high_byte_leads) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < text.size();) {
    size_t n = IsLead(static_cast<uint8_t>(text[i]), any_high_byte_leads) && i + 1 < text.size() ? 2 : 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameCharacter(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return a.size() == 1 ? AsciiUpper(a[0]) == AsciiUpper(b[0]) : a == b;
}

}  // namespace

int ChangeDxaDirectory(DxaArchive& archive, std::string_view path, bool restore_on_failure,
                       DxaSearchName* failed) {
  DxaWalk walk;
  walk.directory = archive.current_directory;
  if (WalkDxaPath(archive, path, false, walk)) {
    archive.current_directory = walk.directory;
    return 0;
  }
  if (failed) *failed = walk.last;
  if (!restore_on_failure) archive.current_directory = walk.directory;
  return -1;
}

int EnterDxaSubdirectory(DxaArchive& archive, const DxaSearchName& name) {
  std::optional<uint32_t> sub = Subdirectory(archive, archive.current_directory, name);
  if (!sub) return -1;
  archive.current_directory = *sub;
  return 0;
}

std::optional<DxaFileEntry> FindDxaFileEntry(const DxaArchive& archive, std::string_view path) {
  if (archive.head.empty()) return std::nullopt;
  // The walk stops before the file name; a folder of the path that is not in the archive means
  // the file is not there either.
  DxaWalk walk;
  walk.directory = archive.current_directory;
  if (!WalkDxaPath(archive, path, true, walk)) return std::nullopt;
  // A name that is "." or "..", empty (a trailing separator) or a directory is no file.
  std::string_view name = walk.last_component;
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  if (FindInDirectory(archive, walk.directory, walk.last, true)) return std::nullopt;
  return FindInDirectory(archive, walk.directory, walk.last, false);
}

bool MatchDxaWildcard(std::string_view pattern, std::string_view name, bool any_high_byte_leads) {
  const std::vector<std::string_view> p = Characters(pattern, any_high_byte_leads);
  const std::vector<std::string_view> n = Characters(name, any_high_byte_leads);
  // Greedy match; on a mismatch the last '*' takes one more character of the name.
  size_t pi = 0, ni = 0, star = p.size(), resume = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == "*") {
      star = pi++;
      resume = ni;
    } else if (pi < p.size() && (p[pi] == "?" || SameCharacter(p[pi], n[ni]))) {
      ++pi;
      ++ni;
    } else if (star < p.size()) {
      pi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == "*") ++pi;
  return pi == p.size();
}

bool DxaFindFirst(const DxaArchive& archive, std::string_view path, DxaFindState& state,
                  DxaFindData& item) {
  state = DxaFindState{};
  if (archive.head.empty()) return false;
  DxaWalk walk;
  walk.directory = archive.current_directory;
  if (!WalkDxaPath(archive, path, true, walk)) return false;
  state.archive = &archive;
  state.directory = walk.directory;
  state.pattern = std::string(walk.last_component);
  return DxaFindNext(state, item);
}

bool DxaFindNext(DxaFindState& state, DxaFindData& item) {
  if (!state.archive) return false;
  const DxaArchive& a = *state.archive;
  std::optional<DirectoryRecord> dir = ReadDirectory(a, state.directory);
  if (!dir) return false;
  while (state.next < dir->EntryCount) {
    std::optional<DxaFileEntry> e = ReadFileEntry(a, *dir, state.next++);
    if (!e) {
      state.next = dir->EntryCount;  // the table ends inside the header block
      return false;
    }
    std::optional<std::string> name = StoredName(a, e->NameOffset);
    if (!name || !MatchDxaWildcard(state.pattern, *name, a.any_high_byte_leads)) continue;
    item.name = std::move(*name);
    item.Attributes = e->Attributes;
    item.CreationTime = e->CreationTime;
    item.WriteTime = e->WriteTime;
    item.DataSize = (e->Attributes & kDxaDirectoryBit) ? 0 : e->DataSize;
    return true;
  }
  return false;
}

void DxaFindClose(DxaFindState& state) { state = DxaFindState{}; }

int LoadDxaArchiveToMemory(DxaArchive& archive, const std::string& path, std::string_view key_text,
                           size_t max_size) {
  CloseDxaArchive(archive);
  std::vector<uint8_t> file;
  if (platform::ReadWholeFileStatus(path, max_size, file) != platform::FileRead::kRead) return -1;
  if (OpenImage(archive, std::move(file), key_text) != 0) return -1;
  archive.path = path;
  return 0;
}

int PollDxaArchiveLoad(const DxaArchive& archive) {
  return archive.fd < 0 && !archive.image.empty() && !archive.head.empty() ? 1 : -1;
}

std::span<const uint8_t> GetDxaArchiveImage(const DxaArchive& archive) {
  if (PollDxaArchiveLoad(archive) != 1) return {};
  return archive.image;
}

std::optional<std::span<const uint8_t>> GetDxaEntryImage(const DxaArchive& archive,
                                                         std::string_view path,
                                                         DxaFileEntry* entry) {
  std::span<const uint8_t> image = GetDxaArchiveImage(archive);
  std::optional<DxaFileEntry> e = FindDxaFileEntry(archive, path);
  if (image.empty() || !e) return std::nullopt;
  const bool plain = archive.header.Version <= 1 || e->CompressedSize == kDxaPlain;
  const uint64_t stored = plain ? e->DataSize : e->CompressedSize;
  const uint64_t start = uint64_t{archive.header.DataStart} + e->DataOffset;
  if (start > image.size() || stored > image.size() - start) return std::nullopt;
  if (entry) *entry = *e;
  return image.subspan(start, stored);
}

std::optional<uint32_t> KitDataUnpackedSize(std::span<const uint8_t> packed) {
  uint32_t size = 0;
  if (packed.size() < 9 || !platform::ReadU32At(packed, 0, size)) return std::nullopt;
  return size;
}

bool DecompressKitData(std::span<const uint8_t> packed, std::vector<uint8_t>& out,
                       size_t max_size) {
  uint32_t unpacked = 0, packed_size = 0;
  if (packed.size() < 9 || !platform::ReadU32At(packed, 0, unpacked) ||
      !platform::ReadU32At(packed, 4, packed_size))
    return false;
  if (packed_size < 9 || packed_size > packed.size() || unpacked > max_size ||
      unpacked > uint64_t{packed_size} * kMaxKitLzExpansion)
    return false;
  const uint8_t escape = packed[8];
  const uint8_t* in = packed.data();
  size_t ip = 9;
  std::vector<uint8_t> data(unpacked);
  uint8_t* dest = data.data();
  size_t op = 0;
  while (ip < packed_size) {
    const uint8_t b = in[ip++];
    if (b != escape) {
      if (op >= unpacked) return false;
      dest[op++] = b;
      continue;
    }
    if (ip >= packed_size) return false;
    uint8_t c = in[ip++];
    if (c == escape) {
      if (op >= unpacked) return false;
      dest[op++] = escape;
      continue;
    }
    if (c > escape) --c;
    size_t length = (c >> 3) + 4;
    if (c & 4) {
      if (ip >= packed_size) return false;
      length += size_t{in[ip++]} * 32;
    }
    size_t field = 0;
    switch (c & 3) {
      case 0:
        if (ip + 1 > packed_size) return false;
        field = in[ip];
        ip += 1;
        break;
      case 1:
        if (ip + 2 > packed_size) return false;
        field = in[ip] | in[ip + 1] << 8;
        ip += 2;
        break;
      case 2:
        if (ip + 3 > packed_size) return false;
        field = in[ip] | in[ip + 1] << 8 | size_t{in[ip + 2]} << 16;
        ip += 3;
        break;
      default:
        return false;  // no distance field is defined for this code
    }
    const size_t distance = field + 1;
    if (distance > op || length > unpacked - op) return false;
    // Copies in chunks that never overlap: the `distance` bytes of the pattern, then twice as
    // many, doubling; each chunk starts a whole number of periods in, so it is the same copy.
    uint8_t* to = dest + op;
    const uint8_t* from = to - distance;
    size_t done = 0;
    while (done < length) {
      size_t n = std::min(distance + done, length - done);
      std::memcpy(to + done, from, n);
      done += n;
    }
    op += length;
  }
  if (op != unpacked) return false;
  out = std::move(data);
  return true;
}

namespace {

bool ReadEntryData(const DxaArchive& archive, const DxaFileEntry& entry,
                   std::vector<uint8_t>& data) {
  const uint64_t start = uint64_t{archive.header.DataStart} + entry.DataOffset;
  if (entry.DataSize > kMaxEntrySize) return false;
  if (archive.header.Version <= 1 || entry.CompressedSize == kDxaPlain) {
    if (start + entry.DataSize > archive.file_size) return false;
    std::vector<uint8_t> bytes(entry.DataSize);
    if (!ReadDxaScrambled(archive, bytes.data(), bytes.size(), start)) return false;
    data = std::move(bytes);
    return true;
  }
  if (start + entry.CompressedSize > archive.file_size) return false;
  std::vector<uint8_t> packed(entry.CompressedSize);
  if (!ReadDxaScrambled(archive, packed.data(), packed.size(), start)) return false;
  std::vector<uint8_t> bytes;
  if (!DecompressKitData(packed, bytes, entry.DataSize) || bytes.size() != entry.DataSize)
    return false;
  data = std::move(bytes);
  return true;
}

}  // namespace

bool ReadDxaEntryData(const DxaArchive& archive, const DxaFileEntry& entry,
                      std::vector<uint8_t>& data) {
  // Sizes are checked against the file and the format's caps first; memory that still cannot
  // be had makes the entry missing.
  try {
    return ReadEntryData(archive, entry, data);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace resources
