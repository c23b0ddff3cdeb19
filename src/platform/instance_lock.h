// Single instance: a lock file held with flock for the life of the program, standing in for
// the engine's named mutex. It lives in the user's own settings folder, beside the settings it
// protects.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Another process holds the lock: a second instance.
constexpr int kInstanceLockHeld = -1;
// The lock file could not be made or is not the user's own: no second instance is known; the
// program warns and runs.
constexpr int kInstanceLockUnavailable = -2;

// The lock file's path for a lock name: in the settings folder ($XDG_CONFIG_HOME/kyve).
std::string InstanceLockPath(std::string_view name);

// Takes the lock `name` and records in it this process and `place` (the game it runs), for a
// second start to say who holds it. Returns a lock handle (>= 0), kInstanceLockHeld when another
// process holds it, or kInstanceLockUnavailable when the lock file cannot be made or used.
int AcquireInstanceLock(std::string_view name, std::string_view place = {});
// Who holds the lock `name` as its holder recorded it ("process 1234 in PLACE"), one line of
// printable text; empty when nothing is recorded.
std::string InstanceLockHolder(std::string_view name);
// That line out of a lock file's bytes.
std::string InstanceLockHolderLine(std::span<const uint8_t> bytes);
// Releases a lock taken by AcquireInstanceLock; negative values are ignored.
void ReleaseInstanceLock(int handle);

}  // namespace platform
