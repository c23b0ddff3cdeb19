// Fuzz target: movie files (program streams, Ogg, any container FFmpeg probes; damaged
// headers, packets and sizes) opened through the kit's file opener and decoded, a bounded
// number of pictures and pieces of sound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/kit_audio.h"
#include "platform/movie_player.h"

namespace {

constexpr int kMaxDecoded = 48;

// The fuzz input as the one file the opener knows.
struct MemoryFile {
  const uint8_t* data = nullptr;
  int64_t size = 0;
  int64_t position = 0;
} file;

uint32_t Open(const char* /*path*/) {
  file.position = 0;
  return 1;
}

int64_t Read(uint32_t, void* buffer, size_t bytes) {
  const int64_t n = std::clamp<int64_t>(file.size - file.position, 0, static_cast<int64_t>(bytes));
  if (n > 0) std::memcpy(buffer, file.data + file.position, static_cast<size_t>(n));
  file.position += n;
  return n;
}

int Seek(uint32_t, int64_t offset, int whence) {
  const int64_t base = whence == 1 ? file.position : whence == 2 ? file.size : 0;
  if (base + offset < 0 || base + offset > file.size) return -1;
  file.position = base + offset;
  return 0;
}

int64_t Tell(uint32_t) { return file.position; }

void Close(uint32_t) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::SetKitFileOps(platform::KitFileOps{Open, Read, Seek, Tell, Close});
  file = MemoryFile{data, static_cast<int64_t>(size), 0};
  using platform::kit_internal::MovieDecoder;
  MovieDecoder decoder;
  if (!decoder.Open("fuzz.mpg")) return 0;
  for (int n = 0; n < kMaxDecoded; ++n) {
    platform::kit_internal::MovieVideoFrame video;
    platform::kit_internal::MovieAudioChunk sound;
    if (decoder.Next(&video, &sound) == MovieDecoder::Got::kEnd) break;
  }
  return 0;
}
