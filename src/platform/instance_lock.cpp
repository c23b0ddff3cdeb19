// Single-instance lock: an flock on a file named after the lock, so that it disappears with
// the process however the process ends.
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/file_system.h"

namespace platform {

namespace {

std::string LockPathIn(const std::string& folder, std::string_view name) {
  // Keep the name to a plain file name in that folder.
  std::string leaf;
  for (char c : name) leaf += (c == '/' || c == '\\') ? '_' : c;
  return JoinPath(folder, leaf + ".lock");
}

std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return (runtime && *runtime) ? std::string(runtime) : std::string();
}

// -1 when the file cannot be opened, -2 when another process holds the lock.
int LockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -2;
  }
  return fd;
}

}  // namespace

std::string InstanceLockPath(std::string_view name) {
  const std::string runtime = RuntimeFolder();
  return LockPathIn(runtime.empty() ? TempFolder() : runtime, name);
}

int AcquireInstanceLock(std::string_view name) {
  int result = LockFile(InstanceLockPath(name));
  // A runtime folder that cannot hold the file: the temporary folder stands in.
  if (result == -1 && !RuntimeFolder().empty()) result = LockFile(LockPathIn(TempFolder(), name));
  return result >= 0 ? result : -1;
}

void ReleaseInstanceLock(int handle) {
  if (handle < 0) return;
  ::flock(handle, LOCK_UN);
  ::close(handle);
}

}  // namespace platform
