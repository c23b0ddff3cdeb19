// Stand-ins for the sound work not built yet: nothing plays.
#include "sound/pending_calls.h"

namespace sound {

void InitSound() {}
void UpdateSound() {}
void PlayVoice(const AnsiString& /*name*/) {}
void PlaySe(const AnsiString& /*name*/) {}
void StopVoice() {}
void StopSe() {}
bool IsVoicePlaying() { return false; }
bool IsSePlaying() { return false; }
void PlaySystemSe(int /*n*/) {}
void PlayBgm(int) {}
void StopLoopSe(int) {}
void ApplyVolumes() {}

}  // namespace sound
