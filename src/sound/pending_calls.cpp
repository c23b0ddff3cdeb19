// Stand-ins for the sound work not built yet: nothing plays.
#include "sound/pending_calls.h"

namespace sound {

void InitSound() {}
void UpdateSound() {}
void StopVoice() {}
void StopSe() {}
void PlayBgm(int) {}
void StopLoopSe(int) {}
void ApplyVolumes() {}

}  // namespace sound
