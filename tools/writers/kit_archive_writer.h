// Builds archives in the kit's format (voice and sound-effect archives) for tests, fuzz seeds
// and the test game: folders, stored and packed entries, scrambled with a key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace writers {

struct KitArchiveFile {
  std::string path;  // inside the archive, folders separated by '\' or '/'
  std::vector<uint8_t> data;
  bool pack = false;  // versions 2 to 4 only
};

struct KitArchiveOptions {
  uint16_t version = 4;
  uint32_t code_page = 932;  // version 4 only
  std::string key_text;      // empty: the key the reader makes without a key text
  bool scramble = true;      // false: an unscrambled archive (read with the alternative key)
};

std::vector<uint8_t> BuildKitArchive(const std::vector<KitArchiveFile>& files,
                                     const KitArchiveOptions& options = {});
bool WriteKitArchive(const std::string& path, const std::vector<KitArchiveFile>& files,
                     const KitArchiveOptions& options = {});

// A kit LZ stream (9-byte header, escape byte, codes) with real back references.
std::vector<uint8_t> EncodeKitLz(std::span<const uint8_t> data);

}  // namespace writers
