// The one instance of the core unit's state words.
#include "core/game_config.h"

namespace core {

CoreState g;

}  // namespace core
