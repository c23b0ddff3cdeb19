// Stand-ins for the sound work not built yet: no ring plays, and the music streamer only runs
// when the channels' start-up and per-frame work reach it.
#include "sound/pending_calls.h"

#include "platform/kit.h"
#include "script/variables.h"
#include "sound/music_stream.h"

namespace sound {

void InitSound() { InitDirectSound(); }
void UpdateSound() {
  SetWadyVolume();
  RefillWady();
}
int32_t SoundActive() { return platform::IsWindowActive() != 0 || script::GetG(57) != 0; }

int NewStreamBuffer(int, int, size_t) { return -1; }
bool WriteStreamBuffer(int, size_t, const void*, size_t) { return false; }
size_t GetStreamPlayCursor(int) { return 0; }
void SetStreamPlayCursor(int, size_t) {}
void PlayStreamBuffer(int, bool) {}
void StopStreamBuffer(int) {}
void SetStreamVolume(int, int32_t) {}
void FreeStreamBuffer(int) {}

}  // namespace sound
