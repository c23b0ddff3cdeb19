// Removing a file by its exact name: no letter-case matching, and a symbolic link is removed
// itself, never followed.
#pragma once

#include <string>

namespace platform {

// Removes the entry at `path` itself: a regular file, a link, a FIFO or a device, never a
// folder. True when it was removed; errno says why not.
bool RemoveEntry(const std::string& path);

}  // namespace platform
