// Game-variable reset: a new game's variables, with the engine variables that mirror the game
// description and the installation.
#pragma once

#include <cstdint>

namespace script {

// Clears the per-game banks (V, B0-B19999, F, D, R, S, L) and sets the engine defaults;
// E flags, G settings, B20000-B29999 and the read and seen records are kept.
void ResetGameVariables();

// The typing pace from the settings: from the text-speed slider G58 when the settings screen
// has one (slot 81), else from the speed option G61.
int32_t TypingDelayFromSettings();

}  // namespace script
