// The kit's archive-aware file layer: a path whose folder has an archive file of that name
// ("kv_cv\A.ogg" with "kv_cv.kyv" beside the folder) reads the entry inside the archive, any
// other path the plain file. Handles, reads, seeks and sizes for the kit and the sound decoder.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/kit_archive.h"

namespace resources {

// One archive shared by every open entry of it.
struct SharedArchiveSlot {
  int references = 0;
  DxaArchive archive;
  std::string path;  // upper-cased full path, the table's key
};

struct DxaEntryStream {
  const DxaArchive* archive = nullptr;
  DxaFileEntry entry;
  std::vector<uint8_t> data;  // the whole unpacked data of a packed entry
  bool packed = false;
  uint64_t position = 0;
  bool at_end = false;
};

struct OpenFileRecord {
  int kind = 0;  // 0 plain disk file, 1 archive entry
  int fd = -1;   // kind 0
  uint64_t size = 0;
  uint64_t position = 0;  // kind 0
  bool at_end = false;    // kind 0
  int archive_index = -1; // kind 1
  DxaEntryStream stream;  // kind 1
};

// One folder listing: inside an archive, or of a plain folder listed whole when it starts.
struct FindRecord {
  int kind = 0;                    // 0 plain folder, 1 archive folder
  std::vector<DxaFindData> items;  // kind 0: the items that fit
  size_t next = 0;                 // kind 0
  int archive_index = -1;          // kind 1
  DxaFindState state;              // kind 1
};

constexpr int kSharedArchiveSlots = 4096;
constexpr int kFindSlots = 256;
constexpr int kOpenFileSlots = 32768;
constexpr uint32_t kFileHandleBits = 0xF0000000u;
constexpr size_t kMaxArchiveExtension = 63;

struct KitFileLayerState {
  std::string ArchiveExtension;  // empty means "DXA"
  std::array<uint8_t, 12> KeyFill{'k', 'y', 'v', 'e', '-', 'a', 'r', 'c', 'h', 'i', 'v', 'e'};
  std::string KeyText;           // none in this game

  // Resolution cache: the folder part of the archive found last and its shared-table slot.
  std::string cached_folder;
  int cached_index = -1;
  std::string cached_key;        // the archive's upper-cased path, to reopen it after a sweep
  std::string cached_real_path;

  std::vector<std::unique_ptr<SharedArchiveSlot>> shared;  // kSharedArchiveSlots
  int shared_count = 0;
  std::vector<std::unique_ptr<OpenFileRecord>> files;      // kOpenFileSlots
  int file_count = 0;
  std::vector<std::unique_ptr<FindRecord>> finds;          // kFindSlots

  std::mutex lock;
  bool initialised = false;
};

extern KitFileLayerState KitLayer;

// Stores the extension when it is not empty and shorter than 64 characters, else clears it.
void SetArchiveExtension(std::string_view text);
void InitArchiveFileLayer();
void EndArchiveFileLayer();

// Opens a path (any separators and letter case, relative to the current folder); a handle, or
// 0 when neither an archive entry nor a plain file can be opened.
uint32_t ArchiveStreamOpen(std::string_view path, bool use_cache = false, int not_used = 0,
                           bool asynchronous = false);
int ArchiveStreamClose(uint32_t handle);
int64_t ArchiveStreamTell(uint32_t handle);
// whence 0 start, 1 current, 2 end; the position is clamped to the file; 0 or -1.
int ArchiveStreamSeek(uint32_t handle, int64_t offset, int whence);
// Reads element_size × count bytes; the number of whole elements read, or -1 for a bad handle.
int64_t ArchiveStreamRead(void* buffer, size_t element_size, size_t count, uint32_t handle);
// -1 after a read that hit the end, 0 otherwise (-1 for a bad handle too).
int ArchiveStreamAtEnd(uint32_t handle);
int ArchiveStreamPoll(uint32_t handle);
int ArchiveStreamSetFolder(std::string_view path);
int ArchiveStreamGetFolder(char* buffer256);

// Lists the folder of `path` for the items whose name fits its last component ("kv_cv\\*.ogg"),
// inside the archive standing in for the folder when there is one. The first item and a
// handle, or 0 when the folder is missing or nothing fits. "." and ".." are never listed.
uint32_t ArchiveStreamFindFirst(std::string_view path, DxaFindData& item);
// The next item; 0, or -1 at the end or for a bad handle.
int ArchiveStreamFindNext(uint32_t handle, DxaFindData& item);
int ArchiveStreamFindClose(uint32_t handle);

// The sound loader's road: open, size by a seek to the end, read the whole file, close.
bool ReadKitFile(std::string_view path, std::vector<uint8_t>& bytes);

// The archive that covers `path`, for tests: the archive's upper-cased path and the path inside
// it, or false.
bool ResolveArchivePath(std::string_view path, std::string& archive_path, std::string& inside);

}  // namespace resources
