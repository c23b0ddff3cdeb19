// Fuzz target: music streams (header, decoder, the ring's first fill, refills across the loop,
// one-shot streams, the fade) stored in an archive-like file and played into a fake ring.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "sound/music_stream.h"

namespace {

std::vector<uint8_t> ring;
size_t cursor = 0;

sound::StreamRing FuzzRing() {
  return {
      [](int, int, size_t bytes) {
        ring.assign(bytes, 0);
        return 1;
      },
      [](int, size_t offset, const void* data, size_t count) {
        if (offset > ring.size() || count > ring.size() - offset) __builtin_trap();
        std::memcpy(ring.data() + offset, data, count);
        return true;
      },
      [](int) { return cursor; },
      [](int, size_t offset) { cursor = offset; },
      [](int, bool) {},
      [](int) {},
      [](int, int32_t) {},
      [](int) {},
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = platform::TempFolder() + "kyve-fuzz-wady-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return 0;
  const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  if (written) {
    sound::Wady = sound::MusicStreamState{};
    sound::Wady.Ring = FuzzRing();
    sound::InitDirectSound();
    sound::PlayWady(path, 0);
    // The cursor walks round the ring twice, a segment at a time.
    for (int step = 1; step <= 8 && !ring.empty(); ++step) {
      cursor = (ring.size() / 4) * size_t(step % 4);
      for (int frame = 0; frame < 8; ++frame) sound::RefillWady();
    }
    sound::FadeOutWady(300);
    for (int frame = 0; frame < 4; ++frame) sound::RefillWady();
    sound::StopWady();
  }
  ::unlink(path.c_str());
  return 0;
}
