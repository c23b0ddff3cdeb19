// Stand-ins for the sound work not built yet. The channels reach the music streamer only for
// its start-up, volume and refill; the kit's stream rings answer -1 (no ring, nothing plays)
// until the kit's audio is built (its definitions replace the lines below).
#include "sound/pending_calls.h"

#include "platform/kit.h"
#include "platform/kit_audio.h"
#include "script/variables.h"
#include "sound/music_stream.h"

namespace sound {

void InitSound() { InitDirectSound(); }
void UpdateSound() {
  SetWadyVolume();
  RefillWady();
}
int32_t SoundActive() { return platform::IsWindowActive() != 0 || script::GetG(57) != 0; }

}  // namespace sound

namespace platform {

int NewStreamBuffer(int, int, int) { return -1; }
int WriteStreamBuffer(int, int, const void*, int) { return -1; }
int GetStreamPlayCursor(int) { return -1; }
int SetStreamPlayCursor(int, int) { return -1; }
int PlayStreamBuffer(int, int) { return -1; }
int StopStreamBuffer(int) { return -1; }
int SetStreamVolumeCentibels(int, int) { return -1; }
int FreeStreamBuffer(int) { return -1; }

}  // namespace platform
