// The channels' state, the volume curve and settings, music, and the per-frame update with
// focus muting and the music fade.
#include "sound/channels.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "core/game_config.h"
#include "platform/kit.h"
#include "platform/kit_audio.h"
#include "resources/archives.h"
#include "resources/media_extraction.h"
#include "resources/resources_state.h"
#include "script/engine_variables.h"
#include "script/script_error.h"
#include "script/variables.h"
#include "sound/music_stream.h"

namespace sound {

SoundChannels Channels;

const std::array<int32_t, 32> VolumeCurve = {0,  1,  2,  3,  4,  5,  6,  7,  8,   9,   10,
                                             12, 14, 16, 18, 20, 23, 26, 30, 35,  40,  45,
                                             50, 60, 70, 80, 90, 100, 120, 150, 200, 255};

namespace {

using script::GetG;
using script::GetS;

constexpr int kLoopStartTracks = 32;
constexpr int32_t kRampSteps = 255;  // the focus ramp never runs past the highest level

bool WadyMode() { return resources::Res.BgmArchiveKind == 1; }

int32_t LoopStartFor(int n) {
  if (n < 1 || n > kLoopStartTracks) return 0;  // only tracks 1-32 have a loop point
  return core::g.Config.BgmLoopStart[static_cast<size_t>(n - 1)];
}

void StopMusic() {
  if (WadyMode()) {
    StopWady();
    return;
  }
  FreeChannel(Channels.BgmHandle);
  resources::DeleteExtractedMediaFiles();
  Channels.BgmFade = 0;  // a fade of the freed track must not stop the next one
}

void StartOggTrack(int n) {
  const platform::AnsiString name = platform::Format("BGM%02d", n);
  const std::string path = resources::ExtractMediaFile(name, 1);
  if (path.empty()) {
    script::TellMissingName("music track", name);
    return;
  }
  const int32_t handle = platform::LoadSoundFromFile(path, 3, -1);
  if (handle < 0) return;
  Channels.BgmHandle = handle;
  platform::SetSoundLoopStartMs(LoopStartFor(n), handle);
  platform::SetSoundVolume(Volume(GetG(script::kGMusicVolume)), handle);
  platform::PlaySoundHandle(
      handle, GetS(script::kSMusicOnce) != 0 ? platform::kPlayOnce : platform::kPlayLoop, 1);
}

void StartWadyTrack(int n) {
  std::string path;
  uint32_t offset = 0;
  if (resources::FindBgmTrack(n, path, offset)) {
    PlayWady(path, offset);
  } else {
    script::TellMissingName("music track", platform::Format("M%02d", n));
  }
}

// Leaving the window silences everything; coming back ramps the master volume up.
void UpdateFocus() {
  if (GetG(script::kGSoundGlobal) != 0) {
    Channels.SoundActive = 1;
    return;
  }
  const int32_t active = platform::IsWindowActive() != 0 ? 1 : 0;
  if (active == Channels.SoundActive) return;
  Channels.SoundActive = active;
  if (active == 0) {
    ApplyVolumes();
    return;
  }
  const int32_t master = GetG(script::kGMasterVolume);
  for (int32_t k = 0; k < std::min(master, kRampSteps); ++k) {
    script::SetG(script::kGMasterVolume, k);
    PauseFadeStep();
    ApplyVolumes();
  }
  script::SetG(script::kGMasterVolume, master);
}

// The Ogg music fade; true while it runs (the rest of the update waits for it).
bool StepBgmFade() {
  if (Channels.BgmFade == 0) return false;
  Channels.BgmFade -= Channels.BgmFadeStep;
  if (Channels.BgmFade > 0) {
    const int64_t level = int64_t(GetG(script::kGMusicVolume)) * Channels.BgmFade / kBgmFadeStart;
    platform::SetSoundVolume(Volume(level), Channels.BgmHandle);
    return true;
  }
  Channels.BgmFade = 0;
  PlayBgm(0);
  return false;
}

void StepLoopFades() {
  for (int channel = 0; channel < kLoopChannelCount; ++channel) {
    LoopChannel& c = Channels.Loops[static_cast<size_t>(channel)];
    if (c.Step == 0) continue;
    c.Level += c.Step;
    if (c.Step < 0 && c.Level < 1) {
      FreeChannel(c.Handle);
      c = LoopChannel{};
      NameLoopHeard();
    } else if (c.Step > 0 && c.Level > kFullLevel - 1) {
      c.Level = kFullLevel;
      c.Step = 0;
    }
  }
}

}  // namespace

int32_t Volume(int64_t level) {
  if (Channels.SoundActive == 0 || core::g.SystemScreen == core::kScreenPanic) return 0;
  // Odd settings (a ducking above 10, negative levels) stay on the curve.
  const int64_t index = level * GetG(script::kGMasterVolume) / 256 / 8;
  return VolumeCurve[static_cast<size_t>(std::clamp<int64_t>(index, 0, 31))];
}

bool IsVoiceMuted(const AnsiString& name) {
  for (int i = 0; i < core::kHotRectNameCount; ++i) {
    const AnsiString& who = core::g.Config.HotRectName[static_cast<size_t>(i)];
    if (GetG(70 + i) != 0 && !who.empty() && name.find(who) != AnsiString::npos) return true;
  }
  return false;
}

int32_t VoiceVolumeFor(const AnsiString& name) {
  for (int i = 0; i < core::kHotRectNameCount; ++i) {
    const AnsiString& who = core::g.Config.HotRectName[static_cast<size_t>(i)];
    if (!who.empty() && name.find(who) != AnsiString::npos)
      return core::g.Config.Cfg[static_cast<size_t>(225 + i)];
  }
  return 256;
}

int32_t FadeSteps(int32_t time) {
  if (time == 0) time = 2000;
  // S16, as for every other duration: a script may set it, and a restored save keeps its own.
  return time / std::clamp(script::GetS(script::kSRefreshRate), 1, 1000);
}

void PauseFadeStep() {
  // Without a device nothing is heard, so nothing waits.
  if (platform::IsAudioDeviceOpen() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BlockingFadeOut(int32_t& handle) {
  if (handle < 0) return;
  const int64_t full = Volume(GetG(script::kGLoopSoundVolume));
  for (int k = 32; k >= 0; --k) {
    platform::SetSoundVolume(static_cast<int>(full * k / 32), handle);
    PauseFadeStep();
  }
  FreeChannel(handle);
}

void FreeChannel(int32_t& handle) {
  platform::FreeSound(handle);
  handle = -1;
}

void InitSound() {
  Channels = SoundChannels{};
  int64_t total = 0;
  for (int n = 90; n <= 94; ++n) total += GetG(n);
  if (total == 0) {
    for (int i = 0; i < 5; ++i)
      script::SetG(script::kGMasterVolume + i, core::g.Config.Cfg[static_cast<size_t>(204 + i)]);
  }
  if (core::g.Config.VolumeLink != 0)
    script::SetG(script::kGLoopSoundVolume, GetG(script::kGSoundVolume));
  script::SetS(script::kSMusic, 0);
  InitDirectSound();
}

void ResetSoundState() {
  StopWady();  // closes the stream's file
  Wady = MusicStreamState{};
  Channels = SoundChannels{};
}

int32_t SoundActive() { return Channels.SoundActive; }

void UpdateSound() {
  platform::UpdateAudio();  // the kit decodes its sounds ahead of where they play
  if (!Wady.Ready) return;
  UpdateFocus();
  if (StepBgmFade()) return;
  StepLoopFades();
  ApplyVolumes();
  ReleaseFinishedMultiSounds();
  RefillWady();
}

void ApplyVolumes() {
  if (WadyMode()) {
    SetWadyVolume();
  } else {
    platform::SetSoundVolume(Volume(GetG(script::kGMusicVolume)), Channels.BgmHandle);
  }
  platform::SetSoundVolume(Volume(GetG(script::kGVoiceVolume)), Channels.VoiceHandle);
  platform::SetSoundVolume(Volume(GetG(script::kGSoundVolume)), Channels.SeHandle);
  if (core::g.Config.VolumeLink != 0)
    script::SetG(script::kGLoopSoundVolume, GetG(script::kGSoundVolume));
  const int32_t ducking = GetS(2);
  const int64_t level = ducking != 0 && IsVoicePlaying()
                            ? int64_t(GetG(script::kGLoopSoundVolume)) * (10 - ducking) / 10
                            : GetG(script::kGLoopSoundVolume);
  const int64_t v = Volume(level);
  for (const LoopChannel& c : Channels.Loops)
    platform::SetSoundVolume(static_cast<int>(v * c.Level / kFullLevel), c.Handle);
}

void PlayBgm(int n) {
  if (!Wady.Ready) return;
  if (n == 0) {
    StopMusic();
    script::SetS(script::kSMusic, 0);
    return;
  }
  if (n == GetS(script::kSMusic)) return;
  StopMusic();
  script::SetS(script::kSMusic, n);
  if (GetG(95) != 0) return;
  if (WadyMode()) {
    StartWadyTrack(n);
  } else {
    StartOggTrack(n);
  }
}

void FadeOutBgm(int32_t speed) {
  script::SetS(script::kSMusic, 0);
  if (WadyMode()) {
    FadeOutWady(speed);
    return;
  }
  // A speed of 0 leaves the music playing; a negative one would never end the fade.
  if (Channels.BgmHandle >= 0 && speed > 0) {
    Channels.BgmFade = kBgmFadeStart;
    Channels.BgmFadeStep = speed;
  }
}

}  // namespace sound
