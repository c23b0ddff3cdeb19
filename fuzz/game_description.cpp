// Fuzz target: the game description reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::GameConfig config;
  core::ParseGameDescription(std::span<const uint8_t>(data, size), config);
  // Whatever the bytes, the screen has a size a window can take.
  if (config.ScreenWidth <= 0 || config.ScreenHeight <= 0) __builtin_trap();
  // The compile tool's check of the same values holds every description as usable or not.
  (void)core::GameDescriptionFault(size, config);
  return 0;
}
