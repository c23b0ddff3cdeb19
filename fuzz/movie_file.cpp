// Fuzz target: movie files (program streams, Ogg, any container FFmpeg probes; damaged
// headers, packets and sizes) opened through the kit's file opener and decoded, a bounded
// number of pictures and pieces of sound.
#include <cstddef>
#include <cstdint>

#include "memory_file.h"
#include "platform/movie_player.h"

namespace {

constexpr int kMaxDecoded = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::InstallMemoryFile(data, size);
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
