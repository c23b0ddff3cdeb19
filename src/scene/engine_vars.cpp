// The scene's reads and writes of engine variables and user settings, with the two bounds
// that keep divisions and table lookups by them sound.
#include "scene/engine_vars.h"

#include <algorithm>

#include "core/game_config.h"
#include "script/compiled_format.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace scene {

int32_t SVar(int n) { return script::GetS(n); }
void SetSVar(int n, int32_t value) { script::SetS(n, value); }
int32_t GVar(int n) { return script::GetG(n); }
int32_t VVar(int n) { return script::GetVariable(script::kCodeV + n); }


int32_t WrapInt32(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

int32_t ClampPosition(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 24), 1 << 24)); }

int32_t RefreshRate() { return std::clamp(SVar(script::kSRefreshRate), 1, 1000); }

int32_t TransitionSpeed() {
  const int32_t speed = SVar(script::kSTransitionSpeed);
  return speed >= 0 && speed <= 4 ? speed : 0;
}

}  // namespace scene
