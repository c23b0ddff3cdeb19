// Sound handles: Ogg Vorbis files read through the kit's file opener, decoded into PCM a
// little ahead of where each sound plays (on the engine's thread, from UpdateAudio), and the
// handle operations that start, stop and shape their voices.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/audio_state.h"

namespace platform::audio {

namespace {

constexpr int64_t kMaxSoundSeconds = 20 * 60;  // longer claims are cut here
constexpr int64_t kFirstBufferSeconds = 30;     // the buffer then doubles as decoding needs
constexpr int kLoadAheadDivisor = 2;           // half a second decoded when a sound loads
constexpr int kLeadDivisor = 1;                // UpdateAudio keeps one second ahead ...
constexpr int kStepDivisor = 4;                // ... decoding at most a quarter second a call

size_t OggRead(void* buffer, size_t size, size_t count, void* source) {
  if (size == 0 || count == 0) return 0;
  uint32_t file = *static_cast<uint32_t*>(source);
  int64_t n = GetKitFileOps().read(file, buffer, size * count);
  return n > 0 ? static_cast<size_t>(n) / size : 0;
}

int OggSeek(void* source, ogg_int64_t offset, int whence) {
  uint32_t file = *static_cast<uint32_t*>(source);
  return GetKitFileOps().seek(file, offset, whence);
}

long OggTell(void* source) {
  uint32_t file = *static_cast<uint32_t*>(source);
  return static_cast<long>(GetKitFileOps().tell(file));
}

// The decoder is done (end, error or a full buffer): what was decoded is the whole sound.
void EndDecoding(Sound& s) {
  if (s.decoding) ov_clear(&s.vorbis);
  if (s.file) GetKitFileOps().close(s.file);
  s.decoding = false;
  s.file = 0;
}

// A larger buffer for the claimed length, taken as decoding reaches it, so a file that claims
// more than it holds costs nothing. The decoded frames are final, so they are copied outside
// the lock and only the pointer changes under it. False when memory runs out.
bool GrowBuffer(Sound& s, int64_t frames) {
  const size_t channels = static_cast<size_t>(s.voice.channels);
  std::unique_ptr<int16_t[]> bigger(new (std::nothrow) int16_t[static_cast<size_t>(frames) * channels]);
  if (!bigger) return false;
  if (s.decoded_frames > 0)
    std::memcpy(bigger.get(), s.pcm.get(), static_cast<size_t>(s.decoded_frames) * channels * 2);
  {
    std::lock_guard<std::mutex> hold(Audio().lock);
    s.voice.pcm = bigger.get();
  }
  s.pcm.swap(bigger);
  s.capacity_frames = frames;
  return true;
}

// Decodes until `target` frames are in the buffer or the stream ends, then hands the new
// frames to the mixer.
void DecodeUntil(Sound& s, int64_t target) {
  const int channels = s.voice.channels;
  target = std::min(target, s.length_frames);
  bool out_of_memory = target > s.capacity_frames &&
      !GrowBuffer(s, std::min(s.length_frames, std::max(target, s.capacity_frames * 2)));
  if (out_of_memory) target = s.capacity_frames;  // the sound ends where the buffer ends
  while (s.decoding && s.decoded_frames < target) {
    int64_t room = (s.capacity_frames - s.decoded_frames) * channels * 2;
    int bytes = static_cast<int>(std::min<int64_t>(room, 65536));
    int link = 0;
    char* into = reinterpret_cast<char*>(s.pcm.get() + s.decoded_frames * channels);
    long got = ov_read(&s.vorbis, into, bytes, 0, 2, 1, &link);
    if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
    const vorbis_info* info = got > 0 ? ov_info(&s.vorbis, link) : nullptr;
    // A chained stream that changes its layout would be read wrongly: it ends there.
    if (got <= 0 || !info || info->channels != channels || info->rate != s.voice.rate) break;
    s.decoded_frames += got / (channels * 2);
  }
  bool ended = s.decoding && s.decoded_frames < target;
  if (ended || out_of_memory || s.decoded_frames >= s.length_frames) EndDecoding(s);
  std::lock_guard<std::mutex> hold(Audio().lock);
  s.voice.available_frames = s.decoded_frames;
  if (!s.decoding) {
    s.voice.total_frames = s.decoded_frames;
    s.voice.complete = true;
  }
}

// Opens the Vorbis stream and sizes the buffer from its length; false refuses the file.
bool OpenVorbis(Sound& s, const char* path) {
  s.file = GetKitFileOps().open(path);
  if (s.file == 0) return false;
  ov_callbacks calls{OggRead, OggSeek, nullptr, OggTell};
  if (ov_open_callbacks(&s.file, &s.vorbis, nullptr, 0, calls) != 0) return false;
  s.decoding = true;
  const vorbis_info* info = ov_info(&s.vorbis, -1);
  ogg_int64_t total = ov_pcm_total(&s.vorbis, -1);
  if (!info || (info->channels != 1 && info->channels != 2) || info->rate < kMinSourceRate ||
      info->rate > kMaxSourceRate || total < 0)
    return false;
  s.voice.channels = info->channels;
  s.voice.rate = static_cast<int>(info->rate);
  s.length_frames = std::min<int64_t>(total, kMaxSoundSeconds * info->rate);
  s.capacity_frames = std::min<int64_t>(s.length_frames, kFirstBufferSeconds * info->rate);
  s.pcm.reset(new (std::nothrow) int16_t[static_cast<size_t>(std::max<int64_t>(s.capacity_frames, 1)) *
                                         static_cast<size_t>(info->channels)]);
  if (!s.pcm) return false;
  s.voice.pcm = s.pcm.get();
  s.voice.total_frames = s.length_frames;
  s.voice.complete = false;
  s.voice.available_frames = 0;
  return true;
}

}  // namespace

Sound::~Sound() { EndDecoding(*this); }

void DecodeAhead() {
  AudioState& a = Audio();
  for (int handle : std::vector<int>(a.live_sounds)) {
    Sound* s = a.sounds.Get(handle);
    if (!s || !s->decoding) continue;
    int64_t position = 0;
    {
      std::lock_guard<std::mutex> hold(a.lock);
      position = s->voice.position;
    }
    int64_t target = std::min(position + s->voice.rate / kLeadDivisor,
                              s->decoded_frames + s->voice.rate / kStepDivisor);
    if (target > s->decoded_frames) DecodeUntil(*s, target);
  }
}

}  // namespace platform::audio

namespace platform {

using audio::Audio;
using audio::AudioState;
using audio::ChangeVoice;
using audio::MixerVoice;

int LoadSoundFromFile(const AnsiString& path, int /*buffer_count*/, int /*union_handle*/) {
  AudioState& a = Audio();
  audio::EnsureAudioDevice();
  auto sound = std::make_unique<audio::Sound>();
  if (!audio::OpenVorbis(*sound, path.c_str())) return -1;
  audio::DecodeUntil(*sound, sound->voice.rate / audio::kLoadAheadDivisor);
  return audio::AddVoiceOwner(a.sounds, a.live_sounds, std::move(sound));
}

int PlaySoundHandle(int handle, int play_type, int from_start) {
  return ChangeVoice(Audio().sounds, handle, [&](MixerVoice& v) {
    v.looping = play_type == kPlayLoop;
    if (from_start != 0) {
      v.position = 0;
      v.fraction = 0;
    }
    v.playing = true;
  });
}

int StopSoundHandle(int handle) { return audio::StopVoice(Audio().sounds, handle); }

int IsSoundPlaying(int handle) { return audio::VoicePlaying(Audio().sounds, handle); }

int SetSoundVolume(int volume, int handle) {
  return ChangeVoice(Audio().sounds, handle,
                     [&](MixerVoice& v) { v.volume = std::clamp(volume, 0, 255); });
}

int SetSoundPan(int pan, int handle) {
  return ChangeVoice(Audio().sounds, handle, [&](MixerVoice& v) { v.pan = std::clamp(pan, -255, 255); });
}

int SetSoundLoopStartMs(int milliseconds, int handle) {
  return ChangeVoice(Audio().sounds, handle, [&](MixerVoice& v) {
    v.loop_start = static_cast<int64_t>(std::max(milliseconds, 0)) * v.rate / 1000;
  });
}

int FreeSound(int handle) {
  AudioState& a = Audio();
  return audio::FreeVoiceOwner(a.sounds, a.live_sounds, handle);
}

int FreeAllSounds() {
  AudioState& a = Audio();
  audio::FreeEveryOwner(a.sounds, a.live_sounds);
  return 0;
}

}  // namespace platform
