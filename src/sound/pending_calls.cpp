// Stand-ins for the sound work not built yet: nothing plays.
#include "sound/pending_calls.h"

#include "platform/kit_audio.h"

namespace sound {

void InitSound() {}
// The kit decodes its sounds ahead from here; the channels' own UpdateSound keeps this call.
void UpdateSound() { platform::UpdateAudio(); }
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
