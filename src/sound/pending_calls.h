// Sound work the program calls that is not built yet: each is a stand-in here until the sound
// channels' own definition replaces it (both together fail the link).
#pragma once

namespace sound {

// Opens the sound device and sets the channels up (start-up).
void InitSound();
// The channels' per-frame work: fades, stream refill, muting while the window is inactive.
void UpdateSound();

}  // namespace sound
