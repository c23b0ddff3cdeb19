// Stream rings: 16-bit PCM rings that the music streamer fills behind the play cursor while
// the mixer plays them at their own rate, once or round and round, with a volume in
// hundredths of a decibel.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/audio_state.h"

namespace platform {

using audio::Audio;
using audio::AudioState;
using audio::ChangeVoice;
using audio::MixerVoice;

namespace {

// Upper limit on one ring's size (64 MiB), checked before allocating.
constexpr int kMaxRingBytes = 64 << 20;

}  // namespace

// Returns the new stream's handle, or -1 when the rate, the channel count or the size is out of
// range, or when allocation fails. The size must be whole frames: stereo has 4-byte frames, so
// 176400 bytes gives 44100 frames.
int NewStreamBuffer(int rate, int channels, int bytes) {
  if (rate < audio::kMinSourceRate || rate > audio::kMaxSourceRate || (channels != 1 && channels != 2)) return -1;
  const int frame_bytes = channels * 2;
  if (bytes <= 0 || bytes > kMaxRingBytes || bytes % frame_bytes != 0) return -1;
  AudioState& a = Audio();
  audio::EnsureAudioDevice();
  auto ring = std::make_unique<audio::StreamRing>();
  // The nothrow allocation turns a failure into -1 instead of an exception. The () zero-fills the
  // samples, so the ring starts out silent.
  ring->pcm.reset(new (std::nothrow) int16_t[static_cast<size_t>(bytes / 2)]());
  if (!ring->pcm) return -1;
  ring->frame_bytes = frame_bytes;
  ring->bytes = bytes;
  MixerVoice& v = ring->voice;
  v.pcm = ring->pcm.get();
  v.channels = channels;
  v.rate = rate;
  v.total_frames = v.available_frames = bytes / frame_bytes;
  v.complete = true;
  // The streams table now owns the ring. The voice points into the ring's own samples.
  return audio::AddVoiceOwner(a.streams, a.live_streams, std::move(ring));
}

int WriteStreamBuffer(int stream, int offset, const void* data, int bytes) {
  audio::StreamRing* ring = Audio().streams.Get(stream);
  if (!ring || !data || offset < 0 || offset >= ring->bytes || bytes < 0 || bytes > ring->bytes)
    return -1;
  // The mixer may be reading elsewhere in the ring: the copy is short and done under the lock.
  uint8_t* base = reinterpret_cast<uint8_t*>(ring->pcm.get());
  const uint8_t* from = static_cast<const uint8_t*>(data);
  // A write that runs past the end of the ring wraps to its start. For a 1000-byte ring, offset
  // 900 and 300 bytes: 100 bytes go at 900 and 200 at 0. Because bytes is at most the ring size,
  // the wrapped part always fits before offset.
  int first = std::min(bytes, ring->bytes - offset);
  std::lock_guard<std::mutex> hold(Audio().lock);
  std::memcpy(base + offset, from, static_cast<size_t>(first));
  std::memcpy(base, from + first, static_cast<size_t>(bytes - first));
  return 0;
}

int GetStreamPlayCursor(int stream) {
  audio::StreamRing* ring = Audio().streams.Get(stream);
  int cursor = 0;
  // The cursor is the voice's frame position turned into bytes: frame 100 in stereo gives 400. It
  // returns -1 when ChangeVoice fails for this handle.
  if (ChangeVoice(Audio().streams, stream, [&](MixerVoice& v) {
        cursor = static_cast<int>(v.position) * ring->frame_bytes;
      }) < 0)
    return -1;
  return cursor;
}

int SetStreamPlayCursor(int stream, int offset) {
  audio::StreamRing* ring = Audio().streams.Get(stream);
  if (!ring || offset < 0 || offset >= ring->bytes) return -1;
  return ChangeVoice(Audio().streams, stream, [&](MixerVoice& v) {
    // The offset is rounded down to a whole frame: offset 6 with 4-byte frames gives frame 1.
    // Clearing the fraction starts playback exactly on that frame.
    v.position = offset / ring->frame_bytes;
    v.fraction = 0;
  });
}

int PlayStreamBuffer(int stream, int loop) {
  return ChangeVoice(Audio().streams, stream, [&](MixerVoice& v) {
    v.looping = loop != 0;
    v.playing = true;
  });
}

int StopStreamBuffer(int stream) { return audio::StopVoice(Audio().streams, stream); }

int IsStreamPlaying(int stream) { return audio::VoicePlaying(Audio().streams, stream); }

int SetStreamVolumeCentibels(int stream, int centibels) {
  // Hundredths of a decibel map to gain 10^(cb/2000): -600 gives about 0.501. Values of 0 or more
  // give 1.0, and -10000 or less gives silence.
  int level = std::clamp(centibels, -10000, 0);
  float gain = level <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, level / 2000.0));
  return ChangeVoice(Audio().streams, stream, [&](MixerVoice& v) { v.gain = gain; });
}

int FreeStreamBuffer(int stream) {
  AudioState& a = Audio();
  return audio::FreeVoiceOwner(a.streams, a.live_streams, stream);
}

}  // namespace platform
