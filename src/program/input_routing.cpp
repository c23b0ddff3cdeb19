// Input routing: keys, presses, releases, moves and wheel notches to the confirmation panel,
// the running effect, the open system screen, the game mode's screen or the message text.
#include "program/input_routing.h"

#include <optional>

#include "core/game_config.h"
#include "platform/keyboard_map.h"
#include "platform/kit.h"
#include "program/input_targets.h"
#include "scene/movie_layer.h"
#include "scene/scene_state.h"
#include "scene/transitions.h"
#include "script/command_handlers.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace program {

using namespace core;  // the shared state every step of the program reads

InputTargets Targets;

namespace {

namespace dik = platform::dik;

// How long the hidden message window takes to come back.
constexpr int kWindowShowFadeMs = 500;

int32_t S(int n) { return script::GetS(n); }
int32_t G(int n) { return script::GetG(n); }

bool OutsideGameScreen() {
  return g.MouseX >= g.Config.ScreenWidth || g.MouseY >= g.Config.ScreenHeight;
}

bool InScriptOrChoiceMode() { return g.GameMode >= 1 && g.GameMode <= 3; }

void RefreshQuickButtons() { script::Commands.UpdateQuickButtonStates(); }

void ShowHiddenWindow() {
  Targets.ShowWindowFade(kWindowShowFadeMs);
  g.SystemScreen = 0;
}

// A click wait ends (a kind-1 wait also ends the page); false when none is pending.
bool EndClickWait() {
  if (g.InputWait == 1) Targets.EndMessagePage();
  if (g.InputWait != 1 && g.InputWait != 2) return false;
  g.InputWait = 0;
  return true;
}

// A press while a system screen is open goes to that screen; false when none is open.
bool PressOnSystemScreen(int pressed) {
  switch (g.SystemScreen) {
    case 1: ShowHiddenWindow(); return true;
    case 2: Targets.ClickBacklogScreen(pressed); return true;
    case 3: Targets.ClickBacklogReplay(pressed); return true;
    case 4: Targets.ClickConfigScreen(pressed); return true;
    case 5: Targets.ClickSaveLoadScreen(pressed); return true;
    case 6: Targets.DictionaryInput(pressed); return true;
    case 7:
      // The panic screen goes and the sound comes back.
      g.SystemScreen = 0;
      Targets.ApplyVolumes();
      platform::FreeGraph(scene::Window.PanicGraph);
      scene::Window.PanicGraph = -1;
      return true;
    default: return false;
  }
}

// In script mode a press first ends skipping or auto mode, then tries the quick buttons.
std::optional<bool> PressInScriptMode() {
  if (OutsideGameScreen()) return false;
  if (g.SkipHeld != 0) {
    g.SkipHeld = 0;
    g.SkipUnread = 0;
    RefreshQuickButtons();
    return true;
  }
  if (g.AutoMode != 0) {
    g.AutoMode = 0;
    RefreshQuickButtons();
    return true;
  }
  if (Targets.ClickQuickButton()) return true;
  return std::nullopt;
}

// The game mode's own screen takes the press; no value: the press goes on to the message.
std::optional<bool> PressByGameMode(int pressed) {
  switch (g.GameMode) {
    case 1: return PressInScriptMode();
    case 2:
      if (!Targets.ClickQuickButton()) Targets.PickChoice(pressed);
      return true;
    case 3: Targets.PickChoice(pressed); return true;
    case 4: Targets.PickMapArea(pressed); return true;
    case 5: Targets.ClickViewer(pressed); return true;
    case 7: Targets.ClickStaffRoll(pressed); return true;
    default: return std::nullopt;
  }
}

// A left press advances the message: the rest of the line, or the end of a click wait.
bool AdvanceMessage(int pressed) {
  if ((pressed & kLeftButton) == 0) return false;
  if (g.InputWait == 0) {
    Targets.FlushMessageText();
    return true;
  }
  return EndClickWait();
}

// A wheel notch towards the player (or Down) advances like a click.
void WheelTowardsPlayer() {
  if (G(63) == 0) Targets.StopVoice();
  if (g.InputWait != 0) {
    EndClickWait();
    return;
  }
  if (scene::Message.TypingState == 1) scene::Message.TypingState = 2;
}

// A wheel notch away (or Up) opens the backlog once the line on screen is complete.
bool WheelAwayFromPlayer() {
  if (scene::Message.TypingState != 0) return false;
  Targets.FlushMessageText();
  if (G(56) == 0) {
    Targets.EnterBacklogReplay();
  } else {
    Targets.OpenBacklogScreen();
  }
  return true;
}

// The keys that the game description can disable (index into KeyDisable, -1 none) and those
// that need a game running (S1 not 0) or, for quick save, a game and not a recollection.
enum class Needs { kNothing, kPlay, kGameOnly };

bool KeyAllowed(int disable_index, Needs needs) {
  if (disable_index >= 0 && g.Config.KeyDisable[disable_index] != 0) return false;
  if (needs == Needs::kPlay && S(1) == 0) return false;
  if (needs == Needs::kGameOnly && S(1) != 1) return false;
  return true;
}

// Keys that run a message-window command (a quick button's action).
struct QuickKey {
  int code;
  int disable_index;
  Needs needs;
  int action;
};
constexpr QuickKey kQuickKeys[] = {
    {dik::kS, 1, Needs::kGameOnly, 5},   // quick save
    {dik::kL, 1, Needs::kNothing, 6},    // quick load
    {dik::kA, 2, Needs::kPlay, 4},       // auto mode
    {dik::kR, 3, Needs::kPlay, 10},      // voice replay
    {dik::kBackspace, -1, Needs::kPlay, 3},  // backlog
};

std::optional<bool> QuickKeyDown(int code) {
  for (const QuickKey& key : kQuickKeys) {
    if (key.code != code) continue;
    if (!KeyAllowed(key.disable_index, key.needs)) return false;
    Targets.QuickButtonAction(key.action);
    return true;
  }
  return std::nullopt;
}

bool ArrowKeyDown(int delta) {
  if (!KeyAllowed(4, Needs::kPlay)) return false;
  g.WheelDelta = delta;
  OnMouseWheel();
  return true;
}

bool SpaceKeyDown() {
  if (!KeyAllowed(-1, Needs::kPlay)) return false;
  if (g.SystemScreen == 1) {
    ShowHiddenWindow();
  } else if (S(14) != 0) {
    Targets.QuickButtonAction(2);  // hide the message window
  }
  return true;
}

// Page Up steps back inside the backlog replay or opens it; Page Down steps forward inside it.
bool PageKeyDown(int delta) {
  if (!KeyAllowed(5, Needs::kNothing)) return false;
  if (g.SystemScreen == 3) {
    g.WheelDelta = delta;
    Targets.WheelBacklogReplay();
  } else if (delta > 0 && InScriptOrChoiceMode()) {
    Targets.EnterBacklogReplay();
  }
  return true;
}

bool IsCtrl(int code) { return code == dik::kLeftControl || code == dik::kRightControl; }

}  // namespace

bool OnKeyDown(int code) {
  // The name entry takes the keyboard itself.
  if (g.ConfirmActive == 1) return true;
  if (IsCtrl(code)) {
    // Ctrl skips a line read before, or any line when the skip setting says so.
    if (S(809) != 0 || G(65) == 2) g.SkipHeld = 1;
    return true;
  }
  if (std::optional<bool> quick = QuickKeyDown(code)) return *quick;
  switch (code) {
    case dik::kEscape: OnMouseDown(kRightButton); return true;
    case dik::kReturn:
    case dik::kNumpadEnter: OnMouseDown(kLeftButton); return true;
    case dik::kW:
      if (!KeyAllowed(0, Needs::kNothing)) return false;
      Targets.SetScreenMode(g.ScreenMode == 2 ? 0 : 2);
      return true;
    case dik::kUp: return ArrowKeyDown(2);
    case dik::kDown: return ArrowKeyDown(-2);
    case dik::kSpace: return SpaceKeyDown();
    case dik::kPageUp: return PageKeyDown(2);
    case dik::kPageDown: return PageKeyDown(-2);
    default: return false;
  }
}

bool OnKeyUp(int code) {
  if (!IsCtrl(code)) return false;
  g.SkipHeld = 0;
  return true;
}

bool OnMouseDown(int pressed) {
  const bool menu_modes = g.GameMode >= 1 && g.GameMode <= 5;
  if (menu_modes && script::Script.CancelTarget == 0 && Targets.HandleRightClickMenu(pressed)) {
    return true;
  }
  // Above the game screen (the full-screen top bar's strip).
  if (g.MouseY < 0) return false;
  if (g.ConfirmActive != 0) {
    Targets.ClickSystemDialog(pressed);
    return true;
  }
  if (g.EffectWait == 1) {
    // A click during a movie stops it; the kit's stop returns once the decoder let go.
    scene::EndMovie();
    return false;
  }
  if (g.EffectWait == 2) {
    scene::EndTransitionByClick();
    return true;
  }
  g.WaitTimer = 0;
  if (G(63) == 0) Targets.StopVoice();
  if (PressOnSystemScreen(pressed)) return true;
  // Forced auto: clicks do not advance.
  if (S(20) != 0) return false;
  if (std::optional<bool> taken = PressByGameMode(pressed)) return *taken;
  return AdvanceMessage(pressed);
}

bool OnMouseUp(int released) {
  if (g.SystemScreen == 2) {
    Targets.ReleaseBacklogScreen();
    return true;
  }
  if (g.SystemScreen == 6) {
    Targets.DictionaryRelease();
    return true;
  }
  switch (g.GameMode) {
    case 1: Targets.QuickButtonReleaseHook(); break;
    case 4: Targets.TitleReleaseHook(); break;
    case 5: Targets.ReleaseViewer(); break;
    default: break;
  }
  return false;
}

void OnMouseMove() {
  if (g.ConfirmActive != 0) {
    Targets.UpdateSystemDialogHover();
    return;
  }
  switch (g.SystemScreen) {
    case 2: Targets.UpdateBacklogHover(); return;
    case 4: Targets.UpdateConfigHover(); return;
    case 5: Targets.UpdateSaveLoadHover(); return;
    case 6: Targets.DictionaryHover(); return;
    default: break;
  }
  if (g.GameMode < 1 || g.GameMode > 5) return;
  Targets.UpdatePopupMenuHover();
  switch (g.GameMode) {
    case 1: RefreshQuickButtons(); break;
    case 2:
      RefreshQuickButtons();
      Targets.HoverChoices();
      break;
    case 3: Targets.HoverChoices(); break;
    case 4: Targets.HoverMapSelect(); break;
    case 5: Targets.UpdateViewerHover(); break;
    default: break;
  }
}

bool OnMouseWheel() {
  if (g.ConfirmActive != 0) return true;
  if (g.GameMode == 5) {
    Targets.ViewerWheel();
    return true;
  }
  if (S(1) == 0) return false;  // the title
  switch (g.SystemScreen) {
    case 0:
    case 7: break;
    case 2: Targets.WheelBacklogScreen(); return true;
    case 3: Targets.WheelBacklogReplay(); return true;
    case 6: Targets.DictionaryWheel(); return true;
    default: return false;
  }
  if (g.GameMode == 4) {
    Targets.TitleWheelHook();
    return true;
  }
  if (!InScriptOrChoiceMode() || OutsideGameScreen()) return false;
  if (g.WheelDelta < 0) {
    WheelTowardsPlayer();
    return true;
  }
  return g.WheelDelta > 0 && WheelAwayFromPlayer();
}

}  // namespace program
