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

// A new w × h soft image of one colour and alpha.
inline int FilledImage(int w, int h, uint8_t alpha) {
  const int image = platform::NewArgbSoftImage(w, h);
  platform::ClearSoftImageToColor(image, 40, 90, 160, alpha);
  return image;
}

}  // namespace bench
