// The frame's input poll. Events are read in a fixed order (dropped files, the window menu,
// the window scale, the mouse position, buttons, the wheel, the keyboard); the first one that
// its handler consumes ends the poll.
#include "program/input_poll.h"

#include "core/game_config.h"
#include "platform/kit.h"
#include "program/input_routing.h"
#include "program/input_targets.h"
#include "program/play_reset.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "screens/window_menu.h"

namespace program {

using namespace core;  // the shared state every step of the program reads

using platform::AnsiString;

namespace {

using screens::kMenuBackToTitle;
using screens::kMenuConfig;
using screens::kMenuEndRecollection;
using screens::kMenuExit;
using screens::kMenuExitGame;
using screens::kMenuLoad;
using screens::kMenuMaximise;
using screens::kMenuSave;
using screens::kMenuStandardSize;

// Confirmation panels the menu opens: the index of the text and the panel's kind.

// The most recently dropped file starts the script of its name in slot 0, as a fresh start of
// script play; the other dropped files are discarded.
bool TakeDroppedFiles() {
  if (platform::GetDroppedFileCount() <= 0) return false;
  AnsiString path;
  if (platform::PopDroppedFilePath(&path) == 0) {
    CloseSystemScreens();
    g.GameMode = kModeScript;
    script::Script.BlockDepth = 0;
    script::Script.CallDepth = 0;
    Targets.LoadScript(ScriptNameOfDroppedPath(path), 0);
  }
  platform::ClearDroppedFiles();
  return true;
}

bool Selected(const char* label) { return platform::IsMenuItemSelected(label) != 0; }

void ShowDialog(int message, int kind) {
  Targets.ShowSystemDialog(screens::Dialog.SystemMessages[message], kind);
}

void TakeStandardSize() {
  platform::DeleteMenuItemByName(kMenuStandardSize);
  g.StandardSizeItemShown = 0;
  g.WindowScale = 1.0;
  platform::SetWindowScale(1.0, -1.0);
}

// The window menu exists only in window mode; the first chosen item acts.
bool TakeMenuItem() {
  if (g.ScreenMode != kWindowed) return false;
  if (Selected(kMenuSave)) {
    Targets.OpenSaveLoadScreen(1);
    return true;
  }
  if (Selected(kMenuLoad)) {
    Targets.OpenSaveLoadScreen(0);
    // The button still held from the menu is seen as pressed again.
    g.MouseButtons = 0;
    return true;
  }
  if (Selected(kMenuConfig)) {
    Targets.OpenConfigScreen();
    return true;
  }
  if (Selected(kMenuExit) || Selected(kMenuExitGame)) {
    ShowDialog(screens::kMessageExit, kDialogExit);
    return true;
  }
  if (Selected(kMenuEndRecollection)) {
    ShowDialog(screens::kMessageEndRecollection, kDialogEndRecollection);
    return true;
  }
  if (Selected(kMenuBackToTitle)) {
    ShowDialog(screens::kMessageTitle, kDialogTitle);
    return true;
  }
  // Back to the standard size does not end the poll.
  if (Selected(kMenuStandardSize)) TakeStandardSize();
  if (Selected(kMenuMaximise)) {
    Targets.SetScreenMode(kMaximised);
    return true;
  }
  return false;
}

// The user resized the window: the sizing mode of the game description decides whether the
// new scale stays (with a menu item back to the standard size) or the window snaps back.
void FollowWindowScale() {
  const double current = platform::GetWindowScale();
  if (current == g.WindowScale) return;
  const int32_t mode = g.Config.WindowResizeMode;
  if (mode == 1 || (mode == 2 && current < 1.0)) {
    platform::SetWindowScale(g.WindowScale, -1.0);
    return;
  }
  if (mode != 0 && mode != 2) return;
  if (current != 1.0 && g.StandardSizeItemShown == 0) {
    screens::AddStandardSizeItem();
    g.StandardSizeItemShown = 1;
  }
  g.WindowScale = current;
}

// What the pointer is over: a panel, a system screen or the game mode's own screen. When it
// changes (a panel, a choice or a screen opened), the hover is taken without any motion, so a
// button that opened under the pointer answers the first click.
struct HoverTarget {
  int32_t confirm = -1, screen = -1, mode = -1;
  bool operator==(const HoverTarget&) const = default;
};
HoverTarget last_hover_target;

HoverTarget CurrentHoverTarget() { return {g.ConfirmActive, g.SystemScreen, g.GameMode}; }

void PollMousePosition() {
  int x = 0, y = 0;
  platform::GetMousePosition(&x, &y);
  g.RawMouseX = x;
  g.RawMouseY = y;
  x -= platform::MouseOffset.x;
  y -= platform::MouseOffset.y;
  const HoverTarget target = CurrentHoverTarget();
  if (x == g.MouseX && y == g.MouseY && target == last_hover_target) return;
  g.MouseX = x;
  g.MouseY = y;
  last_hover_target = target;
  OnMouseMove();
}

bool PollButtons() {
  const int32_t buttons = platform::GetMouseButtons();
  script::SetS(5, buttons);
  const int32_t old = g.MouseButtons;
  const int32_t changed = buttons ^ old;
  const int32_t pressed = changed & buttons;
  // The receiver of a press acts on what the pointer is over now; the hover is taken before
  // the button counts as held, so that it does not drag a slider as well.
  if (pressed != 0) OnMouseMove();
  g.MouseButtons = buttons;
  if (changed == 0) return false;
  if (pressed != 0 && OnMouseDown(pressed)) return true;
  const int32_t released = changed & old;
  return released != 0 && OnMouseUp(released);
}

bool PollWheel() {
  g.WheelDelta = platform::GetMouseWheelNotches(1);
  return g.WheelDelta != 0 && OnMouseWheel();
}

// A consumed key ends the scan: presses of higher scan codes are not routed in this poll.
// Their releases still are, since the new state is stored now and a lost release would leave
// its effect (skipping while Ctrl is up) for good.
bool PollKeyboard() {
  const auto& old_keys = g.KeyState[g.KeyStateToggle];
  g.KeyStateToggle ^= 1;
  auto& keys = g.KeyState[g.KeyStateToggle];
  platform::GetKeyboardSnapshot(keys.data());
  g.ShiftHeld = (keys[kScanLeftShift] || keys[kScanRightShift]) ? 1 : 0;
  g.CtrlHeld = (keys[kScanLeftCtrl] || keys[kScanRightCtrl]) ? 1 : 0;
  bool consumed = false;
  for (int code = 0; code < 256; ++code) {
    if (keys[code] == old_keys[code]) continue;
    if (keys[code] != 0) {
      if (!consumed && OnKeyDown(code)) consumed = true;
    } else if (old_keys[code] != 0) {
      if (OnKeyUp(code)) consumed = true;
    }
  }
  return consumed;
}

}  // namespace

AnsiString ScriptNameOfDroppedPath(const AnsiString& path) {
  // Separators are searched character by character: a double-byte character may end in '\'.
  size_t start = 0;
  size_t dot = AnsiString::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (platform::IsLeadByte(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '\\' || c == '/') {
      start = i + 1;
      dot = AnsiString::npos;
    } else if (c == '.') {
      dot = i;
    }
  }
  const size_t end = dot == AnsiString::npos ? path.size() : dot;
  return path.substr(start, end - start);
}

bool PollInput() {
  if (TakeDroppedFiles()) return true;
  // No input is read while the window is in the background.
  if (!platform::IsWindowActive()) return false;
  if (TakeMenuItem()) return true;
  FollowWindowScale();
  PollMousePosition();
  return PollButtons() || PollWheel() || PollKeyboard();
}

}  // namespace program
