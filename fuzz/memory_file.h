// The fuzz input as the one file the kit's file opener knows, whatever path is asked for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/kit_audio.h"

namespace fuzz_input {

struct MemoryFile {
  const uint8_t* data = nullptr;
  int64_t size = 0;
  int64_t position = 0;
};

inline MemoryFile& File() {
  static MemoryFile file;
  return file;
}

inline uint32_t Open(const char* /*path*/) {
  File().position = 0;
  return 1;
}

inline int64_t Read(uint32_t, void* buffer, size_t bytes) {
  MemoryFile& file = File();
  const int64_t n = std::clamp<int64_t>(file.size - file.position, 0, static_cast<int64_t>(bytes));
  if (n > 0) std::memcpy(buffer, file.data + file.position, static_cast<size_t>(n));
  file.position += n;
  return n;
}

inline int Seek(uint32_t, int64_t offset, int whence) {
  MemoryFile& file = File();
  const int64_t base = whence == 1 ? file.position : whence == 2 ? file.size : 0;
  if (base + offset < 0 || base + offset > file.size) return -1;
  file.position = base + offset;
  return 0;
}

inline int64_t Tell(uint32_t) { return File().position; }

inline void Close(uint32_t) {}

// Makes `data` the file every path of the kit's opener reads.
inline void InstallMemoryFile(const uint8_t* data, size_t size) {
  platform::SetKitFileOps(platform::KitFileOps{Open, Read, Seek, Tell, Close});
  File() = MemoryFile{data, static_cast<int64_t>(size), 0};
}

}  // namespace fuzz_input
