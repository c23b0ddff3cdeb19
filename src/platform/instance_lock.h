// Single instance: a lock file held with flock for the life of the program, standing in for
// the engine's named mutex.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The lock file's path for a lock name: in $XDG_RUNTIME_DIR, else the temporary folder.
std::string InstanceLockPath(std::string_view name);

// Takes the lock `name`. Returns a lock handle (>= 0), or -1 when another process holds it or
// the lock file cannot be opened.
int AcquireInstanceLock(std::string_view name);
// Releases a lock taken by AcquireInstanceLock; -1 is ignored.
void ReleaseInstanceLock(int handle);

}  // namespace platform
