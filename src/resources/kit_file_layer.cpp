// The kit's archive-aware file layer: full upper-cased paths, the walk over folder prefixes for
// an archive file standing in for a folder (with a one-entry cache), the shared table of open
// archives, the open-file table and the entry streams.
#include "resources/kit_file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ansi_string.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace resources {

// The layer's one state: shared archive slots, open-file and listing tables, the settings and the
// one-entry folder cache. Init, End, the opens, the closes and path resolution take its mutex
// before touching it.
KitFileLayerState KitLayer;

namespace {

// Largest file ReadKitFile will load, 1 GiB; a larger size counts as a failed read.
constexpr size_t kMaxKitFile = size_t{1} << 30;

// One component of a full path: its upper-cased Shift-JIS form (the table's keys and the path
// inside an archive) and its name for the file system.
struct PathPart {
  // Upper-cased, with a current-folder name first turned to Shift-JIS when that works and kept as
  // it is when not.
  std::string key;
  std::string disk;
};

// The absolute components of a path. A drive prefix or a leading separator starts at the root;
// anything else at the current folder, whose names are the file system's own.
std::vector<PathPart> BuildUpperFullPath(std::string_view path) {
  std::vector<PathPart> parts;
  // Only a letter followed by ':' counts as a drive. The letter is then dropped and the rest
  // starts at the root, so "C:\snd\a.ogg" and "\snd\a.ogg" give the same parts.
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (drive) {
    path.remove_prefix(2);
  } else if (path.empty() || (path[0] != '\\' && path[0] != '/')) {
    // A relative path is prefixed by the current folder. With current folder "/home/u",
    // "snd\a.ogg" becomes HOME, U, SND, A.OGG.
    for (std::string& name : platform::SplitSystemPath(platform::CurrentFolder())) {
      std::string key = platform::UpperCase(platform::Utf8ToCp932Strict(name).value_or(name));
      parts.push_back({std::move(key), std::move(name)});
    }
  }
  size_t climbs = 0;
  std::vector<std::string> names = platform::SplitEnginePath(path, &climbs);
  // Each climb drops one prefix component, clamped at the root. With two prefix parts and three
  // climbs, resize goes to 0 rather than wrapping.
  parts.resize(parts.size() - std::min(climbs, parts.size()));
  for (const std::string& name : names)
    parts.push_back({platform::UpperCase(name), platform::EngineNameToSystem(name)});
  return parts;
}

// Only a join that starts at component 0 gets a leading '\'. With parts A, B, C, (0,3) gives
// "\A\B\C", the table key form, and (1,3) gives "B\C", the path inside an archive.
std::string JoinUpper(const std::vector<PathPart>& parts, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (i > from || from == 0) out += '\\';
    out += parts[i].key;
  }
  return out;
}

// The file system's path of all the components.
std::string JoinDisk(const std::vector<PathPart>& parts) {
  std::string out;
  for (const PathPart& part : parts) out += "/" + part.disk;
  // No components means the root itself.
  return out.empty() ? "/" : out;
}

std::string Extension() {
  // An empty setting falls back to "DXA".
  return KitLayer.ArchiveExtension.empty() ? std::string("DXA") : KitLayer.ArchiveExtension;
}

// Frees every slot no open file or listing refers to. An archive stays open after its last release
// until a sweep like this one runs.
void SweepUnusedArchives() {
  for (auto& slot : KitLayer.shared) {
    if (slot && slot->references < 1) {
      slot.reset();
      --KitLayer.shared_count;
    }
  }
}

// `key` is the upper-cased archive path, which identifies a slot. `hint` is tried first so the
// cached slot is found without a scan. Every success adds one reference, which the caller must
// later release.
int OpenSharedArchive(const std::string& key, const std::string& real_path, int hint) {
  auto& shared = KitLayer.shared;
  if (hint >= 0 && hint < kSharedArchiveSlots && shared[hint] && shared[hint]->path == key) {
    ++shared[hint]->references;
    return hint;
  }
  for (int i = 0; i < kSharedArchiveSlots; ++i) {
    if (shared[i] && shared[i]->path == key) {
      ++shared[i]->references;
      return i;
    }
  }
  // Unused archives are only freed once the table is full, so a reopened archive usually finds its
  // slot still open.
  if (KitLayer.shared_count >= kSharedArchiveSlots) SweepUnusedArchives();
  for (int i = 0; i < kSharedArchiveSlots; ++i) {
    if (shared[i]) continue;
    auto slot = std::make_unique<SharedArchiveSlot>();
    // A failed open gives up at once; the unfilled slot is destroyed with `slot`.
    if (OpenDxaArchiveFile(slot->archive, real_path, KitLayer.KeyText) != 0) return -1;
    slot->references = 1;
    slot->path = key;
    shared[i] = std::move(slot);
    ++KitLayer.shared_count;
    return i;
  }
  return -1;
}

// Only lowers the count and never closes the archive; closing is left to SweepUnusedArchives.
void ReleaseSharedArchive(int index) {
  if (index >= 0 && index < kSharedArchiveSlots && KitLayer.shared[index])
    --KitLayer.shared[index]->references;
}

// The shared-archive slot covering the path (a reference is taken), and the path inside, or -1.
int ResolveLocked(const std::vector<PathPart>& parts, std::string& inside,
                  std::string* archive_key) {
  if (parts.empty()) return -1;
  const std::string full = JoinUpper(parts, 0, parts.size());

  const std::string& folder = KitLayer.cached_folder;
  // The cache applies only when the path goes past the cached folder at a separator. With cached
  // folder "\A\SND", "\A\SND\X.OGG" matches but "\A\SNDX\Y.OGG" does not.
  if (!folder.empty() && full.size() > folder.size() && full.compare(0, folder.size(), folder) == 0 &&
      full[folder.size()] == '\\') {
    // The archive may have been swept since it was cached, so it is reopened through the cached
    // key and real path, with the old index as hint.
    int index = OpenSharedArchive(KitLayer.cached_key, KitLayer.cached_real_path, KitLayer.cached_index);
    if (index < 0) return -1;
    inside = full.substr(folder.size() + 1);
    if (archive_key) *archive_key = KitLayer.cached_key;
    KitLayer.cached_index = index;
    return index;
  }

  const std::string extension = Extension();
  std::string real = "/";
  // Every component but the last is tried as a folder an archive stands for, from the root down.
  // The first "<name>.DXA" that opens wins, so an outer archive hides any deeper one.
  for (size_t k = 0; k + 1 < parts.size(); ++k) {
    std::optional<std::string> file = platform::ResolvePath(parts[k].disk + "." + extension, real);
    if (file && platform::FileExists(*file)) {
      // The key is built from upper-cased names, so the same archive reached with different case
      // shares one slot.
      std::string key = JoinUpper(parts, 0, k + 1) + "." + extension;
      int index = OpenSharedArchive(key, *file, -1);
      if (index >= 0) {
        KitLayer.cached_folder = JoinUpper(parts, 0, k + 1);
        KitLayer.cached_index = index;
        KitLayer.cached_key = key;
        KitLayer.cached_real_path = *file;
        inside = JoinUpper(parts, k + 1, parts.size());
        if (archive_key) *archive_key = key;
        return index;
      }
    }
    // No archive here: go down into the plain folder; without one no deeper archive exists.
    std::optional<std::string> next = platform::ResolvePath(parts[k].disk, real);
    // Returning -1 here sends the caller to the plain file system.
    if (!next || !platform::FolderExists(*next)) return -1;
    real = *next;
  }
  return -1;
}

OpenFileRecord* Record(uint32_t handle) {
  // A handle must carry all of kFileHandleBits; the remaining bits are the table slot.
  if ((handle & kFileHandleBits) != kFileHandleBits) return nullptr;
  uint32_t slot = handle & ~kFileHandleBits;
  if (slot >= KitLayer.files.size()) return nullptr;
  return KitLayer.files[slot].get();
}

bool OpenPlain(const std::vector<PathPart>& parts, OpenFileRecord& record) {
  std::optional<std::string> real = platform::ResolvePath(JoinDisk(parts));
  if (!real) return false;
  int fd = platform::OpenRegularFile(*real);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  // Kind 0 is a plain file and kind 1 an archive entry. The size is taken once at open time.
  record.kind = 0;
  record.fd = fd;
  record.size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool OpenEntryStream(const DxaArchive& archive, const std::string& inside, DxaEntryStream& s) {
  std::optional<DxaFileEntry> entry = FindDxaFileEntry(archive, inside);
  if (!entry) return false;
  s.archive = &archive;
  s.entry = *entry;
  s.position = 0;
  s.at_end = false;
  // Packing exists only from archive version 2. A packed entry is unpacked whole at open, so its
  // reads become copies from `data`.
  s.packed = archive.header.Version > 1 && entry->CompressedSize != kDxaPlain;
  if (s.packed) return ReadDxaEntryData(archive, *entry, s.data);
  // Stored entries are read on demand; they must lie inside the file.
  return uint64_t{archive.header.DataStart} + entry->DataOffset + entry->DataSize <=
         archive.file_size;
}

// A kind-1 record only drops its archive reference; the archive itself stays in the shared table.
void CloseRecord(OpenFileRecord& record) {
  if (record.kind == 0 && record.fd >= 0) ::close(record.fd);
  if (record.kind == 1) ReleaseSharedArchive(record.archive_index);
}

// The items of a plain folder whose names (in their Shift-JIS form) fit the pattern.
std::vector<DxaFindData> ListPlainFolder(const std::vector<PathPart>& folder,
                                         std::string_view pattern) {
  std::vector<DxaFindData> items;
  const std::string real = JoinDisk(folder);
  for (platform::FolderItem& found : platform::ListFolder(real)) {
    DxaFindData item;
    item.name = platform::Utf8ToCp932Strict(found.name).value_or(found.name);
    // Names are matched in their Shift-JIS form with any_high_byte_leads false, ASCII case
    // ignored.
    if (!MatchDxaWildcard(pattern, item.name, false)) continue;
    item.Attributes = found.is_folder ? kDxaDirectoryBit : 0;
    // Folders, and files whose size cannot be read, list with DataSize 0.
    if (!found.is_folder) item.DataSize = platform::FileSize(platform::JoinPath(real, found.name)).value_or(0);
    items.push_back(std::move(item));
  }
  return items;
}

bool StartListing(std::string_view path, FindRecord& record, DxaFindData& item) {
  std::vector<PathPart> parts = BuildUpperFullPath(path);
  if (parts.empty()) return false;
  std::string inside;
  int index = ResolveLocked(parts, inside, nullptr);
  if (index >= 0) {
    record.kind = 1;
    record.archive_index = index;
    // The path inside the archive still ends in the pattern component, which DxaFindFirst splits
    // off itself.
    if (DxaFindFirst(KitLayer.shared[index]->archive, inside, record.state, item)) return true;
    // A listing that finds nothing keeps no reference.
    ReleaseSharedArchive(index);
    return false;
  }
  const std::string pattern = parts.back().key;
  parts.pop_back();
  record.kind = 0;
  // A plain folder is listed completely up front; FindNext then just walks `items` from `next`.
  record.items = ListPlainFolder(parts, pattern);
  if (record.items.empty()) return false;
  item = record.items[0];
  record.next = 1;
  return true;
}

FindRecord* Find(uint32_t handle) {
  if ((handle & kFileHandleBits) != kFileHandleBits) return nullptr;
  uint32_t slot = handle & ~kFileHandleBits;
  if (slot >= KitLayer.finds.size()) return nullptr;
  return KitLayer.finds[slot].get();
}

}  // namespace

void SetArchiveExtension(std::string_view text) {
  // An empty or over-long extension resets to the default "DXA".
  if (!text.empty() && text.size() <= kMaxArchiveExtension)
    KitLayer.ArchiveExtension = std::string(text);
  else
    KitLayer.ArchiveExtension.clear();
}

void InitArchiveFileLayer() {
  std::lock_guard<std::mutex> guard(KitLayer.lock);
  // Repeated calls do nothing; the tables are sized only once.
  if (KitLayer.initialised) return;
  KitLayer.shared.resize(kSharedArchiveSlots);
  KitLayer.files.resize(kOpenFileSlots);
  KitLayer.finds.resize(kFindSlots);
  SweepUnusedArchives();
  KitLayer.initialised = true;
}

void EndArchiveFileLayer() {
  std::lock_guard<std::mutex> guard(KitLayer.lock);
  if (!KitLayer.initialised) return;
  for (auto& record : KitLayer.files) {
    if (record) {
      CloseRecord(*record);
      record.reset();
    }
  }
  KitLayer.file_count = 0;
  for (auto& find : KitLayer.finds) {
    // Listings still open lose their archive references, so the sweep below can close those
    // archives.
    if (find && find->kind == 1) ReleaseSharedArchive(find->archive_index);
    find.reset();
  }
  SweepUnusedArchives();
  KitLayer.cached_folder.clear();
  KitLayer.cached_index = -1;
  KitLayer.initialised = false;
}

// Only `path` is used. Opens finish at once, and 0 means failure.
uint32_t ArchiveStreamOpen(std::string_view path, bool use_cache, int not_used,
                           bool asynchronous) {
  if (!KitLayer.initialised) InitArchiveFileLayer();
  std::lock_guard<std::mutex> guard(KitLayer.lock);
  if (KitLayer.file_count >= kOpenFileSlots) return 0;
  auto& files = KitLayer.files;
  size_t slot = 0;
  while (slot < files.size() && files[slot]) ++slot;
  if (slot == files.size()) return 0;
  auto record = std::make_unique<OpenFileRecord>();

  std::string inside;
  const std::vector<PathPart> parts = BuildUpperFullPath(path);
  int index = ResolveLocked(parts, inside, nullptr);
  // A path no archive covers is opened as a plain file.
  if (index < 0) {
    if (!OpenPlain(parts, *record)) return 0;
  } else {
    record->kind = 1;
    record->archive_index = index;
    if (!OpenEntryStream(KitLayer.shared[index]->archive, inside, record->stream)) {
      ReleaseSharedArchive(index);
      return 0;
    }
    // The stream's size is the unpacked size, so seeks and reads are in unpacked bytes even for
    // packed entries.
    record->size = record->stream.entry.DataSize;
  }
  files[slot] = std::move(record);
  ++KitLayer.file_count;
  return kFileHandleBits | static_cast<uint32_t>(slot);
}

int ArchiveStreamClose(uint32_t handle) {
  std::lock_guard<std::mutex> guard(KitLayer.lock);
  OpenFileRecord* record = Record(handle);
  if (!record) return -1;
  CloseRecord(*record);
  KitLayer.files[handle & ~kFileHandleBits].reset();
  --KitLayer.file_count;
  return 0;
}

int64_t ArchiveStreamTell(uint32_t handle) {
  OpenFileRecord* record = Record(handle);
  if (!record) return -1;
  return static_cast<int64_t>(record->kind == 0 ? record->position : record->stream.position);
}

int ArchiveStreamSeek(uint32_t handle, int64_t offset, int whence) {
  OpenFileRecord* record = Record(handle);
  if (!record) return -1;
  uint64_t& position = record->kind == 0 ? record->position : record->stream.position;
  bool& at_end = record->kind == 0 ? record->at_end : record->stream.at_end;
  const int64_t size = static_cast<int64_t>(record->size);
  // whence 0 is from the start, 1 from the current position and 2 from the end. With size 100,
  // (−30, 2) gives 70, and (50, 1) at 80 gives 130, clamped to 100. An offset that would overflow
  // lands at the end.
  int64_t base = whence == 1 ? static_cast<int64_t>(position) : whence == 2 ? size : 0;
  int64_t target = offset > INT64_MAX - base ? size : base + offset;
  position = static_cast<uint64_t>(std::clamp<int64_t>(target, 0, size));
  // Any seek clears the end flag, even one to the end.
  at_end = false;
  return 0;
}

int64_t ArchiveStreamRead(void* buffer, size_t element_size, size_t count, uint32_t handle) {
  OpenFileRecord* record = Record(handle);
  if (!record) return -1;
  if (element_size == 0 || count == 0) return 0;
  // Guards element_size * count against overflow.
  if (count > SIZE_MAX / element_size) return -1;
  uint64_t& position = record->kind == 0 ? record->position : record->stream.position;
  bool& at_end = record->kind == 0 ? record->at_end : record->stream.at_end;
  // The flag is only set by a read that starts at or past the end, so reaching the end exactly
  // still leaves the next read to set it.
  if (at_end) return 0;
  if (position >= record->size) {
    at_end = true;
    return 0;
  }
  // Bytes wanted are cut to what remains.
  size_t n = static_cast<size_t>(std::min<uint64_t>(element_size * count, record->size - position));
  uint8_t* out = static_cast<uint8_t*>(buffer);
  if (record->kind == 0) {
    size_t done = 0;
    while (done < n) {
      ssize_t got = ::pread(record->fd, out + done, n - done,
                            static_cast<off_t>(position + done));
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    n = done;  // a file that shrank gives what is there
  } else {
    const DxaEntryStream& s = record->stream;
    if (s.packed) {
      std::memcpy(out, s.data.data() + position, n);
    } else {
      // A stored entry is read straight from the archive at DataStart + DataOffset + position and
      // unscrambled by its file position.
      uint64_t at = uint64_t{s.archive->header.DataStart} + s.entry.DataOffset + position;
      if (!ReadDxaScrambled(*s.archive, out, n, at)) return -1;
    }
  }
  at_end = false;
  position += n;
  // Like fread, whole elements are counted, yet position moves by every byte read. With element
  // size 4, count 10 and 6 bytes left, 1 is returned and position advances 6.
  return static_cast<int64_t>(n / element_size);
}

int ArchiveStreamAtEnd(uint32_t handle) {
  OpenFileRecord* record = Record(handle);
  if (!record) return -1;
  bool at_end = record->kind == 0 ? record->at_end : record->stream.at_end;
  // -1 means the end flag is set, 0 that it is not.
  return at_end ? -1 : 0;
}

// Opens are synchronous, so any live handle reports 1.
int ArchiveStreamPoll(uint32_t handle) { return Record(handle) ? 1 : -1; }

int ArchiveStreamSetFolder(std::string_view path) {
  return platform::SetCurrentFolder(path) ? 0 : -1;
}

int ArchiveStreamGetFolder(char* buffer256) {
  std::string folder = platform::CurrentFolder();
  // The buffer takes at most 255 bytes plus the NUL; a longer folder is cut.
  size_t n = std::min<size_t>(folder.size(), 255);
  std::memcpy(buffer256, folder.data(), n);
  buffer256[n] = '\0';
  return 0;
}

uint32_t ArchiveStreamFindFirst(std::string_view path, DxaFindData& item) {
  if (!KitLayer.initialised) InitArchiveFileLayer();
  std::lock_guard<std::mutex> guard(KitLayer.lock);
  auto& finds = KitLayer.finds;
  size_t slot = 0;
  while (slot < finds.size() && finds[slot]) ++slot;
  if (slot == finds.size()) return 0;
  auto record = std::make_unique<FindRecord>();
  // A listing with no first item takes no slot and returns 0.
  if (!StartListing(path, *record, item)) return 0;
  finds[slot] = std::move(record);
  return kFileHandleBits | static_cast<uint32_t>(slot);
}

int ArchiveStreamFindNext(uint32_t handle, DxaFindData& item) {
  FindRecord* record = Find(handle);
  if (!record) return -1;
  if (record->kind == 1) return DxaFindNext(record->state, item) ? 0 : -1;
  if (record->next >= record->items.size()) return -1;
  item = record->items[record->next++];
  return 0;
}

int ArchiveStreamFindClose(uint32_t handle) {
  std::lock_guard<std::mutex> guard(KitLayer.lock);
  FindRecord* record = Find(handle);
  if (!record) return -1;
  if (record->kind == 1) {
    DxaFindClose(record->state);
    ReleaseSharedArchive(record->archive_index);
  }
  KitLayer.finds[handle & ~kFileHandleBits].reset();
  return 0;
}

bool ReadKitFile(std::string_view path, std::vector<uint8_t>& bytes) {
  uint32_t handle = ArchiveStreamOpen(path);
  if (handle == 0) return false;
  // The size comes from seeking to the end and telling, which for an archive entry is its unpacked
  // size.
  ArchiveStreamSeek(handle, 0, 2);
  int64_t size = ArchiveStreamTell(handle);
  ArchiveStreamSeek(handle, 0, 0);
  bool ok = size >= 0 && static_cast<uint64_t>(size) <= kMaxKitFile;
  std::vector<uint8_t> data;
  try {
    if (ok) data.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    ok = false;  // too large for memory: a missing file
  }
  // The whole file is read as one element, so the result is 1 or failure. An empty file needs no
  // read.
  if (ok) ok = size == 0 || ArchiveStreamRead(data.data(), data.size(), 1, handle) == 1;
  ArchiveStreamClose(handle);
  if (ok) bytes = std::move(data);
  return ok;
}

bool ResolveArchivePath(std::string_view path, std::string& archive_path, std::string& inside) {
  if (!KitLayer.initialised) InitArchiveFileLayer();
  std::lock_guard<std::mutex> guard(KitLayer.lock);
  // `archive_path` receives the upper-cased archive key, such as "\A\SND.DXA", not its real path.
  int index = ResolveLocked(BuildUpperFullPath(path), inside, &archive_path);
  if (index < 0) return false;
  // Only the names are wanted, so the reference taken by ResolveLocked is dropped at once; the
  // archive stays open until a sweep.
  ReleaseSharedArchive(index);
  return true;
}

}  // namespace resources
