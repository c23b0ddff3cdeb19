// Music streams in the engine's WADY format for tests, benchmarks and the test game: a header
// around bytes given as they are, and an encoder from 16-bit PCM.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace writers {

struct WadyStreamFields {
  uint8_t scale = 1;
  uint16_t channels = 1;
  uint32_t sample_rate = 44100;
  uint32_t loop_start = 0;  // byte offset in the sample data
  int16_t loop_value1 = 0;
  int16_t loop_value2 = 0;
  std::optional<uint32_t> claimed_size;  // the header's data size when it should lie
  std::vector<uint8_t> data;             // the sample bytes, one per sample
};

// The 48-byte header (magic, fields, the PCM wave format) followed by the data.
std::vector<uint8_t> WriteWadyStream(const WadyStreamFields& fields);

// Codes interleaved PCM: each sample by the delta byte or the absolute byte that comes
// nearest. The loop start is given in frames; its channel values are the decoder's there.
WadyStreamFields EncodeWady(std::span<const int16_t> pcm, uint16_t channels, uint32_t rate,
                            uint8_t scale, uint32_t loop_frame = 0);

// Interleaved test sound: a sine of `hz` per channel (the second an octave up), `seconds` long.
std::vector<int16_t> MakeTone(uint16_t channels, uint32_t rate, double seconds, double hz);

}  // namespace writers
