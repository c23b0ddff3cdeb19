// The nested frame of blocking scene effects, composing only until the program installs its own.
#include "scene/frame_pump.h"

#include "scene/composer.h"

namespace scene {

int32_t ComposeOnlyFrame() {
  ComposeScreen();
  return 0;
}

int32_t (*FramePump)() = ComposeOnlyFrame;

}  // namespace scene
