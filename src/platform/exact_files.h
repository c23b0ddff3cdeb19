// Files by exact paths, with no letter-case matching: the path helpers the rest of the platform
// builds on, the one place where outside files are opened (regular files only), read whole or
// in part, and written atomically; the renames and looks at an entry itself that the saves rely
// on; private folders.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ----- Paths ------------------------------------------------------------------------------------
// Joins a folder and a name with one '/' between them.
std::string JoinPath(std::string_view folder, std::string_view name);
// The current folder, ending without a separator.
std::string CurrentFolder();
// A path of the command line made absolute from `base` (the current folder when empty), so
// that its ".." climbs above that folder when the path is resolved; a path that begins with
// '/' or '\\' is absolute and kept as it is.
std::string AbsolutePath(std::string_view path, std::string_view base = {});

// A symbolic link stands at the path itself (whatever it points to).
bool IsSymbolicLink(const std::string& path);
// Flushes the list of names of the folder at `folder` to the disc, so that a rename done in it
// survives a power cut; errno says why when it fails. A file system that cannot flush a folder
// has nothing more to flush.
bool FlushFolder(const std::string& folder);
// Copies the whole regular file `from` to `to` as one atomic write (so only over a regular
// file or nothing); a copy that could not write every byte is a failure and leaves the old
// target as it was.
bool CopyFileAtomically(const std::string& from, const std::string& to);

// ----- Opening outside data ------------------------------------------------------------------
// Every file the engine reads or locks is opened here, by a real path. Only a regular file is
// taken: a FIFO, a device or a folder in its place is a missing file (a FIFO would block the
// open). `flags` adds to O_CLOEXEC (O_RDONLY when none); the descriptor, or -1.
int OpenRegularFile(const std::string& real_path, int flags = 0, mode_t mode = 0);

enum class FileRead { kRead, kMissing, kFailed };
// Reads a whole regular file of at most `max_size` bytes. kMissing when nothing is there (or
// not a regular file); kFailed when it is there but could not be read whole (too large, no
// permission, a read error, no memory).
FileRead ReadWholeFileStatus(const std::string& path, size_t max_size,
                             std::vector<uint8_t>& bytes);
// Reads a whole file (by a real, already resolved path) when it is at most `max_size` bytes.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path,
                                                  size_t max_size = size_t{1} << 30);
// Reads `count` bytes at `offset` of a file; nothing when the file is shorter (checked before
// any memory is taken) or memory runs out.
std::optional<std::vector<uint8_t>> ReadFileRange(const std::string& path, uint64_t offset,
                                                  size_t count);

// What tells one state of a file from another: which file it is (device and inode) and, for
// the same file, its size and the times of its last write and last change, so that a file
// written over in place differs from itself as it was.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  bool SameFile(const FileStamp& other) const {
    return device == other.device && inode == other.inode;
  }
  bool operator==(const FileStamp&) const = default;
};
// The stamp of what the name `real_path` leads to now; nothing when no file is there.
std::optional<FileStamp> StampAt(const std::string& real_path);

// A regular file kept open for reading parts of it when they are needed. The file may shrink
// or change while it is open: a read says whether it got every byte it asked for.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  // Opens the regular file at a real path (O_CLOEXEC); closed when it cannot be opened.
  explicit ReadOnlyFile(const std::string& real_path);
  ~ReadOnlyFile();
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  bool IsOpen() const { return fd_ >= 0; }
  // The size the file has now, or nothing when it is closed or cannot be asked.
  std::optional<uint64_t> Size() const;
  // Reads bytes.size() bytes at `offset`; false when fewer could be read (the file ends
  // before, a read error, a closed file).
  bool ReadAt(uint64_t offset, std::span<uint8_t> bytes) const;
  // Reads `count` bytes at `offset`; nothing when the file is now shorter (checked before any
  // memory is taken), a read fails or memory runs out.
  std::optional<std::vector<uint8_t>> ReadRange(uint64_t offset, size_t count) const;
  // The open file's stamp now, or nothing when it is closed or cannot be asked.
  std::optional<FileStamp> Stamp() const;

 private:
  int fd_ = -1;
};

// A file written safely, in as many pieces as the writer likes: into a temporary file of its
// own beside the file (made new under a name no other writer uses), flushed, then renamed over
// the old file, and the folder flushed after the rename. Until Finish succeeds the old file
// stays as it was; a writer dropped unfinished, or one whose write failed, removes its
// temporary.
class AtomicFileWriter {
 public:
  // Only a regular file or nothing may stand at `path`: a symbolic link, a folder, a FIFO or a
  // device there is refused (Refused(); nothing is made) and left as it is, and the rename
  // replaces the entry at `path` itself, never what a link names. `through_links` is for the
  // player's own folders, where a link may keep a file elsewhere: a link at `path` is then
  // written through to its target. A file that exists keeps its read and write bits (never a
  // set-id, sticky or execute bit), a new one gets 0644 less the umask. Temporary files left by
  // a writer that was killed are removed when old enough; a folder is looked through for them
  // once a run, at its first write.
  explicit AtomicFileWriter(const std::string& path, bool through_links = false);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  // Appends bytes; false when the temporary could not be made or any write so far failed.
  bool Write(std::span<const uint8_t> bytes);
  // Puts the file in place; true once it has its name. A folder that cannot be flushed after
  // the rename is said on stderr but fails nothing: the file is written.
  bool Finish();
  // (Write and Finish leave errno ELOOP for a refused entry.)
  // Whether something other than a regular file stood at the path.
  bool Refused() const { return refused_; }

 private:
  void Abandon();
  std::string target_;
  std::string folder_;  // the target's
  std::string temp_;
  int fd_ = -1;
  bool ok_ = false;
  bool refused_ = false;
};

// Writes a whole file safely, as one piece of an AtomicFileWriter: anything but a regular file
// at `path` is refused (errno ELOOP) and left as it is.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
// The same for a file of the player's own folders: a link at `path` is written through.
bool WriteFileThroughLinks(const std::string& path, std::span<const uint8_t> bytes);

// ----- Files that are only ever regular files in their own folder (the saves) ---------------
// Exact paths: no letter-case matching, and a symbolic link is never followed.
enum class EntryKind { kMissing, kRegular, kOther };
// What stands at a path itself: nothing, a regular file, or something else (a symbolic link,
// a folder, a device, a FIFO).
EntryKind EntryAt(const std::string& path);
// Reads at most `max_size` bytes from the start of the regular file at `path`. kMissing when
// nothing is there; kFailed for anything but a regular file, or when it cannot be read.
FileRead ReadFileHead(const std::string& path, size_t max_size, std::vector<uint8_t>& bytes);
// WriteFileAtomically by the saves' name for it: only a regular file or nothing may stand at
// `path`; anything else there is refused (errno ELOOP) and left as it is.
bool ReplaceRegularFile(const std::string& path, std::span<const uint8_t> bytes);
// Renames the entry `from` itself to `to` (a link is moved, never followed).
bool RenameEntry(const std::string& from, const std::string& to);
// As RenameEntry, but nothing that stands at `to` (a file, a link, an empty folder) is ever
// replaced: the rename then fails with errno EEXIST. Where the file system cannot refuse in
// the rename itself, a hard link is made at `to` and `from` removed; where it offers no hard
// links either, `to` is looked at and a plain rename made (only for a folder that no other
// program writes, as the instance lock keeps the saves).
bool RenameEntryNoReplace(const std::string& from, const std::string& to);
// Removes the entry at `path` itself: a regular file, a link, a FIFO or a device, never a
// folder, and never another entry that differs in letter case. True when it was removed;
// errno says why not.
bool RemoveEntry(const std::string& path);
// Removes the temporary files that the atomic writes left in `folder` for the file names that
// `owned` accepts, whatever their age (no writer may be running); the names removed. Only this
// user's regular files of the writer's own naming are removed; a link is never followed.
std::vector<std::string> RemoveWriteTemporaries(
    const std::string& folder, const std::function<bool(std::string_view name)>& owned);

// ----- The system calls under the writes and renames --------------------------------------------
// A test puts in calls of its own to play a file system that cannot flush a folder or lacks a
// kind of rename; a member left empty is the real call. Each returns 0, or -1 with errno set.
struct FileSystemCalls {
  int (*flush_folder)(int folder_fd) = nullptr;                          // fsync
  int (*rename_no_replace)(const char* from, const char* to) = nullptr;  // renameat2, no replace
  int (*hard_link)(const char* from, const char* to) = nullptr;          // link
};
// Puts `calls` in place of the ones in use, which it returns.
FileSystemCalls ReplaceFileSystemCalls(const FileSystemCalls& calls);

// ----- Private files ---------------------------------------------------------------------------
// A folder only this user can enter (mode 0700), made new under `parent` with the name
// `prefix` + six random characters; its path, or nothing.
std::optional<std::string> MakePrivateFolder(std::string_view parent, std::string_view prefix);
// Removes a folder made by MakePrivateFolder with the files directly in it (links are removed,
// never followed).
bool RemovePrivateFolder(const std::string& folder);
// Copies `size` bytes at `offset` of the regular file `from` into a new file `to`, created
// exclusively (an existing file or a link there is a failure), in steps of `step` bytes. A
// short copy is a failure and leaves no file behind.
bool CopyRangeToNewFile(const std::string& from, uint64_t offset, uint64_t size,
                        const std::string& to, size_t step);

}  // namespace platform
