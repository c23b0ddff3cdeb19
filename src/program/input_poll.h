// The frame's input poll: mouse, wheel and keyboard into the shared input state words.
#pragma once

namespace program {

// Reads everything the player did since the last poll into g (mouse position in game pixels,
// buttons, wheel notches, the keyboard snapshot and the held Shift and Ctrl keys). Returns true
// when a handler consumed an event; then the frame only draws.
bool PollInput();

}  // namespace program
