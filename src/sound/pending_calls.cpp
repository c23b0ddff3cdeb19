// Stand-ins for the sound channels not built yet: they reach the kit's audio and the music
// streamer only for its start-up, volume and refill.
#include "sound/pending_calls.h"

#include "platform/kit.h"
#include "platform/kit_audio.h"
#include "script/variables.h"
#include "sound/music_stream.h"

namespace sound {

void InitSound() { InitDirectSound(); }
// The kit decodes its sounds ahead from here; the channels' own UpdateSound keeps these calls.
void UpdateSound() {
  platform::UpdateAudio();
  SetWadyVolume();
  RefillWady();
}
int32_t SoundActive() { return platform::IsWindowActive() != 0 || script::GetG(57) != 0; }
void PlayVoice(const AnsiString& /*name*/) {}
void PlaySe(const AnsiString& /*name*/) {}
void StopVoice() {}
void StopSe() {}
bool IsVoicePlaying() { return false; }
bool IsSePlaying() { return false; }
void PlaySystemSe(int /*n*/) {}
void PlayBgm(int) {}
void StopLoopSe(int) {}
AnsiString LoopSeName() { return {}; }
void PlayLoopSe(const AnsiString&, int) {}
void ApplyVolumes() {}

}  // namespace sound
