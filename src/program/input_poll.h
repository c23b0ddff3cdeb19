// The frame's input poll: dropped files, window-menu items, the window-scale follow-up, the
// mouse, the wheel and the keyboard, each change handed to the input routing.
#pragma once

#include "platform/ansi_string.h"

namespace program {

// Reads everything the player did since the last poll, in a fixed order, and routes it.
// Returns true as soon as an event was consumed; then the frame only draws.
bool PollInput();

// The script a dropped file starts: the file name without folder and extension.
platform::AnsiString ScriptNameOfDroppedPath(const platform::AnsiString& path);

}  // namespace program
