// The quick buttons: loading, hover and zoom, states, and the sixteen actions. Screens that
// are not the scene's are opened through the scene::Screens table.
#include "scene/quick_buttons.h"

#include <algorithm>

#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/picture_loader.h"
#include "scene/engine_vars.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/screen_hooks.h"
#include "script/engine_variables.h"
#include "sound/channels.h"

namespace scene {
namespace {

using core::g;

using script::kSSaveRestriction;
using script::kSPlayState;
using script::kSWindowShown;
using script::kSForcedAuto;
using script::kSLineRead;
using script::kGSkipMode;
using script::kGAutoSpeed;
using core::kCfgQuickButtonsOnScreen, core::kCfgQuickButtonX, core::kCfgQuickButtonY;
constexpr int kDictionaryVariable = 100;  // V100 shows button 11 (1) or 12 (2)
// Button states index its three pictures: 0 normal, 1 hover (kHover), 2 pressed (kPressed), and -1
// hides the button.
constexpr int kPressed = 2;
constexpr int kHover = 1;
// Each draw grows a hovered button's zoom by 10 up to the configured maximum and shrinks every
// other button's zoom by 5 down to 0. With a maximum of 30, a button takes three frames to reach
// full size and six to return.
constexpr int32_t kZoomGrow = 10;
constexpr int32_t kZoomShrink = 5;

using core::Cfg;
int32_t S(int n) { return SVar(n); }

// Buttons 11 and 12 (indexes 10 and 11) share one place, and V100 picks which of them shows. Any
// other V100 value hides both.
bool Shown(int i) {
  const QuickButton& b = Window.QuickButtons[static_cast<size_t>(i)];
  if (b.state == -1) return false;
  if (i == 10) return VVar(kDictionaryVariable) == 1;
  if (i == 11) return VVar(kDictionaryVariable) == 2;
  return true;
}

// The buttons' origin: the window's position unless they are placed on the screen.
platform::KitPoint ButtonOrigin() {
  // A nonzero setting makes the origin (0, 0), so the configured positions become screen
  // coordinates.
  if (Cfg(kCfgQuickButtonsOnScreen) != 0) return {};
  return {S(script::kSWindowX), S(script::kSWindowY)};
}

// x and y are relative to the button origin. The answer is the 1-based button number, or 0 for
// none. Where shown buttons overlap, the lower index wins. The right and bottom edges are outside:
// a left of 100 and a width of 32 cover x 100 to 131.
int32_t HitButton(int32_t x, int32_t y) {
  for (int i = 0; i < kQuickButtons; ++i) {
    if (!Shown(i)) continue;
    const QuickButton& b = Window.QuickButtons[static_cast<size_t>(i)];
    const int64_t left = Cfg(kCfgQuickButtonX + i);
    const int64_t top = Cfg(kCfgQuickButtonY + i);
    if (left <= x && x < left + b.width && top <= y && y < top + b.height) return i + 1;
  }
  return 0;
}

// A refused button is never left hovered, so it cannot be clicked. Forced auto refuses every
// button. Skip is refused on an unread line only when skip mode is 0.
bool Refused(int32_t n) {
  if (S(kSForcedAuto) != 0) return true;
  switch (n) {
    case 1: return GVar(kGSkipMode) == 0 && S(kSLineRead) == 0;
    case 5:
    case 7: return S(kSSaveRestriction) == 2 || S(kSPlayState) != script::kPlayGame;
    case 6:
    case 8: return S(kSSaveRestriction) > 0;
    default: return false;
  }
}

// Auto mode always ends. With skip mode 0, pressing on an unread line clears held skip. With mode
// 1, pressing on a read line toggles held skip and unread skip follows it, while pressing on an
// unread line toggles unread skip alone. Other modes toggle held skip only.
void ToggleSkip() {
  g.AutoMode = 0;
  sound::PlaySystemSe(1);
  const bool read = S(kSLineRead) != 0;
  switch (GVar(kGSkipMode)) {
    case 0:
      g.SkipHeld = read ? !g.SkipHeld : 0;
      g.SkipUnread = 0;
      break;
    case 1:
      if (read) {
        g.SkipHeld = !g.SkipHeld;
        g.SkipUnread = g.SkipHeld;
      } else {
        g.SkipUnread = !g.SkipUnread;
        g.SkipHeld = 0;
      }
      break;
    default:
      g.SkipHeld = !g.SkipHeld;
      g.SkipUnread = 0;
      break;
  }
}

// The auto speed of G69 (0 slowest to 255 at once); a setting outside that range would give
// an auto mode of 0 or less, which never counts down, so it is held to the range.
void ToggleAuto() {
  sound::PlaySystemSe(1);
  g.SkipHeld = 0;
  if (g.AutoMode == 0) {
    // Example: a speed of 200 gives (255 - 200) / 16 + 1 = 4, 255 gives 1 and 0 gives 16. An input
    // wait already running gets an auto wait at once.
    g.AutoMode = (255 - std::clamp(GVar(kGAutoSpeed), 0, 255)) / 16 + 1;
    if (g.InputWait != core::kWaitNone) SetAutoWaitFromLength(10);
    return;
  }
  // Turning auto off also finishes paced typing at once.
  g.AutoCount = 0;
  g.AutoMode = 0;
  if (Message.TypingState == kTypingPaced) Message.TypingState = kTypingAtOnce;
}

// The volumes are applied after the screen becomes the panic screen. If PANIC.BMP cannot be
// loaded, the screen goes back to none.
void Panic() {
  FlushMessageText();
  g.SystemScreen = core::kScreenPanic;
  sound::ApplyVolumes();
  platform::FreeGraph(Window.PanicGraph);
  Window.PanicGraph = platform::LoadGraphFromFile("PANIC.BMP", 0);
  if (Window.PanicGraph == -1) g.SystemScreen = core::kScreenNone;
}

// During a recollection the dialog offers to end it with system message 2; otherwise it offers to
// exit with message 1.
void EndGame() {
  if (S(kSPlayState) == script::kPlayRecollection) {
    Screens.ShowSystemDialog(Screens.SystemMessage(2), core::kDialogEndRecollection);
  } else {
    Screens.ShowSystemDialog(Screens.SystemMessage(1), core::kDialogExit);
  }
}

// Actions 11 and 12 both open the dictionary, and 13 to 15 all end the game. The save restriction
// allows more the lower it is: the save screen needs 0, the load screen at most 1, and the
// settings at most 2. Hiding does nothing while the window is already hidden.
void RunAction(int32_t n) {
  switch (n) {
    case 1: ToggleSkip(); break;
    case 2:
      if (S(kSWindowShown) == 0) break;
      HideWindowFade(1000);
      g.SystemScreen = core::kScreenWindowHidden;
      break;
    case 3:
      FlushMessageText();
      Screens.OpenBacklogScreen();
      break;
    case 4: ToggleAuto(); break;
    case 5:
      if (S(kSSaveRestriction) != 0 || S(kSPlayState) != script::kPlayGame) break;
      FlushMessageText();
      // The notice says "saved" only when the save was written.
      if (Screens.QuickSave()) Screens.ShowSystemDialog(Screens.SystemMessage(0), core::kDialogSaved);
      break;
    case 6:
      if (S(kSSaveRestriction) > 1) break;
      FlushMessageText();
      Screens.QuickLoad();
      break;
    case 7:
      if (S(kSSaveRestriction) == 0) Screens.OpenSaveLoadScreen(1);
      break;
    case 8:
      FlushMessageText();
      if (S(kSSaveRestriction) <= 1) Screens.OpenSaveLoadScreen(0);
      break;
    case 9:
      if (S(kSSaveRestriction) <= 2) Screens.OpenConfigScreen();
      break;
    case 10: sound::PlayVoice(Message.CurrentVoice); break;
    case 11:
    case 12: Screens.OpenDictionaryScreen(); break;
    case 13:
    case 14:
    case 15: EndGame(); break;
    case 16: Panic(); break;
    default: break;
  }
}

void DrawButton(const QuickButton& b, int i, int64_t ox, int64_t oy) {
  // The state is held to 0 to 2 before it picks a graph.
  const int32_t graph = b.graphs[static_cast<size_t>(std::clamp(b.state, 0, 2))];
  const int64_t x = ox + Cfg(kCfgQuickButtonX + i);
  const int64_t y = oy + Cfg(kCfgQuickButtonY + i);
  const auto at = ClampPosition;
  if (b.zoom == 0) {
    platform::BlitGraph(at(x), at(y), graph, 1);
    return;
  }
  const int64_t cx = x + b.width / 2;
  const int64_t cy = y + b.height / 2;
  // Zooming stretches the button about its centre by (100 + zoom) / 100. A width of 40 at zoom 20
  // gives a half width of 120 * 40 / 200 = 24, so the button is 48 wide.
  const int64_t hw = static_cast<int64_t>(b.zoom + 100) * b.width / 200;
  const int64_t hh = static_cast<int64_t>(b.zoom + 100) * b.height / 200;
  platform::BlitGraphStretched(at(cx - hw), at(cy - hh), at(cx + hw), at(cy + hh), graph, 1);
}

}  // namespace

void LoadQuickButtons() {
  // The old pictures are freed first, so reloading does not keep them. Button 3's pressed picture,
  // for example, is "SYS_QB03C".
  FreeQuickButtons();
  static constexpr char kStates[3] = {'A', 'B', 'C'};
  for (int i = 0; i < kQuickButtons; ++i) {
    QuickButton& b = Window.QuickButtons[static_cast<size_t>(i)];
    for (size_t k = 0; k < 3; ++k) {
      b.images[k] = resources::LoadImage(platform::Format("SYS_QB%02d%c", i + 1, kStates[k]));
      b.graphs[k] = b.images[k] == -1 ? -1 : platform::GraphFromSoftImage(b.images[k]);
    }
    // A missing B or C picture leaves that graph -1. The size always comes from the A picture,
    // which hit testing and zoom use.
    if (b.images[0] == -1) continue;
    b.state = 0;
    platform::QuerySoftImageSize(b.images[0], &b.width, &b.height);
  }
}

void FreeQuickButtons() {
  for (QuickButton& b : Window.QuickButtons) {
    for (size_t k = 0; k < 3; ++k) {
      platform::FreeSoftImage(b.images[k]);
      platform::FreeGraph(b.graphs[k]);
    }
    b = QuickButton{};
  }
  // Every button is also reset to its default value.
  Window.HoveredQuickButton = 0;
}

void DrawQuickButtons(int32_t dy) {
  const platform::KitPoint base = ButtonOrigin();
  // The mouse offset and dy move the drawing only; hit testing does not use them.
  const int64_t ox = static_cast<int64_t>(platform::MouseOffset.x) + base.x;
  const int64_t oy = static_cast<int64_t>(platform::MouseOffset.y) + base.y + dy;
  const int32_t zoom_max = g.Config.QuickButtonZoomMax;
  for (int i = 0; i < kQuickButtons; ++i) {
    if (!Shown(i)) continue;
    QuickButton& b = Window.QuickButtons[static_cast<size_t>(i)];
    // With a maximum of 0, zoom is left as it is.
    if (zoom_max != 0) {
      const bool hovered = Window.HoveredQuickButton == i + 1;
      b.zoom = hovered ? std::min(b.zoom + kZoomGrow, zoom_max) : std::max(b.zoom - kZoomShrink, 0);
    }
    DrawButton(b, i, ox, oy);
  }
}

void UpdateQuickButtonStates() {
  // At and beyond the backlog replay screen, the states are frozen.
  if (g.SystemScreen >= core::kScreenBacklogReplay) return;
  for (QuickButton& b : Window.QuickButtons) {
    if (b.state == kHover || b.state == kPressed) b.state = 0;
  }
  QuickButton& skip = Window.QuickButtons[0];
  // Skip and auto stay drawn pressed while they are active.
  if (skip.state != -1 && (g.SkipHeld != 0 || g.SkipUnread != 0)) skip.state = kPressed;
  QuickButton& autob = Window.QuickButtons[3];
  if (autob.state != -1 && g.AutoMode != 0) autob.state = kPressed;
  // Outside script and choices, or while an effect runs, the old hovered button is kept but still
  // checked against Refused.
  if ((g.GameMode == core::kModeScript || g.GameMode == core::kModeChoices) && g.EffectWait == core::kEffectNone) {
    const platform::KitPoint base = ButtonOrigin();
    Window.HoveredQuickButton =
        HitButton(static_cast<int32_t>(static_cast<int64_t>(g.MouseX) - base.x),
                  static_cast<int32_t>(static_cast<int64_t>(g.MouseY) - base.y));
  }
  if (Window.HoveredQuickButton != 0 && Refused(Window.HoveredQuickButton)) Window.HoveredQuickButton = 0;
  if (Window.HoveredQuickButton != 0) {
    Window.QuickButtons[static_cast<size_t>(Window.HoveredQuickButton - 1)].state = kHover;
  }
}

bool ClickQuickButton() {
  if (g.GameMode != core::kModeScript && g.GameMode != core::kModeChoices) return false;
  // A click is ignored while an effect waits until done, while the window is hidden, or when
  // nothing is hovered.
  if (g.EffectWait == core::kEffectUntilDone || S(kSWindowShown) == 0 || Window.HoveredQuickButton == 0) return false;
  const int32_t n = Window.HoveredQuickButton;
  QuickButton& b = Window.QuickButtons[static_cast<size_t>(n - 1)];
  if (b.images[kPressed] != -1) b.state = kPressed;
  QuickButtonAction(n);
  return true;
}

void QuickButtonAction(int32_t n) {
  // The action runs only with no system screen open and in the game modes from script to the title
  // screen. Either way, the hovered button is cleared and the states are recomputed.
  if (g.SystemScreen == core::kScreenNone && g.GameMode >= core::kModeScript && g.GameMode <= core::kModeTitleScreen) {
    RunAction(n);
  }
  Window.HoveredQuickButton = 0;
  UpdateQuickButtonStates();
}

void QuickButtonReleaseHook() {}

}  // namespace scene
