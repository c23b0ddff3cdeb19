// Files by exact paths: the path helpers, the one place where outside files are opened (regular
// files only), read whole or in part, and written atomically; exact-name renames and looks for
// the saves; private folders. No letter-case matching here (that is file_system.cpp's, which
// rests on this).
#include "platform/exact_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace platform {

namespace {

int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileStamp StampOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<uint64_t>(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

// Writes all of `data`; false on any error.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// Reads up to `size` bytes at `offset`; the count read (short only at the end of the file), or
// -1 on an error.
ssize_t ReadAt(int fd, uint8_t* data, size_t size, uint64_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// Copies from `in` at `offset` to `out` in steps of `step` bytes: exactly `size` bytes, or to
// the end of the file when no size is given.
bool CopyBytes(int in, uint64_t offset, std::optional<uint64_t> size, int out, size_t step) {
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(size ? static_cast<size_t>(std::min<uint64_t>(*size, step)) : step);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint64_t left = size.value_or(UINT64_MAX);
  while (left > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
    ssize_t got = ReadAt(in, buffer.data(), want, offset);
    if (got < 0) return false;
    if (static_cast<size_t>(got) < want && size) return false;  // the file ends early
    if (!WriteAll(out, buffer.data(), static_cast<size_t>(got))) return false;
    if (got == 0) break;
    offset += static_cast<uint64_t>(got);
    left -= static_cast<uint64_t>(got);
  }
  return true;
}

// The file a path finally names: symbolic links followed, so that a write replaces the target
// and leaves the link in place. A link that names nothing yet gives the path it names.
std::string FinalTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> buffer(4096);
    ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
    if (n <= 0) return path;
    std::string link(buffer.data(), static_cast<size_t>(n));
    if (link[0] != '/') {
      size_t slash = path.rfind('/');
      link = slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    path = link;
  }
  return path;
}

// Temporary files of AtomicFileWriter: "<name>.tmp-" and mkstemp's six characters.
constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempRandom = 6;
// A temporary file older than this was left by a writer that was killed.
constexpr time_t kStaleTempSeconds = 15 * 60;

// The name of the file a temporary of AtomicFileWriter was made for, or nothing when `name`
// is no such temporary (mkstemp's characters are letters and digits).
std::optional<std::string_view> TemporaryOf(std::string_view name) {
  if (name.size() <= kTempMark.size() + kTempRandom) return std::nullopt;
  const size_t mark = name.size() - kTempRandom - kTempMark.size();
  if (name.substr(mark, kTempMark.size()) != kTempMark) return std::nullopt;
  const std::string_view random = name.substr(name.size() - kTempRandom);
  const auto alphanumeric = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  if (!std::all_of(random.begin(), random.end(), alphanumeric)) return std::nullopt;
  return name.substr(0, mark);
}

// The names in `folder` of the temporary files made for the files that `owned` accepts.
std::vector<std::string> FindTemporaries(const std::string& folder,
                                         const std::function<bool(std::string_view)>& owned) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* item = ::readdir(dir)) {
    const std::optional<std::string_view> leaf = TemporaryOf(item->d_name);
    if (leaf && owned(*leaf)) names.emplace_back(item->d_name);
  }
  ::closedir(dir);
  return names;
}

// Removes the temporary `name` of `folder` when it is this user's regular file, older than
// `min_age` seconds.
bool RemoveTemporary(const std::string& folder, const std::string& name, time_t min_age) {
  const std::string path = JoinPath(folder, name);
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
         ::time(nullptr) - st.st_mtime >= min_age && ::unlink(path.c_str()) == 0;
}

// The temporaries that stood in `folder` at the first write into it in this process and were
// made for the file `leaf`, taken from the record. A folder is read once, however many files
// are written into it, so that writing many files stays linear.
std::vector<std::string> TakeTemporariesFoundAtFirstWrite(const std::string& folder,
                                                          const std::string& leaf) {
  static std::mutex lock;
  // By the folder's absolute path: the temporaries by the file they were made for.
  static std::map<std::string, std::multimap<std::string, std::string>, std::less<>> found;
  const std::lock_guard<std::mutex> hold(lock);
  const auto [at, first] = found.try_emplace(AbsolutePath(folder));
  if (first) {
    for (std::string& name : FindTemporaries(folder, [](std::string_view) { return true; }))
      at->second.emplace(std::string(*TemporaryOf(name)), std::move(name));
  }
  std::vector<std::string> names;
  const auto [begin, end] = at->second.equal_range(leaf);
  for (auto i = begin; i != end; ++i) names.push_back(std::move(i->second));
  at->second.erase(begin, end);
  return names;
}

// A temporary older than this was left by a writer that was killed, in this run or before.
void RemoveStaleTemporaries(const std::string& folder, const std::string& leaf) {
  for (const std::string& name : TakeTemporariesFoundAtFirstWrite(folder, leaf))
    RemoveTemporary(folder, name, kStaleTempSeconds + 1);
}

FileSystemCalls& Calls() {
  static FileSystemCalls calls;
  return calls;
}

int FlushFolderCall(int fd) {
  return Calls().flush_folder ? Calls().flush_folder(fd) : ::fsync(fd);
}

int RenameNoReplaceCall(const char* from, const char* to) {
  if (Calls().rename_no_replace) return Calls().rename_no_replace(from, to);
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int HardLinkCall(const char* from, const char* to) {
  return Calls().hard_link ? Calls().hard_link(from, to) : ::link(from, to);
}

// The process's umask, read without changing it: a change, even for a moment, would give the
// files other threads make meanwhile the wrong mode. Nothing when it cannot be read (no /proc).
std::optional<mode_t> CurrentUmask() {
  const int fd = OpenRegularFile("/proc/self/status");
  if (fd < 0) return std::nullopt;
  std::string status(4096, '\0');
  const ssize_t got = ReadAt(fd, reinterpret_cast<uint8_t*>(status.data()), status.size(), 0);
  ::close(fd);
  status.resize(got > 0 ? static_cast<size_t>(got) : 0);
  const size_t line = status.find("\nUmask:");
  if (line == std::string::npos) return std::nullopt;
  char* end = nullptr;
  const unsigned long mask = std::strtoul(status.c_str() + line + 7, &end, 8);
  if (end == status.c_str() + line + 7 || mask > 0777) return std::nullopt;
  return static_cast<mode_t>(mask);
}

// The mode a new file gets from an open with 0644: the umask applies. Nothing when the umask
// is unknown: the temporary then keeps the mode it was made with, this user's alone.
std::optional<mode_t> NewFileMode() {
  const std::optional<mode_t> mask = CurrentUmask();
  if (!mask) return std::nullopt;
  return 0644 & ~*mask;
}

// Errors by which a file system says it does not offer a call at all.
bool NotOffered(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  out += name;
  return out;
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  if (!::getcwd(buffer.data(), buffer.size())) return ".";
  std::string dir = buffer.data();
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string AbsolutePath(std::string_view path, std::string_view base) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return std::string(path);
  return JoinPath(base.empty() ? CurrentFolder() : std::string(base), path);
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A file system that cannot flush a folder (EINVAL) has nothing more to flush.
bool FlushFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = FlushFolderCall(fd) == 0 || errno == EINVAL;
  const int error = errno;
  const bool closed = ::close(fd) == 0;
  if (closed) errno = error;
  return closed && ok;
}

bool CopyFileAtomically(const std::string& from, const std::string& to) {
  const int in = OpenRegularFile(from);
  if (in < 0) return false;
  // As every other write: whole or not at all, and never through a link.
  AtomicFileWriter out(to);
  std::vector<uint8_t> buffer(size_t{1} << 16);
  bool ok = true;
  for (uint64_t offset = 0; ok;) {
    const ssize_t got = ReadAt(in, buffer.data(), buffer.size(), offset);
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ok = out.Write(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got)));
    offset += static_cast<uint64_t>(got);
  }
  ::close(in);
  return ok && out.Finish();
}

int OpenRegularFile(const std::string& real_path, int flags, mode_t mode) {
  if ((flags & O_ACCMODE) == 0) flags |= O_RDONLY;
  const int fd = ::open(real_path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  // Reads of a regular file never wait anyway; the flag only kept the open from blocking.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

FileRead ReadWholeFileStatus(const std::string& path, size_t max_size,
                             std::vector<uint8_t>& bytes) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    struct stat st;
    const bool absent = (errno == ENOENT || errno == ENOTDIR) ||
                        (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode));
    return absent ? FileRead::kMissing : FileRead::kFailed;
  }
  struct stat st;
  FileRead result = FileRead::kFailed;
  if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) <= max_size) {
    try {
      // One byte more than the size shows a file that grew while it was read.
      std::vector<uint8_t> data(static_cast<size_t>(st.st_size) + 1);
      ssize_t got = ReadAt(fd, data.data(), data.size(), 0);
      if (got >= 0 && static_cast<size_t>(got) <= max_size && got <= st.st_size) {
        data.resize(static_cast<size_t>(got));
        bytes = std::move(data);
        result = FileRead::kRead;
      }
    } catch (const std::bad_alloc&) {
    }
  }
  ::close(fd);
  return result;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t max_size) {
  std::vector<uint8_t> bytes;
  if (ReadWholeFileStatus(path, max_size, bytes) != FileRead::kRead) return std::nullopt;
  return bytes;
}

std::optional<std::vector<uint8_t>> ReadFileRange(const std::string& path, uint64_t offset,
                                                  size_t count) {
  return ReadOnlyFile(path).ReadRange(offset, count);
}

ReadOnlyFile::ReadOnlyFile(const std::string& real_path) : fd_(OpenRegularFile(real_path)) {}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::optional<uint64_t> ReadOnlyFile::Size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool ReadOnlyFile::ReadAt(uint64_t offset, std::span<uint8_t> bytes) const {
  if (fd_ < 0 || offset > static_cast<uint64_t>(INT64_MAX) - bytes.size()) return false;
  const ssize_t got = platform::ReadAt(fd_, bytes.data(), bytes.size(), offset);
  return got == static_cast<ssize_t>(bytes.size());
}

std::optional<std::vector<uint8_t>> ReadOnlyFile::ReadRange(uint64_t offset, size_t count) const {
  // The claimed range is held against the file's real size before any memory is taken.
  const std::optional<uint64_t> size = Size();
  if (!size || offset > *size || count > *size - offset) return std::nullopt;
  try {
    std::vector<uint8_t> bytes(count);
    if (ReadAt(offset, bytes)) return bytes;
  } catch (const std::bad_alloc&) {
  }
  return std::nullopt;
}

std::optional<FileStamp> ReadOnlyFile::Stamp() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return StampOf(st);
}

std::optional<FileStamp> StampAt(const std::string& real_path) {
  struct stat st;
  if (::stat(real_path.c_str(), &st) != 0) return std::nullopt;
  return StampOf(st);
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, bool through_links)
    : target_(through_links ? FinalTarget(path) : path) {
  // Whatever stands at the path itself: a link is not looked through.
  struct stat old;
  const bool exists = ::lstat(target_.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    refused_ = true;
    return;
  }
  const size_t slash = target_.rfind('/');
  folder_ = slash == std::string::npos ? "." : target_.substr(0, slash);
  const std::string leaf = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  RemoveStaleTemporaries(folder_, leaf);
  // mkostemp creates the name exclusively: a link or file planted at it is never opened.
  temp_ = JoinPath(folder_, leaf + std::string(kTempMark) + "XXXXXX");
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) return;
  // Read and write bits only: a set-id, sticky or execute bit is never carried over.
  const std::optional<mode_t> mode =
      exists ? std::optional<mode_t>(old.st_mode & 0666) : NewFileMode();
  ok_ = !mode || ::fchmod(fd_, *mode) == 0;
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

void AtomicFileWriter::Abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temp_.c_str());
  fd_ = -1;
  ok_ = false;
}

bool AtomicFileWriter::Write(std::span<const uint8_t> bytes) {
  if (refused_) errno = ELOOP;
  ok_ = ok_ && WriteAll(fd_, bytes.data(), bytes.size());
  return ok_;
}

bool AtomicFileWriter::Finish() {
  if (refused_) {
    errno = ELOOP;
    return false;
  }
  if (!ok_ || ::fsync(fd_) != 0) {
    Abandon();
    return false;
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    ::unlink(temp_.c_str());
    ok_ = false;
    return false;
  }
  ok_ = false;  // finished: nothing more is written
  // The file is in place, so the write has happened; only a power cut could still take the
  // new name back until the folder itself is on the disc.
  if (!FlushFolder(folder_))
    std::fprintf(stderr, "%s: the folder %s could not be flushed after %s was written (%s)\n",
                 program_invocation_short_name, folder_.c_str(), target_.c_str(),
                 std::strerror(errno));
  return true;
}

namespace {

bool WriteWhole(AtomicFileWriter& file, std::span<const uint8_t> bytes) {
  return file.Write(bytes) && file.Finish();
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  AtomicFileWriter file(path);
  return WriteWhole(file, bytes);
}

bool WriteFileThroughLinks(const std::string& path, std::span<const uint8_t> bytes) {
  AtomicFileWriter file(path, true);
  return WriteWhole(file, bytes);
}

EntryKind EntryAt(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return EntryKind::kMissing;
  return S_ISREG(st.st_mode) ? EntryKind::kRegular : EntryKind::kOther;
}

FileRead ReadFileHead(const std::string& path, size_t max_size, std::vector<uint8_t>& bytes) {
  const EntryKind kind = EntryAt(path);
  if (kind != EntryKind::kRegular)
    return kind == EntryKind::kMissing ? FileRead::kMissing : FileRead::kFailed;
  // A link put in place since the look above is still not followed.
  const int fd = OpenRegularFile(path, O_NOFOLLOW);
  if (fd < 0) return FileRead::kFailed;
  FileRead result = FileRead::kFailed;
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    try {
      std::vector<uint8_t> data(
          static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), max_size)));
      if (ReadAt(fd, data.data(), data.size(), 0) == static_cast<ssize_t>(data.size())) {
        bytes = std::move(data);
        result = FileRead::kRead;
      }
    } catch (const std::bad_alloc&) {
    }
  }
  ::close(fd);
  return result;
}

bool ReplaceRegularFile(const std::string& path, std::span<const uint8_t> bytes) {
  return WriteFileAtomically(path, bytes);
}

bool RenameEntry(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RenameEntryNoReplace(const std::string& from, const std::string& to) {
  if (RenameNoReplaceCall(from.c_str(), to.c_str()) == 0) return true;
  if (!NotOffered(errno)) return false;
  // The link fails with EEXIST when anything stands at `to`; a link to a link links the link.
  if (HardLinkCall(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return true;
    const int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return false;
  }
  if (!NotOffered(errno) && errno != EPERM) return false;
  // Neither is offered: only this instance writes its folder (it holds the instance lock), so
  // nothing takes the name between the look and the rename.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return errno == ENOENT && ::rename(from.c_str(), to.c_str()) == 0;
}

FileSystemCalls ReplaceFileSystemCalls(const FileSystemCalls& calls) {
  return std::exchange(Calls(), calls);
}

bool RemoveEntry(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::vector<std::string> RemoveWriteTemporaries(
    const std::string& folder, const std::function<bool(std::string_view name)>& owned) {
  std::vector<std::string> removed;
  for (std::string& name : FindTemporaries(folder, owned))
    if (RemoveTemporary(folder, name, 0)) removed.push_back(std::move(name));
  return removed;
}

std::optional<std::string> MakePrivateFolder(std::string_view parent, std::string_view prefix) {
  std::string pattern = JoinPath(parent, std::string(prefix) + "XXXXXX");
  if (!::mkdtemp(pattern.data())) return std::nullopt;  // made with mode 0700
  return pattern;
}

bool RemovePrivateFolder(const std::string& folder) {
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* item = ::readdir(dir)) {
      std::string_view name = item->d_name;
      if (name != "." && name != "..") ::unlink(JoinPath(folder, name).c_str());
    }
    ::closedir(dir);
  }
  return ::rmdir(folder.c_str()) == 0;
}

bool CopyRangeToNewFile(const std::string& from, uint64_t offset, uint64_t size,
                        const std::string& to, size_t step) {
  const int in = OpenRegularFile(from);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = out >= 0 && CopyBytes(in, offset, size, out, step);
  ::close(in);
  if (out >= 0 && ::close(out) != 0) ok = false;
  if (!ok && out >= 0) ::unlink(to.c_str());
  return ok;
}

}  // namespace platform
