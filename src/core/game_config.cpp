// The one instance of the core unit's state words.
#include "core/game_config.h"

namespace core {

CoreState g;

int32_t Cfg(int n) { return g.Config.Cfg[static_cast<size_t>(n)]; }

}  // namespace core
