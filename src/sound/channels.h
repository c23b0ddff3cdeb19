// The sound channels: music (Ogg tracks or the engine's streams), one voice, one sound effect,
// the system sounds, eight looping effects with fades, a pool of overlapping one-shot sounds;
// the volume curve, ducking under voices and muting while the window is inactive.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ansi_string.h"

namespace sound {

using platform::AnsiString;

constexpr int kLoopChannelCount = 8;
constexpr int kMultiSoundCount = 8;
constexpr int32_t kFullLevel = 0x10000;  // a loop channel's fade factor at full volume
constexpr int32_t kBgmFadeStart = 3000;

struct LoopChannel {
  int32_t Handle = -1;
  int32_t Level = 0;  // 0 to kFullLevel
  int32_t Step = 0;   // added per frame; 0 = no fade
  AnsiString Name;    // the loop it plays
  uint32_t Started = 0;  // when it started, counted in starts: a later start counts higher
};

// The channels' kit handles (-1 empty; each freed when replaced) and their fades.
struct SoundChannels {
  int32_t VoiceHandle = -1;
  int32_t SeHandle = -1;
  int32_t SystemSeHandle = -1;
  int32_t BgmHandle = -1;
  std::array<LoopChannel, kLoopChannelCount> Loops{};
  int32_t CrossfadeChannel = 0;  // 0 or 1: the loop channel the last cross-fade started on
  std::array<int32_t, kMultiSoundCount> MultiSoundSlots{-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t BgmFade = 0;  // 0 none, else counts down from kBgmFadeStart
  int32_t BgmFadeStep = 0;
  int32_t SoundActive = 0;  // 1 while sound may be heard; 0 until the first frame
  // The loop heard that started last, one playing on before one fading out: saved with the
  // game, restarted on channel 0 when loaded. When its channel is stopped, emptied or faded out
  // it gives way to another loop still heard, so that a load brings back a loop that was
  // playing, and none when none was.
  AnsiString LoopSeName;
  uint32_t LoopStarts = 0;  // loops started so far
};
extern SoundChannels Channels;

// The 32 kit volumes the settings' 0-255 levels map onto.
extern const std::array<int32_t, 32> VolumeCurve;

// Start-up: empty channels, the default volumes when none are stored, the music streamer.
void InitSound();
// Before a game starts: no stream of an earlier run stays open, channels and streamer are
// back at their start values.
void ResetSoundState();
// Once per frame: focus muting, the music fade, loop fades, volumes, the pool, stream refill.
void UpdateSound();
// 1 while sound may be heard (the window is active, or G57 lets it play in the background).
int32_t SoundActive();

// A 0-255 level scaled by the master volume onto the curve; 0 while muted or panicking.
int32_t Volume(int64_t level);
// The voice of a character the player silenced (G70 + i) names that character.
bool IsVoiceMuted(const AnsiString& name);
// The character's voice volume factor (256 = unchanged).
int32_t VoiceVolumeFor(const AnsiString& name);
// Frames a fade of `time` ms (0: 2000) runs at the refresh rate S16 (at least 1).
int32_t FadeSteps(int32_t time);

// Voices and effects by name: append archives, then the voice or effect folders.
int32_t FindVoiceFile(const AnsiString& name);
int32_t FindSeFile(const AnsiString& name);
// Says once per name on stderr that the effect a script names did not play (missing, or a file
// that cannot be read).
void TellSeNotPlayed(const AnsiString& name);
void PlayVoice(const AnsiString& name);
void PlaySe(const AnsiString& name);
void StopVoice();
void StopSe();
void FadeOutSe();
bool IsVoicePlaying();
bool IsSePlaying();
// "SSE%02d": 1 the skip and auto buttons, 3 a picked choice, 4 a hovered one; dropped while
// the last one still plays.
void PlaySystemSe(int n);
void PlayMultiSound(const AnsiString& name);
// Frees the pool's finished sounds; true when any still plays.
bool ReleaseFinishedMultiSounds();

// Music: n 0 stops; the track playing is not restarted.
void PlayBgm(int n);
void FadeOutBgm(int32_t speed);

// Loop channels 0-7 (channel 0 means every channel where the operation says so); times in ms.
void PlayLoopSe(const AnsiString& name, int channel);
void FadeInLoopSe(const AnsiString& name, int channel, int32_t time);
void FadeOutLoopSe(int channel, int32_t time);
void CrossfadeLoopSe(const AnsiString& name, int32_t time);
void StopLoopSe(int channel);
// A loop channel started, fell silent or was emptied: LoopSeName names the loop heard now.
void NameLoopHeard();

// Every channel's volume from the settings (the panic screen and focus mute through Volume).
void ApplyVolumes();

// Waits one step of a blocking fade, and only while a device plays it.
void PauseFadeStep();
// About 33 ms of volume falling from the loop level (G94) to 0, then the sound is freed.
void BlockingFadeOut(int32_t& handle);
// Frees a channel's sound and empties it.
void FreeChannel(int32_t& handle);

}  // namespace sound
