// Encodes 16-bit PCM as an Ogg Vorbis file for tests, fuzz seeds and the test game: the sound
// handles' input format.
#pragma once

#include <cstdint>
#include <vector>

namespace writers {

// `samples` interleaved, `channels` (1 or 2) a frame. The whole file's bytes, empty on failure.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate,
                                     float quality = 0.4f);

// A sine tone of `frames` frames at `amplitude`, the same on every channel.
std::vector<int16_t> SineTone(int frames, int channels, int rate, double hertz, int amplitude);

}  // namespace writers
