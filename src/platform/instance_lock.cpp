// Single-instance lock: an flock on a file named after the lock in the settings folder, so that
// it disappears with the process however the process ends.
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/settings_file.h"
#include "platform/user_folders.h"

namespace platform {

std::string InstanceLockPath(std::string_view name) {
  return JoinPath(SettingsFolder(), LeafFileName(name) + ".lock");
}

int AcquireInstanceLock(std::string_view name) {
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
  return fd;
}

void ReleaseInstanceLock(int handle) {
  if (handle < 0) return;
  ::flock(handle, LOCK_UN);
  ::close(handle);
}

}  // namespace platform
