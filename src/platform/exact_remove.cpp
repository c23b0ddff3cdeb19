// Removing a file by its exact name.
#include "platform/exact_remove.h"

#include <unistd.h>

namespace platform {

bool RemoveEntry(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace platform
