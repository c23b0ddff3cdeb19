// Stand-ins for the scene layers that are not built yet: nothing is drawn, nothing is in use.
#include "scene/pending_calls.h"

#include "core/game_config.h"

namespace scene {

void BlendChoicesToSnapshot(int32_t) {}

}  // namespace scene
