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
  std::vector<uint8_t> image;  // the whole file, for an archive held in memory (fd is -1)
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

// Opens an archive file (a real path); 0, or -1 with `archive` closed.
int OpenDxaArchiveFile(DxaArchive& archive, const std::string& path, std::string_view key_text);
// Opens an archive held in memory as the whole (scrambled) file; 0 or -1.
int OpenDxaArchiveFromMemory(DxaArchive& archive, std::span<const uint8_t> file,
                             std::string_view key_text);
void CloseDxaArchive(DxaArchive& archive);

// The file entry at `path` inside the archive (relative to its current directory), or nothing
// when absent, malformed, or when the path names a directory. ASCII case is ignored.
std::optional<DxaFileEntry> FindDxaFileEntry(const DxaArchive& archive, std::string_view path);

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
