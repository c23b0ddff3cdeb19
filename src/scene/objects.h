// Script objects: 32 free pictures that a script places on one of three depths of the scene
// through S200 + 8i, their blocking move and fade animations, and their command entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "script/command_handlers.h"

namespace scene {

// Shows the picture `name` as object `object` (0-31) in front of the characters at (x, y),
// opaque. A missing picture leaves the object placed with nothing to draw.
void SetObject(int object, std::string_view name, int x, int y);
// One object 0-31, or 255 or -1 for all; other numbers touch nothing.
void DeleteScriptObject(int object);
// Empties every object's name and frees its graph (the object mode above 3).
void ClearObjects();
// Makes the graphs of every named object again from its name (a load, the graphics restore).
void RebuildObjects();
// Moves or fades object `object` over `time` ms in nested frames: mode 0 in from (x, y) to its
// present place, 1 out to (x, y), 2 a move to (x, y).
void AnimateObject(int mode, int object, int time, int x, int y);

// Fills the command entries of objects and the scroll.
void RegisterObjectCommands(script::CommandTable& table);

}  // namespace scene
