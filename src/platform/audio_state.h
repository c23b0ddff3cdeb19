// The kit's sound state, shared by its sound files (audio_device, sound_handles, stream_rings)
// and by nothing else: the mixer with its lock, the sound and stream-ring tables, the device.
#pragma once

#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/kit_audio.h"
#include "platform/kit_state.h"

namespace platform::audio {

// A sound handle: the whole decoded PCM (filled a little ahead of the play position) and the
// open Vorbis stream that fills it until the end.
struct Sound {
  MixerVoice voice;
  std::unique_ptr<int16_t[]> pcm;  // capacity_frames × channels, written below the voice's reach
  int64_t capacity_frames = 0;     // grows as decoding goes on, up to `length_frames`
  int64_t length_frames = 0;       // the length the stream claims, cut to the kit's limit
  uint32_t file = 0;               // the opener's cookie while decoding goes on
  OggVorbis_File vorbis{};
  bool decoding = false;           // `vorbis` is open and more frames may come
  int64_t decoded_frames = 0;      // frames written to `pcm` (published to the voice under the lock)
  ~Sound();
};

// A stream ring: PCM the engine writes itself, played round and round.
struct StreamRing {
  MixerVoice voice;
  std::unique_ptr<int16_t[]> pcm;
  int frame_bytes = 4;
  int bytes = 0;
};

// Source rates the kit plays.
constexpr int kMinSourceRate = 1000;
constexpr int kMaxSourceRate = 192000;

struct AudioState {
  // Held by the device callback while it mixes, and by the engine thread only to change what
  // the mixer reads; never while decoding or opening files.
  std::mutex lock;
  MixerState mixer;
  kit_internal::HandleTable<Sound> sounds;
  kit_internal::HandleTable<StreamRing> streams;
  std::vector<int> live_sounds;   // every handle of `sounds`, for decoding and freeing all
  std::vector<int> live_streams;

  uint32_t device = 0;          // SDL audio device id, 0 none
  bool device_tried = false;    // the device was asked for once (it opens at the first sound)
  bool subsystem_started = false;
  bool silence_reported = false;
  bool manual = false;          // tests: the mixer runs only by kit_testing::MixAudioFrames
  bool exit_handler_registered = false;  // the device is closed at exit even without shutdown
  std::chrono::steady_clock::time_point silent_clock{};  // without a device: mixed up to here
  std::vector<int16_t> discard; // output of the silent mixing
};

AudioState& Audio();

// Opens the device on first use; without one the mixer runs by the clock in UpdateAudio.
void EnsureAudioDevice();
// Adds and removes a voice under the lock (the owner frees its PCM after the removal).
void AttachVoice(MixerVoice* voice);
void DetachVoice(MixerVoice* voice);
// Decodes sounds ahead of their play positions (sound_handles.cpp).
void DecodeAhead();
// Frees a handle of `table` listed in `live`: its voice leaves the mixer first. 0, or -1.
template <typename T>
int FreeVoiceOwner(kit_internal::HandleTable<T>& table, std::vector<int>& live, int handle) {
  T* owner = table.Get(handle);
  if (!owner) return -1;
  DetachVoice(&owner->voice);
  std::erase(live, handle);
  table.Free(handle);
  return 0;
}
// Lists a new owner and puts its voice into the mixer: the handle, or -1.
template <typename T>
int AddVoiceOwner(kit_internal::HandleTable<T>& table, std::vector<int>& live, std::unique_ptr<T> owner) {
  T* raw = owner.get();
  int handle = table.Add(std::move(owner));
  if (handle < 0) return -1;
  live.push_back(handle);
  AttachVoice(&raw->voice);
  return handle;
}
template <typename T>
void FreeEveryOwner(kit_internal::HandleTable<T>& table, std::vector<int>& live) {
  for (int handle : std::vector<int>(live)) FreeVoiceOwner(table, live, handle);
}
// Runs `change` on the voice of a handle under the audio lock: 0, or -1 for a bad handle.
template <typename T, typename Change>
int ChangeVoice(kit_internal::HandleTable<T>& table, int handle, Change change) {
  T* owner = table.Get(handle);
  if (!owner) return -1;
  std::lock_guard<std::mutex> hold(Audio().lock);
  change(owner->voice);
  return 0;
}
template <typename T>
int StopVoice(kit_internal::HandleTable<T>& table, int handle) {
  return ChangeVoice(table, handle, [](MixerVoice& v) { v.playing = false; });
}
// 1 playing, 0 not, -1 for a bad handle.
template <typename T>
int VoicePlaying(kit_internal::HandleTable<T>& table, int handle) {
  int playing = 0;
  int ok = ChangeVoice(table, handle, [&](MixerVoice& v) { playing = v.playing ? 1 : 0; });
  return ok < 0 ? -1 : playing;
}

}  // namespace platform::audio
