// Stand-ins for the scene layers that are not built yet: nothing is drawn, nothing is in use.
#include "scene/pending_calls.h"

#include "core/game_config.h"

namespace scene {

// The window picture of type 0 is Cfg[22] high until the window itself is loaded.
int32_t WindowHeight() { return core::g.Config.Cfg[22]; }

}  // namespace scene
