// The kit's archive format of the voice and sound-effect archives: every byte scrambled with a
// 12-byte key by its file position, a header, a header block with the name, file and directory
// tables, and entries stored plain or packed with the kit's LZ coding.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace resources {

using DxaKey = std::array<uint8_t, 12>;

constexpr uint32_t kDxaPlain = 0xFFFFFFFFu;       // CompressedSize of an entry stored plain
constexpr uint32_t kDxaDirectoryBit = 0x10;       // Attributes bit of a directory
constexpr uint32_t kDxaNoParent = 0xFFFFFFFFu;    // ParentOffset of the root

struct DxaHeader {
  uint16_t Version = 0;
  uint32_t HeadSize = 0;
  uint32_t DataStart = 0;
  uint32_t HeadAddress = 0;
  uint32_t FileTableStart = 0;
  uint32_t DirectoryTableStart = 0;
  uint32_t CodePage = 932;
};

struct DxaFileEntry {
  uint32_t NameOffset = 0;
  uint32_t Attributes = 0;
  uint64_t CreationTime = 0;
  uint64_t WriteTime = 0;
  uint32_t DataOffset = 0;
  uint32_t DataSize = 0;
  uint32_t CompressedSize = kDxaPlain;
};

// One open archive: its file, key, header and header block.
struct DxaArchive {
  std::string path;       // real path of the archive file
  int fd = -1;
  std::vector<uint8_t> image;  // the whole file unscrambled, for an archive held in memory
                               // (fd is -1, the key then is all zeros)
  uint64_t file_size = 0;
  DxaKey key{};
  DxaHeader header;
  bool any_high_byte_leads = false;  // code pages 936, 949, 950: every byte >= 0x80 leads
  std::vector<uint8_t> head;         // the unscrambled header block
  uint32_t current_directory = 0;    // offset of the current directory's record

  DxaArchive() = default;
  DxaArchive(const DxaArchive&) = delete;
  DxaArchive& operator=(const DxaArchive&) = delete;
  ~DxaArchive();
};

// The 12 key bytes for a key text; an empty text uses the fill of the layer's settings.
DxaKey MakeDxaKey(std::string_view key_text);
// The fill used when no key text is set (a setting; the archives of a game are made with it).
void SetDxaKeyFill(std::span<const uint8_t> fill);
// XORs `buffer` with the key by the bytes' file positions starting at `position`.
void ApplyDxaKey(uint8_t* buffer, size_t length, uint64_t position, const DxaKey& key);

// What is wrong with the archive file at `path` (a real path), as far as its header tells: why
// it would be refused (cut, empty, not an archive at all, its header block past the file's
// end), or empty when its header is sound. The header block itself is not read.
std::string DxaArchiveFault(const std::string& path, std::string_view key_text);
// Opens an archive file (a real path); 0, or -1 with `archive` closed.
int OpenDxaArchiveFile(DxaArchive& archive, const std::string& path, std::string_view key_text);
// Opens an archive held in memory as the whole (scrambled) file; 0 or -1.
int OpenDxaArchiveFromMemory(DxaArchive& archive, std::span<const uint8_t> file,
                             std::string_view key_text);
void CloseDxaArchive(DxaArchive& archive);

struct DxaSearchName;

// Walks `path` (relative to the current directory; "." stays, ".." climbs, a leading separator
// starts at the root, a trailing one is allowed) and makes the directory it names current; 0,
// or -1 with `failed` set to the search form of the component that could not be entered and
// the current directory restored when asked, else left at the last directory reached.
int ChangeDxaDirectory(DxaArchive& archive, std::string_view path, bool restore_on_failure,
                       DxaSearchName* failed = nullptr);
// Makes the subdirectory of that search form in the current directory current; 0 or -1.
int EnterDxaSubdirectory(DxaArchive& archive, const DxaSearchName& name);

// The file entry at `path` inside the archive (relative to its current directory), or nothing
// when absent, malformed, or when the path names a directory. ASCII case is ignored.
std::optional<DxaFileEntry> FindDxaFileEntry(const DxaArchive& archive, std::string_view path);

// One item of a folder listing: the name as stored, its attributes, times and unpacked size.
struct DxaFindData {
  std::string name;
  uint32_t Attributes = 0;
  uint64_t CreationTime = 0;
  uint64_t WriteTime = 0;
  uint64_t DataSize = 0;
};

// A folder listing in progress: the directory listed, the next entry and the name pattern.
struct DxaFindState {
  const DxaArchive* archive = nullptr;
  uint32_t directory = 0;
  uint32_t next = 0;
  std::string pattern;
};

// Whether `name` fits `pattern`: '*' any run of characters, '?' one character (a two-byte
// character counts as one), ASCII letters in either case, two-byte characters byte for byte.
bool MatchDxaWildcard(std::string_view pattern, std::string_view name, bool any_high_byte_leads);
// Lists the folder part of `path` (relative to the current directory) for the items whose name
// fits its last component ("sub\*.ogg"); false when the folder is not in the archive or
// nothing fits. The archive must stay open while the listing goes on.
bool DxaFindFirst(const DxaArchive& archive, std::string_view path, DxaFindState& state,
                  DxaFindData& item);
// The next item that fits; false at the end.
bool DxaFindNext(DxaFindState& state, DxaFindData& item);
void DxaFindClose(DxaFindState& state);

// Reads a whole archive file (at most `max_size` bytes) into memory and opens it there; 0 or -1.
int LoadDxaArchiveToMemory(DxaArchive& archive, const std::string& path, std::string_view key_text,
                           size_t max_size = size_t{1} << 30);
// 1 when the archive is open and held in memory (loads finish at once), -1 otherwise.
int PollDxaArchiveLoad(const DxaArchive& archive);
// The unscrambled image of an archive held in memory, or empty. It opens again with
// OpenDxaArchiveFromMemory (an unscrambled archive reads with the alternative key).
std::span<const uint8_t> GetDxaArchiveImage(const DxaArchive& archive);
// The stored bytes of the file at `path` inside an archive held in memory (the kit LZ stream of
// a packed entry), and its entry; nothing when absent, not in memory or outside the image.
std::optional<std::span<const uint8_t>> GetDxaEntryImage(const DxaArchive& archive,
                                                         std::string_view path,
                                                         DxaFileEntry* entry = nullptr);

// Reads `length` bytes at file position `position`, unscrambled; false when short.
bool ReadDxaScrambled(const DxaArchive& archive, uint8_t* buffer, size_t length,
                      uint64_t position);

// Reads an entry's whole data (unpacking it when packed); false when it does not fit the file
// or its packed data is malformed.
bool ReadDxaEntryData(const DxaArchive& archive, const DxaFileEntry& entry,
                      std::vector<uint8_t>& data);

// The unpacked size in a kit LZ stream's header, or nothing when the header is short.
std::optional<uint32_t> KitDataUnpackedSize(std::span<const uint8_t> packed);
// Unpacks a kit LZ stream into `out` (resized to its unpacked size, at most `max_size`); false
// on malformed data: undefined distance codes, copies before the start or past the end, or a
// stream that does not fill the unpacked size.
bool DecompressKitData(std::span<const uint8_t> packed, std::vector<uint8_t>& out,
                       size_t max_size);

// The search form of one path component: bytes up to a NUL, '\' or '/', ASCII letters upper-
// cased, two-byte characters copied whole, NUL-padded to a multiple of 4 (at least one NUL).
struct DxaSearchName {
  std::vector<uint8_t> form;
  uint16_t sum = 0;
  uint16_t units = 0;
  size_t length = 0;  // bytes of the component in the path
};
DxaSearchName MakeDxaSearchName(std::string_view path, bool any_high_byte_leads);

}  // namespace resources
