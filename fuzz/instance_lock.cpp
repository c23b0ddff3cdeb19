// Fuzz target: the lock holder's line on arbitrary bytes. It is one line of printable text, no
// longer than what it was read from.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/instance_lock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line = platform::InstanceLockHolderLine(std::span<const uint8_t>(data, size));
  if (line.size() > size) std::abort();
  for (const char c : line) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F) std::abort();
  }
  return 0;
}
