// The mixing core: each playing voice is resampled linearly to the output rate, scaled by its
// side factors and added into a 32-bit sum that saturates once into the 16-bit output.
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::audio {

namespace {

constexpr int32_t kUnity = 65536;

int64_t LoopStart(const MixerVoice& v) { return v.loop_start < v.total_frames ? v.loop_start : 0; }

// The frame that follows `index` for interpolation: the loop start after the end of a looped
// voice, else the same frame (the last frame holds, no sound past the data is made up).
int64_t NextFrame(const MixerVoice& v, int64_t index) {
  int64_t next = index + 1;
  if (next >= v.available_frames) {
    if (v.complete && v.looping && next >= v.total_frames) return LoopStart(v);
    return index;
  }
  return next;
}

// After the position passed the end: back into the loop, or stopped at the start.
bool WrapAtEnd(MixerVoice& v) {
  if (!v.looping || v.total_frames <= 0) {
    v.playing = false;
    v.position = 0;
    v.fraction = 0;
    return false;
  }
  int64_t start = LoopStart(v);
  v.position = start + (v.position - v.total_frames) % (v.total_frames - start);
  return true;
}

int32_t Sample(const MixerVoice& v, int64_t frame, int channel) {
  return v.pcm[frame * v.channels + (v.channels == 2 ? channel : 0)];
}

int32_t Interpolate(int32_t a, int32_t b, uint32_t fraction) {
  return a + (((b - a) * static_cast<int32_t>(fraction >> 17)) >> 15);
}

// Mixes while the frame after the position is in the data, so nothing ends, loops or waits:
// the bulk of every callback. The frames mixed.
template <int Channels>
int MixRun(MixerVoice& v, int32_t* sum, int frames, uint64_t step, int32_t left, int32_t right) {
  const int16_t* pcm = v.pcm;
  const int64_t last = v.available_frames - 1;
  int64_t position = v.position;
  uint64_t fraction = v.fraction;
  int i = 0;
  for (; i < frames && position < last; ++i) {
    const int16_t* at = pcm + position * Channels;
    int32_t l = Interpolate(at[0], at[Channels], static_cast<uint32_t>(fraction));
    int32_t r = Channels == 2 ? Interpolate(at[1], at[Channels + 1], static_cast<uint32_t>(fraction)) : l;
    sum[2 * i] += (l * left) >> 16;
    sum[2 * i + 1] += (r * right) >> 16;
    fraction += step;
    position += static_cast<int64_t>(fraction >> 32);
    fraction &= 0xFFFFFFFFu;
  }
  v.position = position;
  v.fraction = static_cast<uint32_t>(fraction);
  return i;
}

// One frame at the edge of the data: the next frame is the loop start or the same frame.
void MixEdgeFrame(MixerVoice& v, int32_t* sum, uint64_t step, int32_t left, int32_t right) {
  int64_t next = NextFrame(v, v.position);
  int32_t l = Interpolate(Sample(v, v.position, 0), Sample(v, next, 0), v.fraction);
  int32_t r = Interpolate(Sample(v, v.position, 1), Sample(v, next, 1), v.fraction);
  sum[0] += (l * left) >> 16;
  sum[1] += (r * right) >> 16;
  uint64_t moved = static_cast<uint64_t>(v.fraction) + step;
  v.fraction = static_cast<uint32_t>(moved);
  v.position += static_cast<int64_t>(moved >> 32);
}

void MixVoice(MixerVoice& v, int32_t* sum, int frames, int out_rate) {
  if (v.total_frames <= 0 && v.complete) {
    WrapAtEnd(v);
    return;
  }
  if (!v.pcm) return;
  int32_t left = 0, right = 0;
  VoiceSideFactors(v, &left, &right);
  uint64_t step = (static_cast<uint64_t>(v.rate) << 32) / static_cast<uint64_t>(out_rate);
  for (int i = 0; i < frames;) {
    if (v.complete && v.position >= v.total_frames && !WrapAtEnd(v)) return;
    if (v.position >= v.available_frames) return;  // not decoded yet: wait, silent
    int run = v.channels == 2 ? MixRun<2>(v, sum + 2 * i, frames - i, step, left, right)
                              : MixRun<1>(v, sum + 2 * i, frames - i, step, left, right);
    i += run;
    if (run == 0) MixEdgeFrame(v, sum + 2 * i++, step, left, right);
  }
  if (v.complete && v.position >= v.total_frames) WrapAtEnd(v);
}

}  // namespace

void VoiceSideFactors(const MixerVoice& voice, int32_t* left, int32_t* right) {
  double base = std::clamp(voice.volume, 0, 255) / 255.0 *
                std::clamp(static_cast<double>(voice.gain), 0.0, 1.0);
  int pan = std::clamp(voice.pan, -255, 255);
  double l = pan > 0 ? (255 - pan) / 255.0 : 1.0;
  double r = pan < 0 ? (255 + pan) / 255.0 : 1.0;
  *left = static_cast<int32_t>(std::lround(base * l * kUnity));
  *right = static_cast<int32_t>(std::lround(base * r * kUnity));
}

void MixAudio(int16_t* out, int frames, MixerState& mixer) {
  if (frames <= 0) return;
  std::vector<int32_t>& sum = mixer.accumulator;
  sum.assign(static_cast<size_t>(frames) * 2, 0);
  for (MixerVoice* v : mixer.voices)
    if (v->playing) MixVoice(*v, sum.data(), frames, mixer.rate);
  for (size_t i = 0; i < sum.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum[i], -32768, 32767));
}

}  // namespace platform::audio
