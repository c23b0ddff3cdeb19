// Sound work the program calls that is not built yet: each is a stand-in here until the sound
// channels' own definition replaces it (both together fail the link).
#pragma once

#include <cstdint>

namespace sound {

// Opens the sound device and sets the channels up (start-up).
void InitSound();
// The channels' per-frame work: fades, stream refill, muting while the window is inactive.
void UpdateSound();
// 1 while sound may be heard (the window is active, or G57 lets it play in the background).
int32_t SoundActive();

}  // namespace sound
