// Sound work the program calls that is not built yet: each is a stand-in here until the sound
// channels' own definition replaces it (both together fail the link).
#pragma once

#include <cstdint>

#include "platform/ansi_string.h"

namespace sound {

using platform::AnsiString;

// Opens the sound device and sets the channels up (start-up).
void InitSound();
// The channels' per-frame work: fades, stream refill, muting while the window is inactive.
void UpdateSound();
// Voices and sound effects by name, the one-shot effect stopped, and whether they play.
void PlayVoice(const AnsiString& name);
void PlaySe(const AnsiString& name);
void StopVoice();
void StopSe();
bool IsVoicePlaying();
bool IsSePlaying();
// A system sound of the engine (1 the quick buttons' click).
void PlaySystemSe(int n);
void PlayBgm(int n);          // 0: music off
void StopLoopSe(int channel); // 0: every channel
// The looping sound effect: its name as a save keeps it (empty none), and starting it again.
AnsiString LoopSeName();
void PlayLoopSe(const AnsiString& name, int channel);
// The volumes of every channel from the settings (the panic screen mutes them all).
void ApplyVolumes();
// 1 while sound may be heard (the window is active, or G57 lets it play in the background).
int32_t SoundActive();

}  // namespace sound
