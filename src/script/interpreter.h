// The interpreter step: one record of a slot per call, with its gates, blocks, conditionals,
// loops, calls, choice headers, message records and waits.
#pragma once

#include <cstdint>

namespace script {

// Runs one record of `slot` (the game runs only slot 0). 1: yield, the frame loop stops
// stepping for this frame; 0: the frame loop may run the next step at once.
int ExecuteScriptStep(int slot);

}  // namespace script
