// Input routing: the handler of each kind of input event decides, by the open confirmation
// panel, the running effect, the open system screen and the game mode, which part of the
// engine receives it, and answers whether the event was consumed (then the frame only draws).
#pragma once

namespace program {

// Button bits of a press or release.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// A key went down or up (DirectInput scan code).
bool OnKeyDown(int code);
bool OnKeyUp(int code);
// Buttons newly pressed or released in this poll (several bits at once are one event).
bool OnMouseDown(int pressed);
bool OnMouseUp(int released);
// The mouse moved (MouseX, MouseY hold the new position).
void OnMouseMove();
// A wheel turn of WheelDelta notches (the Up and Down keys set 2 and -2).
bool OnMouseWheel();

}  // namespace program
