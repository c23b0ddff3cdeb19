// Fuzz target: engine archive indexes of every family, and compiled script entries.
#include <cstddef>
#include <cstdint>
#include <span>

#include "resources/archive_index.h"
#include "resources/archives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  using resources::ArchiveFamily;
  for (ArchiveFamily family : {ArchiveFamily::Append, ArchiveFamily::Script, ArchiveFamily::Picture,
                               ArchiveFamily::Jpeg, ArchiveFamily::Music, ArchiveFamily::OggMusic}) {
    resources::ArchiveIndex index;
    if (resources::ParseArchiveIndex(bytes, size, family, index)) {
      for (int i = 0; i < index.entry_count; ++i) {
        // Every entry the index accepts holds its own header inside the file (a picture's, a
        // music track's); one read by its record's size (any other) ends inside it.
        const bool picture = family == ArchiveFamily::Picture ||
                             (family == ArchiveFamily::Append &&
                              index.EntryType[i] == resources::kAppendPictureEntry);
        if (picture && uint64_t{index.Offset[i]} + 16 > size) __builtin_trap();
        if (family == ArchiveFamily::Music &&
            uint64_t{index.Offset[i]} + resources::kMusicStreamHeaderSize > size)
          __builtin_trap();
        if (picture || family == ArchiveFamily::Music) continue;
        if (uint64_t{index.Offset[i]} + index.Size[i] > size) __builtin_trap();
        resources::CompiledScriptImage image;
        resources::ParseCompiledScript(bytes.subspan(index.Offset[i], index.Size[i]), image);
      }
    }
  }
  resources::CompiledScriptImage image;
  resources::ParseCompiledScript(bytes, image);
  return 0;
}
