// Fuzz target: kit archives (key, header, header block, tables, lookups, listings, directory
// changes, entry images) and the kit LZ.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "resources/kit_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::vector<uint8_t> out;
  resources::DecompressKitData(bytes, out, size_t{1} << 20);
  resources::DxaArchive archive;
  if (resources::OpenDxaArchiveFromMemory(archive, bytes, "") == 0) {
    for (const char* path : {"A", "a.ogg", "VOICE01.OGG", "sub\\Deep.ogg", "SUB/MORE/X.OGG",
                             "..\\a", "\\sub\\..\\B", "x\\y\\z\\w", "\x83\x5c.ogg"}) {
      if (auto entry = resources::FindDxaFileEntry(archive, path))
        resources::ReadDxaEntryData(archive, *entry, out);
      resources::GetDxaEntryImage(archive, path);
    }
    // Listings end where the header block ends, whatever the counts say.
    for (const char* pattern : {"*", "*.OGG", "sub\\?*", "..\\*", "\\sub\\.\\*"}) {
      resources::DxaFindState state;
      resources::DxaFindData item;
      for (bool more = resources::DxaFindFirst(archive, pattern, state, item); more;
           more = resources::DxaFindNext(state, item)) {
      }
      resources::DxaFindClose(state);
    }
    resources::ChangeDxaDirectory(archive, "sub\\more", false);
    resources::ChangeDxaDirectory(archive, "..", true);
  }
  return 0;
}
