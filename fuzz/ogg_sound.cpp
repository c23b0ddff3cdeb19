// Fuzz target: Ogg Vorbis sound handles (stream headers, claimed lengths, chained links,
// truncated and corrupt audio) loaded through the kit's file opener, decoded ahead, looped
// and mixed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/kit_audio.h"

namespace {

// The fuzz input as the one file the opener knows.
struct MemoryFile {
  const uint8_t* data = nullptr;
  int64_t size = 0;
  int64_t position = 0;
  bool open = false;
} file;

uint32_t Open(const char* /*path*/) {
  file.position = 0;
  file.open = true;
  return 1;
}

int64_t Read(uint32_t, void* buffer, size_t bytes) {
  int64_t n = std::min<int64_t>(static_cast<int64_t>(bytes), file.size - file.position);
  if (n > 0) std::memcpy(buffer, file.data + file.position, static_cast<size_t>(n));
  file.position += std::max<int64_t>(n, 0);
  return std::max<int64_t>(n, 0);
}

int Seek(uint32_t, int64_t offset, int whence) {
  int64_t base = whence == 1 ? file.position : whence == 2 ? file.size : 0;
  int64_t to = base + offset;
  if (to < 0 || to > file.size) return -1;
  file.position = to;
  return 0;
}

int64_t Tell(uint32_t) { return file.position; }

void Close(uint32_t) { file.open = false; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    platform::kit_testing::UseManualAudio();
    platform::SetKitFileOps(platform::KitFileOps{Open, Read, Seek, Tell, Close});
    return true;
  }();
  (void)ready;
  file = MemoryFile{data, static_cast<int64_t>(size), 0, false};
  int sound = platform::LoadSoundFromFile(platform::AnsiString("fuzz.ogg"), 3, -1);
  if (sound > 0) {
    platform::SetSoundLoopStartMs(size > 0 ? data[0] * 3 : 0, sound);
    platform::PlaySoundHandle(sound, platform::kPlayLoop, 1);
    for (int round = 0; round < 16; ++round) {
      platform::UpdateAudio();
      platform::kit_testing::MixAudioFrames(8192, nullptr);
    }
    platform::FreeSound(sound);
  }
  return 0;
}
