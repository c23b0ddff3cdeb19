// Stand-ins for the sound work not built yet: nothing plays.
#include "sound/pending_calls.h"

namespace sound {

void InitSound() {}
void UpdateSound() {}

}  // namespace sound
