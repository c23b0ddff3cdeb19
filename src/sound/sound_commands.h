// The sound unit's entries of the interpreter's command table.
#pragma once

#include "script/command_handlers.h"

namespace sound {

// SE, SELOOP, SEOFF, MUSIC, MULTI, LPSEFO, LPSEFI, LPSEXF and the sound waits.
void RegisterSoundCommands(script::CommandTable& table);

}  // namespace sound
