// The game screen a benchmark composes on: the kit's display and the game's size, in script
// play (game mode 1).
#pragma once

#include "core/game_config.h"
#include "platform/kit.h"

namespace bench {

inline void SetUpScreen(int width, int height) {
  platform::SetDisplayMode(width, height, 32, 60);
  core::g.Config.ScreenWidth = width;
  core::g.Config.ScreenHeight = height;
  core::g.GameMode = 1;
}

}  // namespace bench
