// Sound work the program calls that is not built yet: each is a stand-in here until the sound
// channels' own definition replaces it (both together fail the link).
#pragma once

#include <cstddef>
#include <cstdint>

namespace sound {

// Opens the sound device and sets the channels up (start-up).
void InitSound();
// The channels' per-frame work: fades, stream refill, muting while the window is inactive.
void UpdateSound();
// 1 while sound may be heard (the window is active, or G57 lets it play in the background).
int32_t SoundActive();

// The kit's stream rings as the music streamer asks for them: a ring of `bytes` bytes of 16-bit
// PCM at `rate` frames per second and `channels` channels, played round from a play cursor.
// Handles are -1 when no ring could be made; every call on -1 does nothing.
int NewStreamBuffer(int rate, int channels, size_t bytes);
// Copies `count` bytes into the ring at byte `offset`, wrapping at its end.
bool WriteStreamBuffer(int handle, size_t offset, const void* data, size_t count);
// The byte the ring plays now (0 to its size - 1).
size_t GetStreamPlayCursor(int handle);
void SetStreamPlayCursor(int handle, size_t offset);
// Plays from the cursor, round and round when `loop`, else once to the ring's end.
void PlayStreamBuffer(int handle, bool loop);
// Stops; the cursor stays where it was.
void StopStreamBuffer(int handle);
// Attenuation in hundredths of a decibel: 0 full, -10000 silent.
void SetStreamVolume(int handle, int32_t hundredths_db);
void FreeStreamBuffer(int handle);

}  // namespace sound
