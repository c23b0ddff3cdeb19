// Fuzz target: bitmap files (the panic picture; damaged headers, sizes, palettes and pixel
// data, files cut short) read through the kit's file opener and made into a graph.
#include <cstddef>
#include <cstdint>

#include "memory_file.h"
#include "platform/kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A file without the bitmap mark is tried as a movie, which the movie target covers.
  if (size < 2 || data[0] != 'B' || data[1] != 'M') return 0;
  fuzz_input::InstallMemoryFile(data, size);
  platform::FreeGraph(platform::LoadGraphFromFile("PANIC.BMP", 0));
  return 0;
}
