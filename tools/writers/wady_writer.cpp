// Music streams in the engine's WADY format: the header writer and a nearest-step encoder.
#include "writers/wady_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/byte_reader.h"
#include "sound/music_stream.h"

namespace writers {

// The header is "WADY", a zero byte, the scale, channels, rate and data size (claimed_size
// replaces the real size when set). It is zero-padded to offset 24, followed by the loop start and
// the two loop values.
std::vector<uint8_t> WriteWadyStream(const WadyStreamFields& f) {
  std::vector<uint8_t> out = {'W', 'A', 'D', 'Y', 0, f.scale};
  platform::AppendU16(out, f.channels);
  platform::AppendU32(out, f.sample_rate);
  platform::AppendU32(out, f.claimed_size.value_or(static_cast<uint32_t>(f.data.size())));
  out.resize(24, 0);
  platform::AppendU32(out, f.loop_start);
  platform::AppendU16(out, static_cast<uint16_t>(f.loop_value1));
  platform::AppendU16(out, static_cast<uint16_t>(f.loop_value2));
  // The wave format of the decoded sound: PCM, 16 bits per sample.
  platform::AppendU16(out, 1);
  platform::AppendU16(out, f.channels);
  platform::AppendU32(out, f.sample_rate);
  // The byte rate is rate * channels * 2 bytes a sample. For example, 22050 Hz stereo gives 88200,
  // and the block align is 4.
  platform::AppendU32(out, f.sample_rate * f.channels * 2u);
  platform::AppendU16(out, static_cast<uint16_t>(f.channels * 2));
  platform::AppendU16(out, 16);
  out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}

namespace {

// The byte whose decoded value from `v` comes nearest `target`, and that value.
uint8_t NearestByte(int16_t v, int16_t target, int scale, int16_t& decoded) {
  // The fallback byte sets the high bit and stores the 7-bit level, decoded as the absolute value
  // level<<9 read as int16. Target 1000 gives (1256)>>9 = 2, decoded as 1024. Level -1 is stored
  // as 0x7F, decoded as 0xFE00 = -512.
  const int level = std::clamp((target + 256) >> 9, -64, 63);  // the nearest multiple of 512
  uint8_t best = static_cast<uint8_t>(0x80 | (level & 0x7F));
  decoded = static_cast<int16_t>(static_cast<uint16_t>((best & 0x7F) << 9));
  int best_error = std::abs(target - decoded);
  // Each of the 128 delta bytes moves the previous value by scale times its table entry. Only a
  // strictly smaller error wins, so on ties the absolute byte, then the lower delta byte, is kept.
  for (int b = 0; b < 0x80; ++b) {
    const int next = v + scale * sound::WadyDeltaTable[b];
    if (next < INT16_MIN || next > INT16_MAX) continue;  // never lean on the wrap
    const int error = std::abs(target - next);
    if (error < best_error) {
      best_error = error;
      best = static_cast<uint8_t>(b);
      decoded = static_cast<int16_t>(next);
    }
  }
  return best;
}

}  // namespace

WadyStreamFields EncodeWady(std::span<const int16_t> pcm, uint16_t channels, uint32_t rate,
                            uint8_t scale, uint32_t loop_frame) {
  WadyStreamFields f;
  f.scale = scale;
  f.channels = channels;
  f.sample_rate = rate;
  // The loop start is counted in samples, not frames. If it lies at or past the end, the loop
  // values stay at their defaults.
  f.loop_start = loop_frame * channels;
  f.data.reserve(pcm.size());
  int16_t values[2] = {0, 0};
  for (size_t i = 0; i < pcm.size(); ++i) {
    if (i == f.loop_start) {
      // These are each channel's decoded value just before the loop sample is encoded.
      f.loop_value1 = values[0];
      f.loop_value2 = values[1];
    }
    // Any channel count other than 1 is treated as two interleaved channels, matching the two
    // slots of `values`.
    const size_t c = channels == 1 ? 0 : i % 2;
    // The channel's value is updated to what the chosen byte decodes to, so each step aims at the
    // real sample from the decoded predecessor and errors do not pile up.
    f.data.push_back(NearestByte(values[c], pcm[i], scale, values[c]));
  }
  return f;
}

std::vector<int16_t> MakeTone(uint16_t channels, uint32_t rate, double seconds, double hz) {
  // The frame count is truncated toward zero.
  const size_t frames = static_cast<size_t>(seconds * rate);
  std::vector<int16_t> pcm;
  pcm.reserve(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (uint16_t c = 0; c < channels; ++c)
      pcm.push_back(static_cast<int16_t>(
          12000 * std::sin(2 * M_PI * hz * (c + 1) * double(i) / rate)));
  return pcm;
}

}  // namespace writers
