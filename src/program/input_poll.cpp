// The frame's input poll. Events are read in a fixed order: dropped files, the window menu,
// the mouse position, buttons, the wheel and the keyboard; each change will be handed to its
// handler by the input routing, which decides whether it was consumed.
#include "program/input_poll.h"

#include "core/game_config.h"
#include "platform/kit.h"
#include "script/variables.h"

namespace program {

using namespace core;  // the shared state every step of the program reads

namespace {

void PollMouse() {
  int x = 0, y = 0;
  platform::GetMousePosition(&x, &y);
  g.RawMouseX = x;
  g.RawMouseY = y;
  g.MouseX = x - platform::MouseOffset.x;
  g.MouseY = y - platform::MouseOffset.y;
  g.MouseButtons = platform::GetMouseButtons();
  script::SetS(5, g.MouseButtons);
  g.WheelDelta = platform::GetMouseWheelNotches(1);
}

void PollKeyboard() {
  g.KeyStateToggle ^= 1;
  auto& keys = g.KeyState[g.KeyStateToggle];
  platform::GetKeyboardSnapshot(keys.data());
  g.ShiftHeld = (keys[kScanLeftShift] || keys[kScanRightShift]) ? 1 : 0;
  g.CtrlHeld = (keys[kScanLeftCtrl] || keys[kScanRightCtrl]) ? 1 : 0;
}

}  // namespace

bool PollInput() {
  // Dropped files and window-menu items are taken by the input routing.
  // No input is read while the window is in the background.
  if (!platform::IsWindowActive()) return false;
  PollMouse();
  PollKeyboard();
  return false;
}

}  // namespace program
