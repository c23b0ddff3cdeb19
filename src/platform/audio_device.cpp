// The SDL audio device (opened at the first sound, 44100 Hz stereo 16-bit) whose callback runs
// the mixer on SDL's thread, the silent clock-driven mixing without a device, and shutdown.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/audio_state.h"

namespace platform::audio {

namespace {

constexpr int kDeviceFrames = 1024;        // about 23 ms a callback
constexpr int kMaxSilentMs = 2000;         // a longer stall is not made up without a device

void DeviceCallback(void* /*user*/, Uint8* stream, int bytes) {
  AudioState& a = Audio();
  std::lock_guard<std::mutex> hold(a.lock);
  MixAudio(reinterpret_cast<int16_t*>(stream), bytes / 4, a.mixer);
}

void ReportSilence(const char* cause) {
  AudioState& a = Audio();
  if (a.silence_reported) return;
  a.silence_reported = true;
  std::fprintf(stderr, "kyve: no audio device (%s); the game plays on without sound\n", cause);
}

// Without a device the mixer still runs at the device rate, so sounds end when they would.
void MixByClock() {
  AudioState& a = Audio();
  auto now = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - a.silent_clock).count();
  if (elapsed <= 0) return;
  a.silent_clock = now;
  int frames = static_cast<int>(std::min<int64_t>(elapsed, kMaxSilentMs) * kAudioDeviceRate / 1000);
  a.discard.resize(static_cast<size_t>(kDeviceFrames) * 2);
  std::lock_guard<std::mutex> hold(a.lock);
  for (int done = 0; done < frames; done += kDeviceFrames)
    MixAudio(a.discard.data(), std::min(kDeviceFrames, frames - done), a.mixer);
}

}  // namespace

AudioState& Audio() {
  static AudioState state;
  return state;
}

namespace {

// A program that ends without the kit's shutdown (a fuzz replay, an early exit) still closes
// the device first: handlers registered after the state was made run before it is destroyed,
// so the callback never mixes from freed voices.
void CloseAudioDeviceAtExit() {
  AudioState& a = Audio();
  if (a.device != 0) SDL_CloseAudioDevice(a.device);
  a.device = 0;
}

}  // namespace

void EnsureAudioDevice() {
  AudioState& a = Audio();
  if (a.device_tried) return;
  a.device_tried = true;
  a.mixer.rate = kAudioDeviceRate;
  a.silent_clock = std::chrono::steady_clock::now();
  if (a.manual) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportSilence(SDL_GetError());
    return;
  }
  a.subsystem_started = true;
  SDL_AudioSpec want{};
  want.freq = kAudioDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = DeviceCallback;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (a.device == 0) {
    ReportSilence(SDL_GetError());
    return;
  }
  if (!a.exit_handler_registered) a.exit_handler_registered = std::atexit(CloseAudioDeviceAtExit) == 0;
  SDL_PauseAudioDevice(a.device, 0);
}

void AttachVoice(MixerVoice* voice) {
  AudioState& a = Audio();
  std::lock_guard<std::mutex> hold(a.lock);
  a.mixer.voices.push_back(voice);
}

void DetachVoice(MixerVoice* voice) {
  AudioState& a = Audio();
  std::lock_guard<std::mutex> hold(a.lock);
  std::erase(a.mixer.voices, voice);
}

}  // namespace platform::audio

namespace platform {

using audio::Audio;
using audio::AudioState;

void UpdateAudio() {
  AudioState& a = Audio();
  audio::DecodeAhead();
  if (a.device_tried && a.device == 0 && !a.manual) audio::MixByClock();
}

int IsAudioDeviceOpen() { return Audio().device != 0 ? 1 : 0; }

void ShutdownAudio() {
  AudioState& a = Audio();
  if (a.device != 0) SDL_CloseAudioDevice(a.device);  // waits for a running callback
  a.device = 0;
  audio::FreeEveryOwner(a.sounds, a.live_sounds);
  audio::FreeEveryOwner(a.streams, a.live_streams);
  if (a.subsystem_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  a.subsystem_started = false;
  a.device_tried = false;
  a.manual = false;
}

namespace kit_testing {

void UseManualAudio() {
  ShutdownAudio();
  Audio().manual = true;
}

void MixAudioFrames(int frames, int16_t* out) {
  AudioState& a = Audio();
  audio::EnsureAudioDevice();
  std::vector<int16_t> scratch;
  if (!out) {
    scratch.resize(static_cast<size_t>(std::max(frames, 0)) * 2);
    out = scratch.data();
  }
  std::lock_guard<std::mutex> hold(a.lock);
  audio::MixAudio(out, frames, a.mixer);
}

void ForgetSilenceNotice() { Audio().silence_reported = false; }

}  // namespace kit_testing

}  // namespace platform
