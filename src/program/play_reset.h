// The return to plain script play (every system screen, mode screen, picture and sound of the
// scene closed) and the reload of the engine's system pictures.
#pragma once

#include "script/command_handlers.h"

namespace program {

// Closes the open system screen and the choice, map or viewer screen, clears characters,
// objects, face and sounds, and ends any input wait and the message page.
void CloseSystemScreens();

// Flushes the picture cache; with a non-zero flag also frees every soft image and reloads the
// message-window parts and the rule mask in use.
void ReloadSystemGraphics(int flag);

// Puts the two routines above into the interpreter's command table.
void RegisterCommands(script::CommandTable& table);

}  // namespace program
