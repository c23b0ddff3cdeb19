// Single-instance lock: an flock on a file named after the lock in the settings folder, so that
// it disappears with the process however the process ends.
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/exact_files.h"

#include "platform/file_system.h"
#include "platform/settings_file.h"
#include "platform/user_folders.h"

namespace platform {

std::string InstanceLockPath(std::string_view name) {
  return JoinPath(SettingsFolder(), LeafFileName(name) + ".lock");
}

namespace {

// A record longer than this is no record of ours.
constexpr size_t kHolderMax = 4096;

// Written in place on the locked file: a file put there by a rename would be another one, which
// nobody holds.
void RecordHolder(int fd, std::string_view place) {
  std::string record = "process " + std::to_string(::getpid());
  if (!place.empty()) record.append(" in ").append(place);
  record += '\n';
  if (record.size() > kHolderMax || ::ftruncate(fd, 0) != 0) return;
  [[maybe_unused]] const ssize_t written = ::pwrite(fd, record.data(), record.size(), 0);
}

}  // namespace

int AcquireInstanceLock(std::string_view name, std::string_view place) {
  if (!MakeSettingsFolder()) return kInstanceLockUnavailable;
  // A link planted in place of the file is not followed, and a file of another user is never
  // taken for a running instance.
  const int fd = OpenRegularFile(InstanceLockPath(name), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
  if (fd < 0) return kInstanceLockUnavailable;
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(fd);
    return kInstanceLockUnavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? kInstanceLockHeld : kInstanceLockUnavailable;
  }
  RecordHolder(fd, place);
  return fd;
}

std::string InstanceLockHolder(std::string_view name) {
  std::vector<uint8_t> bytes;
  if (ReadFileHead(InstanceLockPath(name), kHolderMax, bytes) != FileRead::kRead) return {};
  return InstanceLockHolderLine(bytes);
}

// The first line, shown on a terminal: no control byte of it passes.
std::string InstanceLockHolderLine(std::span<const uint8_t> bytes) {
  std::string line;
  for (const uint8_t b : bytes) {
    if (b == '\n') break;
    line += b < 0x20 || b == 0x7F ? '?' : static_cast<char>(b);
  }
  return line;
}

void ReleaseInstanceLock(int handle) {
  if (handle < 0) return;
  ::flock(handle, LOCK_UN);
  ::close(handle);
}

}  // namespace platform
