// The kit's file opener: plain files by default, the archive-aware layer once start-up
// installs it. Cookies are small indexes into a table of open plain files, which a movie's
// decoder thread reads beside the engine's thread, so the table is locked.
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/file_system.h"
#include "platform/kit_audio.h"

namespace platform {

namespace {

uint32_t PlainOpen(const char* path);
int64_t PlainRead(uint32_t cookie, void* buffer, size_t bytes);
int PlainSeek(uint32_t cookie, int64_t offset, int whence);
int64_t PlainTell(uint32_t cookie);
void PlainClose(uint32_t cookie);

// The opener's state: the functions in use and the open plain files (cookie = index + 1).
struct FileOpenerState {
  KitFileOps ops{PlainOpen, PlainRead, PlainSeek, PlainTell, PlainClose};
  std::vector<std::FILE*> plain_files;
  std::mutex plain_lock;
};

FileOpenerState& Opener() {
  static FileOpenerState state;
  return state;
}

std::vector<std::FILE*>& PlainFiles() { return Opener().plain_files; }

// The table's lock for one call; a FILE's own lock covers its reads and seeks.
std::unique_lock<std::mutex> HoldPlainFiles() { return std::unique_lock<std::mutex>(Opener().plain_lock); }

std::FILE* PlainFile(uint32_t cookie) {
  auto hold = HoldPlainFiles();
  std::vector<std::FILE*>& files = PlainFiles();
  return cookie >= 1 && cookie <= files.size() ? files[cookie - 1] : nullptr;
}

uint32_t PlainOpen(const char* path) {
  // Only a regular file, as every outside file: a FIFO at the name would block the open.
  const int fd = OpenRegularFile(path);
  if (fd < 0) return 0;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    ::close(fd);
    return 0;
  }
  auto hold = HoldPlainFiles();
  std::vector<std::FILE*>& files = PlainFiles();
  for (size_t i = 0; i < files.size(); ++i)
    if (!files[i]) {
      files[i] = f;
      return static_cast<uint32_t>(i + 1);
    }
  files.push_back(f);
  return static_cast<uint32_t>(files.size());
}

int64_t PlainRead(uint32_t cookie, void* buffer, size_t bytes) {
  std::FILE* f = PlainFile(cookie);
  if (!f) return -1;
  size_t n = std::fread(buffer, 1, bytes, f);
  return n == 0 && std::ferror(f) ? -1 : static_cast<int64_t>(n);
}

int PlainSeek(uint32_t cookie, int64_t offset, int whence) {
  std::FILE* f = PlainFile(cookie);
  int origin = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
  return f && fseeko(f, static_cast<off_t>(offset), origin) == 0 ? 0 : -1;
}

int64_t PlainTell(uint32_t cookie) {
  std::FILE* f = PlainFile(cookie);
  return f ? static_cast<int64_t>(ftello(f)) : -1;
}

void PlainClose(uint32_t cookie) {
  std::FILE* f = PlainFile(cookie);
  if (!f) return;
  std::fclose(f);
  auto hold = HoldPlainFiles();
  PlainFiles()[cookie - 1] = nullptr;
}

}  // namespace

void SetKitFileOps(const KitFileOps& ops) {
  // The cookies of one opener mean nothing to another, so the functions change together.
  bool whole = ops.open && ops.read && ops.seek && ops.tell && ops.close;
  Opener().ops = whole ? ops : FileOpenerState{}.ops;
}

const KitFileOps& GetKitFileOps() { return Opener().ops; }

}  // namespace platform
