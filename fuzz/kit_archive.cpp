// Fuzz target: kit archives (key, header, header block, tables, lookups, listings, directory
// changes, entry images), what start-up says of a damaged one, and the kit LZ.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "resources/kit_archive.h"

namespace {

// What the start says of the archive as a file: nothing when it opens.
std::string FaultOfFile(std::span<const uint8_t> bytes) {
  std::string path = platform::TempFolder() + "kyve-fuzz-kit-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return {};
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  std::string fault = written ? resources::DxaArchiveFault(path, "") : std::string();
  ::unlink(path.c_str());
  return fault;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::vector<uint8_t> out;
  resources::DecompressKitData(bytes, out, size_t{1} << 20);
  resources::DxaArchive archive;
  const bool opened = resources::OpenDxaArchiveFromMemory(archive, bytes, "") == 0;
  if (opened && !FaultOfFile(bytes).empty()) __builtin_trap();
  if (opened) {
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
