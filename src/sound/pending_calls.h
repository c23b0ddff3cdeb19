// Sound work the program calls that is not built yet: each is a stand-in here until the sound
// channels' own definition replaces it (both together fail the link).
#pragma once

namespace sound {

// Opens the sound device and sets the channels up (start-up).
void InitSound();
// The channels' per-frame work: fades, stream refill, muting while the window is inactive.
void UpdateSound();
// Channels the input routing and the return to plain script play stop.
void StopVoice();
void StopSe();
void PlayBgm(int n);          // 0: music off
void StopLoopSe(int channel); // 0: every channel
// The volumes of every channel from the settings (the panic screen mutes them all).
void ApplyVolumes();

}  // namespace sound
