// Stand-ins for the sound work not built yet: nothing plays.
#include "sound/pending_calls.h"

#include "platform/kit_audio.h"

namespace sound {

void InitSound() {}
// The kit decodes its sounds ahead from here; the channels' own UpdateSound keeps this call.
void UpdateSound() { platform::UpdateAudio(); }

}  // namespace sound
