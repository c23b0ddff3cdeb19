// The nested frame of blocking scene effects, composing only until the program installs its own,
// and the step loop that the blocking animations share.
#include "scene/frame_pump.h"

#include <algorithm>

#include "core/game_config.h"
#include "platform/quit_signals.h"
#include "scene/composer.h"

namespace scene {

int32_t ComposeOnlyFrame() {
  ComposeScreen();
  return 0;
}

int32_t (*FramePump)() = ComposeOnlyFrame;

void RunAnimationSteps(int64_t steps, const std::function<void(int64_t n)>& show_step) {
  core::g.LagFrames = 0;
  // A quit signal ends the animation where it stands: the frame loop then ends the program.
  for (int64_t n = 0; n < steps && !platform::QuitSignalled();) {
    show_step(n);
    n += 1 + std::max<int32_t>(FramePump(), 0);
  }
}

int32_t AnimationStepAlpha(int mode, int64_t n, int64_t steps) {
  switch (mode) {
    case 0:
      return static_cast<int32_t>((n + 1) * 255 / steps);
    case 1:
      return static_cast<int32_t>((steps - n) * 255 / steps);
    default:
      return 255;
  }
}

}  // namespace scene
