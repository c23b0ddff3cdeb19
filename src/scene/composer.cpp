// The screen composer: the fixed drawing order of a frame, the gates of movies, the panic
// screen, game modes and system screens, and the per-frame shake and background-zoom glide.
#include "scene/composer.h"

#include <algorithm>
#include <cstdint>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/background_layer.h"
#include "scene/characters.h"
#include "scene/choices.h"
#include "scene/click_map.h"
#include "scene/engine_vars.h"
#include "scene/message_window.h"
#include "scene/movie_layer.h"
#include "scene/screen_hooks.h"
#include "scene/scene_state.h"
#include "scene/transitions.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace scene {

namespace {

// Far outside any screen, yet safe to add offsets to: draw positions are cut to this.
constexpr int32_t kDefaultShakeAmplitude = 10;
constexpr int32_t kDefaultShakeDuration = 80;
constexpr int32_t kShortestShake = 2;

struct Origin {
  int32_t x = 0;
  int32_t y = 0;
};

Origin DrawOrigin() { return {platform::MouseOffset.x, platform::MouseOffset.y}; }


// Scene step 1: this frame's offset, then the steps, one every third frame.
void StepShake() {
  ShakeState& s = Scene.shake;
  Scene.shakeX = 0;
  Scene.shakeY = 0;
  const int32_t total = s.stepsTotal != 0 ? s.stepsTotal : 1;
  const int64_t sign = (s.stepsLeft & 1) != 0 ? -1 : 1;
  const int64_t swing = static_cast<int64_t>(s.amplitude) * s.stepsLeft / total * sign;
  switch (s.kind) {
    case 1:
      Scene.shakeX = ClampPosition(swing);
      break;
    case 2:
      Scene.shakeY = ClampPosition(swing);
      break;
    case 3: {
      const int64_t span = 2 * static_cast<int64_t>(s.amplitude);
      if (span != 0) {
        const auto range = static_cast<int32_t>(std::min<int64_t>(span < 0 ? -span : span, INT32_MAX));
        const int64_t rx = script::RandomNumber(range) - static_cast<int64_t>(s.amplitude);
        Scene.shakeX = ClampPosition(rx * s.stepsLeft / total);
        const int64_t ry = script::RandomNumber(range) - static_cast<int64_t>(s.amplitude);
        Scene.shakeY = ClampPosition(ry * s.stepsLeft / total);
      }
      break;
    }
    default:
      break;
  }
  if (s.stepsLeft == 0) return;
  if (s.frameCounter >= 2) {
    s.frameCounter = 0;
    if (--s.stepsLeft <= 0) {
      s.stepsLeft = 0;
      s.kind = 0;
      core::g.EffectWait = core::kEffectNone;
    }
  } else {
    ++s.frameCounter;
  }
}

// The overlay at the depth S18 names: 1 over the background, 0 over the characters, 2 on top.
void DrawOverlayAt(int32_t depth, Origin o) {
  if (SVar(18) == depth) DrawOverlayLayer(o.x + Scene.shakeX, o.y + Scene.shakeY);
}

// The scene of game modes 0, 1, 2 and 6: false when the frame ends early (backlog replay).
bool DrawScene() {
  const Origin o = DrawOrigin();
  StepShake();
  DrawBackgroundLayer(o.x + Scene.shakeX, o.y + Scene.shakeY);
  DrawOverlayAt(1, o);
  DrawObjectLayer(script::kObjectBehindCharacters);
  DrawCharacterLayer();
  DrawOverlayAt(0, o);
  DrawObjectLayer(script::kObjectBeforeCharacters);
  if (core::g.SystemScreen == core::kScreenBacklog) return true;
  DrawMessageWindow();
  platform::SetBlendMode(1, 255);
  if (core::g.SystemScreen == core::kScreenNone && core::g.GameMode == core::kModeScript &&
      core::g.InputWait != core::kWaitNone && core::g.SkipHeld == 0) {
    DrawClickWaitIcon();
  }
  DrawObjectLayer(script::kObjectBeforeWindow);
  DrawOverlayAt(2, o);
  if (core::g.SystemScreen == core::kScreenBacklogReplay) return false;
  if (core::g.GameMode == core::kModeChoices) DrawChoices();
  return true;
}

// Everything from the game mode's own screen up to the transition; false when the frame ends.
bool DrawByGameMode() {
  switch (core::g.GameMode) {
    case core::kModeClickMap:
      DrawClickMap();
      return true;
    case core::kModeTitleScreen:
      Screens.DrawMapSelect();
      return true;
    case core::kModeGallery:
      Screens.DrawViewer();
      return true;
    case core::kModeCredits:
      Screens.DrawStaffRoll();
      return false;
    case 8:
      return false;
    default:
      return DrawScene();
  }
}

void DrawOpenSystemScreen() {
  switch (core::g.SystemScreen) {
    case core::kScreenBacklog:
      Screens.DrawBacklogScreen();
      break;
    case core::kScreenSettings:
      Screens.DrawConfigScreen();
      break;
    case core::kScreenSaveLoad:
      Screens.DrawSaveLoadScreen();
      break;
    case core::kScreenDictionary:
      Screens.DrawDictionaryScreen();
      break;
    default:
      break;
  }
}

}  // namespace

void DrawObjectLayer(int layer) {
  const Origin o = DrawOrigin();
  for (int i = 0; i < kScriptObjects; ++i) {
    if (SVar(script::ObjectVariable(i, script::kObjectLayer)) != layer) continue;
    platform::SetBlendMode(
        1, std::clamp(SVar(script::ObjectVariable(i, script::kObjectAlpha)), 0, 255));
    // Positions come from script variables: kept where adding them cannot overflow.
    platform::BlitGraph(ClampPosition(static_cast<int64_t>(o.x) + Scene.shakeX +
                                      SVar(script::ObjectVariable(i, script::kObjectX))),
                        ClampPosition(static_cast<int64_t>(o.y) + Scene.shakeY +
                                      SVar(script::ObjectVariable(i, script::kObjectY))),
                        Scene.ObjectGraphs[i], 1);
  }
  platform::SetBlendMode(1, 255);
}

void StartShake(int kind, int amplitude, int steps) {
  ShakeState& s = Scene.shake;
  s.kind = kind;
  s.amplitude = amplitude;
  s.stepsLeft = steps;
  s.stepsTotal = steps;
}

// A duration in tenths of the frame steps; a negative one would never run out, so every count
// below one step becomes the shortest shake.
void ShakeCommand(int kind, int amplitude, int duration) {
  if (amplitude == 0) amplitude = kDefaultShakeAmplitude;
  int32_t steps = (duration == 0 ? kDefaultShakeDuration : duration) / 10;
  if (core::g.SkipHeld != 0) steps /= 2;
  if (steps <= 0) steps = kShortestShake;
  StartShake(kind + 1, amplitude, steps);
  core::g.EffectWait = core::kEffectUntilDone;
}

void ComposeScreen() {
  if (core::g.SystemScreen == core::kScreenBacklogReplay) Screens.RefreshPageGraph();
  // A frame whose draws equal the last one's is not drawn again: a still page costs no pixels.
  platform::BeginFrameDraws();
  platform::ClearDrawTarget();
  platform::SetBlendMode(1, 255);
  if (DrawMovie()) {
    // Nothing else is drawn while a movie plays.
  } else if (core::g.SystemScreen == core::kScreenPanic) {
    DrawPanicScreen();
  } else if (DrawByGameMode()) {
    DrawOpenSystemScreen();
    if (core::g.ConfirmActive != core::kDialogNone) Screens.DrawSystemDialog();
    Screens.DrawPopupMenu();
    if (Scene.transition.type != 0) DrawTransitionStep();
    platform::SetBlendMode(1, 255);
  }
  platform::EndFrameDraws();
  core::g.LagFrames = 0;
}

}  // namespace scene
