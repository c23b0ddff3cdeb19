// Builds game descriptions "_CONFIG.KYV" (2048 bytes) for tests, fuzz seeds and the test game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_config.h"

namespace writers {

// A game description in the terms of the file. `config` supplies the texts and numbers as the
// file stores them: Cfg[202] is the percentage of the screen height, Cfg[241] to Cfg[255] are
// the stored character positions, Cfg[169] fills the byte that the reader copies to Cfg[169]
// and Cfg[170], Cfg[94] is the window-sizing mode; HotRect kinds and derived values are ignored.
struct GameDescription {
  core::GameConfig config;
  uint8_t screen_preset = 4;  // 0-3 the built-in sizes, 4 and above config's ScreenWidth/Height
};

// A description with a title, caption, full-width character names and a 1280 x 720 screen,
// ready to be changed.
GameDescription DefaultGameDescription();

// The 2048 bytes of the description.
std::vector<uint8_t> WriteGameDescription(const GameDescription& description);

// Writes "_CONFIG.KYV" into `folder`; false when it cannot be written.
bool WriteGameDescriptionFile(const std::string& folder, const GameDescription& description);

}  // namespace writers
