// Game-variable reset: a new game's variables, with the engine variables that mirror the game
// description and the installation.
#pragma once

namespace script {

// Clears the per-game banks (V, B0-B19999, F, D, R, S, L) and sets the engine defaults;
// E flags, G settings, B20000-B29999 and the read and seen records are kept.
void ResetGameVariables();

}  // namespace script
