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
#include "script/engine_variables.h"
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

bool InScriptOrChoiceMode() { return g.GameMode >= kModeScript && g.GameMode <= kModeClickMap; }

void RefreshQuickButtons() { script::Commands.UpdateQuickButtonStates(); }

void ShowHiddenWindow() {
  Targets.ShowWindowFade(kWindowShowFadeMs);
  g.SystemScreen = kScreenNone;
}

// A click wait ends (a kind-1 wait also ends the page); false when none is pending.
bool EndClickWait() {
  if (g.InputWait == kWaitLineClick) Targets.EndMessagePage();
  if (g.InputWait != kWaitLineClick && g.InputWait != kWaitClick) return false;
  g.InputWait = kWaitNone;
  return true;
}

// A press while a system screen is open goes to that screen; false when none is open.
bool PressOnSystemScreen(int pressed) {
  switch (g.SystemScreen) {
    case kScreenWindowHidden: ShowHiddenWindow(); return true;
    case kScreenBacklog: Targets.ClickBacklogScreen(pressed); return true;
    case kScreenBacklogReplay: Targets.ClickBacklogReplay(pressed); return true;
    case kScreenSettings: Targets.ClickConfigScreen(pressed); return true;
    case kScreenSaveLoad: Targets.ClickSaveLoadScreen(pressed); return true;
    case kScreenDictionary: Targets.DictionaryInput(pressed); return true;
    case kScreenPanic:
      // The panic screen goes and the sound comes back.
      g.SystemScreen = kScreenNone;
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
    case kModeScript: return PressInScriptMode();
    case kModeChoices:
      if (!Targets.ClickQuickButton()) Targets.PickChoice(pressed);
      return true;
    case kModeClickMap: Targets.PickChoice(pressed); return true;
    case kModeTitleScreen: Targets.PickMapArea(pressed); return true;
    case kModeGallery: Targets.ClickViewer(pressed); return true;
    case kModeCredits: Targets.ClickStaffRoll(pressed); return true;
    default: return std::nullopt;
  }
}

// A left press advances the message: the rest of the line, or the end of a click wait.
bool AdvanceMessage(int pressed) {
  if ((pressed & kLeftButton) == 0) return false;
  if (g.InputWait == kWaitNone) {
    Targets.FlushMessageText();
    return true;
  }
  return EndClickWait();
}

// A wheel notch towards the player (or Down) advances like a click.
void WheelTowardsPlayer() {
  if (G(script::kGClickKeepsVoice) == 0) Targets.StopVoice();
  if (g.InputWait != kWaitNone) {
    EndClickWait();
    return;
  }
  if (scene::Message.TypingState == scene::kTypingPaced) scene::Message.TypingState = scene::kTypingAtOnce;
}

// A wheel notch away (or Up) opens the backlog once the line on screen is complete.
bool WheelAwayFromPlayer() {
  if (scene::Message.TypingState != scene::kTypingIdle) return false;
  Targets.FlushMessageText();
  if (G(script::kGWheelOpensList) == 0) {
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
  if (needs == Needs::kPlay && S(script::kSPlayState) == script::kPlayTitle) return false;
  if (needs == Needs::kGameOnly && S(script::kSPlayState) != script::kPlayGame) return false;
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
  if (g.SystemScreen == kScreenWindowHidden) {
    ShowHiddenWindow();
  } else if (S(script::kSWindowShown) != 0) {
    Targets.QuickButtonAction(2);  // hide the message window
  }
  return true;
}

// Page Up steps back inside the backlog replay or opens it; Page Down steps forward inside it.
// Another open screen stays: the replay would put it away without its close. Hiding the message
// window has no close to skip: the window comes back at once, and the replay shows its pages in
// it.
bool PageKeyDown(int delta) {
  if (!KeyAllowed(5, Needs::kNothing)) return false;
  if (g.SystemScreen == kScreenBacklogReplay) {
    g.WheelDelta = delta;
    Targets.WheelBacklogReplay();
    return true;
  }
  const bool over_play = g.SystemScreen == kScreenNone || g.SystemScreen == kScreenWindowHidden;
  if (delta > 0 && over_play && InScriptOrChoiceMode()) {
    if (g.SystemScreen == kScreenWindowHidden) {
      Targets.ShowWindowFade(0);
      g.SystemScreen = kScreenNone;
    }
    Targets.EnterBacklogReplay();
  }
  return true;
}

bool IsCtrl(int code) { return code == dik::kLeftControl || code == dik::kRightControl; }

}  // namespace

bool OnKeyDown(int code) {
  // The name entry takes the keyboard itself.
  if (g.ConfirmActive == kDialogNameEntry) return true;
  if (IsCtrl(code)) {
    // Ctrl skips a line read before, or any line when the skip setting says so. The skip
    // button shows it at once, not only after the mouse next moves.
    if ((S(script::kSLineRead) != 0 || G(script::kGSkipMode) == 2) && g.SkipHeld == 0) {
      g.SkipHeld = 1;
      RefreshQuickButtons();
    }
    return true;
  }
  if (std::optional<bool> quick = QuickKeyDown(code)) return *quick;
  switch (code) {
    case dik::kEscape: OnMouseDown(kRightButton); return true;
    case dik::kReturn:
    case dik::kNumpadEnter: OnMouseDown(kLeftButton); return true;
    case dik::kW:
      if (!KeyAllowed(0, Needs::kNothing)) return false;
      Targets.SetScreenMode(g.ScreenMode == kMaximised ? kWindowed : kMaximised);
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
  if (g.SkipHeld != 0) {
    g.SkipHeld = 0;
    RefreshQuickButtons();
  }
  return true;
}

bool OnMouseDown(int pressed) {
  const bool menu_modes = g.GameMode >= kModeScript && g.GameMode <= kModeGallery;
  if (menu_modes && script::Script.CancelTarget == 0 && Targets.HandleRightClickMenu(pressed)) {
    return true;
  }
  // Above the game screen (the full-screen top bar's strip).
  if (g.MouseY < 0) return false;
  if (g.ConfirmActive != kDialogNone) {
    Targets.ClickSystemDialog(pressed);
    return true;
  }
  if (g.EffectWait == kEffectUntilDone) {
    // A click during a movie stops it; the kit's stop returns once the decoder let go.
    scene::EndMovie();
    return false;
  }
  if (g.EffectWait == kEffectClickEnds) {
    scene::EndTransitionByClick();
    return true;
  }
  g.WaitTimer = 0;
  if (G(script::kGClickKeepsVoice) == 0) Targets.StopVoice();
  if (PressOnSystemScreen(pressed)) return true;
  // Forced auto: clicks do not advance.
  if (S(script::kSForcedAuto) != 0) return false;
  if (std::optional<bool> taken = PressByGameMode(pressed)) return *taken;
  return AdvanceMessage(pressed);
}

bool OnMouseUp(int released) {
  if (g.SystemScreen == kScreenBacklog) {
    Targets.ReleaseBacklogScreen();
    return true;
  }
  if (g.SystemScreen == kScreenDictionary) {
    Targets.DictionaryRelease();
    return true;
  }
  switch (g.GameMode) {
    case kModeScript: Targets.QuickButtonReleaseHook(); break;
    case kModeTitleScreen: Targets.TitleReleaseHook(); break;
    case kModeGallery: Targets.ReleaseViewer(); break;
    default: break;
  }
  return false;
}

void OnMouseMove() {
  if (g.ConfirmActive != kDialogNone) {
    Targets.UpdateSystemDialogHover();
    return;
  }
  switch (g.SystemScreen) {
    case kScreenBacklog: Targets.UpdateBacklogHover(); return;
    case kScreenSettings: Targets.UpdateConfigHover(); return;
    case kScreenSaveLoad: Targets.UpdateSaveLoadHover(); return;
    case kScreenDictionary: Targets.DictionaryHover(); return;
    default: break;
  }
  if (g.GameMode < kModeScript || g.GameMode > kModeGallery) return;
  Targets.UpdatePopupMenuHover();
  switch (g.GameMode) {
    case kModeScript: RefreshQuickButtons(); break;
    case kModeChoices:
      RefreshQuickButtons();
      Targets.HoverChoices();
      break;
    case kModeClickMap: Targets.HoverChoices(); break;
    case kModeTitleScreen: Targets.HoverMapSelect(); break;
    case kModeGallery: Targets.UpdateViewerHover(); break;
    default: break;
  }
}

bool OnMouseWheel() {
  if (g.ConfirmActive != kDialogNone) return true;
  if (g.GameMode == kModeGallery) {
    Targets.ViewerWheel();
    return true;
  }
  if (S(script::kSPlayState) == script::kPlayTitle) return false;  // the title
  switch (g.SystemScreen) {
    case kScreenNone:
    case kScreenPanic: break;
    case kScreenBacklog: Targets.WheelBacklogScreen(); return true;
    case kScreenBacklogReplay: Targets.WheelBacklogReplay(); return true;
    case kScreenDictionary: Targets.DictionaryWheel(); return true;
    default: return false;
  }
  if (g.GameMode == kModeTitleScreen) {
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
