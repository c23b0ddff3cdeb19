// The scene's part of the command table: the commands whose work the scene does.
#pragma once

#include "script/command_handlers.h"

namespace scene {

// Fills the table's entries for the commands the scene carries out.
void RegisterCommands(script::CommandTable& table);

}  // namespace scene
