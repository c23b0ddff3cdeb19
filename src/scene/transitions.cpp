// Screen transitions: starting one by effect number (the capture of the old picture, the start
// level and the rule mask), the rule-picture fade, the composer's per-frame step of every
// family, the end by a click, and waiting for effects inside one command.
#include "scene/transitions.h"

#include <algorithm>
#include <array>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/engine_vars.h"
#include "scene/composer.h"
#include "scene/rule_masks.h"
#include "scene/scene_state.h"
#include "script/engine_variables.h"
#include "sound/channels.h"

namespace scene {
namespace {

constexpr int kTypeRuleFade = 126;
constexpr int kTypeCrossFade = 127;
constexpr int kFirstCrossFadeEffect = 128;
constexpr int kLastCrossFadeEffect = 255;
constexpr int kCrossFadeMsPerStep = 100;
constexpr int32_t kFullLevel = 255;
constexpr int32_t kTimedLevelStep = 17;  // the timed fades lose 17 ms a frame, lag or not
constexpr int kSoftEdge = 64;
constexpr int kHardEdge = 1;
constexpr int kStripWidth = 32;   // vertical blinds
constexpr int kBandHeight = 24;   // horizontal blinds

// Everything of a transition is drawn at the draw origin, without the shake.
platform::KitPoint DrawOrigin() { return platform::MouseOffset; }
int ScreenW() { return core::g.Config.ScreenWidth; }
int ScreenH() { return core::g.Config.ScreenHeight; }

// S3: 0 a click may end the transition, 1 it runs to its end, 2 the script goes on at once.
int32_t EffectWaitFromS3() {
  return WrapInt32(2 - static_cast<int64_t>(SVar(script::kSTransitionWait)));
}

// The composer's end and the click's end alike: the capture goes, the speed returns to 0.
void EndTransition() {
  TransitionState& t = Scene.transition;
  t.type = 0;
  core::g.EffectWait = core::kEffectNone;
  platform::FreeGraph(t.TransitionGraph);
  t.TransitionGraph = -1;
  SetSVar(script::kSTransitionSpeed, 0);
}

// The picture on screen now becomes the old picture of the next transition.
void CaptureScreen() {
  TransitionState& t = Scene.transition;
  const platform::KitPoint o = DrawOrigin();
  const int w = ScreenW(), h = ScreenH();
  if (t.TransitionGraph == -1) t.TransitionGraph = platform::NewBlankGraph(w, h);
  if (platform::CaptureScreenToGraph(o.x, o.y, o.x + w, o.y + h, t.TransitionGraph) == 0) return;
  platform::FreeGraph(t.TransitionGraph);
  t.TransitionGraph = platform::NewBlankGraph(w, h);
  platform::CaptureScreenToGraph(o.x, o.y, o.x + w, o.y + h, t.TransitionGraph);
}

// Effects 1-24 (4 never reaches a start) and the cross-fades have a step; others none.
bool HasStep(int effect) { return (effect >= 1 && effect <= 24) || effect >= kFirstCrossFadeEffect; }

// The generated mask pattern an effect paints before it starts, or -1.
int GeneratedPattern(int effect) {
  switch (effect) {
    case 14: return 1;
    case 15: return 0;
    case 16: return 1;
    case 19: return 2;
    case 20: return 3;
    case 21: return 5;
    case 22: return 8;
    case 23: return 9;
    case 24: return 7;
    default: return -1;
  }
}

// Blinds and circles open from level 0; everything else fades down from 255.
bool OpensFromZero(int effect) { return (effect >= 11 && effect <= 13) || effect == 17 || effect == 18; }

void SetUpEffect(int effect) {
  TransitionState& t = Scene.transition;
  if (effect >= kFirstCrossFadeEffect) {
    t.type = kTypeCrossFade;
    t.level = (std::min(effect, kLastCrossFadeEffect) - 127) * kCrossFadeMsPerStep;
    t.speed = t.level;
    return;
  }
  t.type = effect;
  t.level = OpensFromZero(effect) ? 0 : kFullLevel;
  const int pattern = GeneratedPattern(effect);
  if (pattern < 0) return;
  MakeRuleMask(pattern);
  RemakeRuleMaskGraph();
}

// ---- the per-frame steps -------------------------------------------------------------------

// Lowers the level; true when it ran out (it is then 0 and this frame is the last).
bool LowerLevel(int32_t by) {
  TransitionState& t = Scene.transition;
  t.level -= by;
  if (t.level >= 0) return false;
  t.level = 0;
  return true;
}

void DrawOldPictureWithAlpha(int32_t alpha) {
  const platform::KitPoint o = DrawOrigin();
  platform::SetBlendMode(1, std::clamp(alpha, 0, kFullLevel));
  platform::BlitGraph(o.x, o.y, Scene.transition.TransitionGraph, 0);
  platform::SetBlendMode(1, kFullLevel);
}

void DrawOldPictureThroughMask(int32_t level, int edge) {
  const platform::KitPoint o = DrawOrigin();
  const TransitionState& t = Scene.transition;
  platform::BlitGraphWithBlendMask(o.x, o.y, t.TransitionGraph, 0, t.RuleMaskGraph,
                                   kFullLevel - std::clamp(level, 0, kFullLevel), edge);
}

// The timed fades' level as 0-255 of their time; no time at all counts as run out.
int32_t TimedLevel() {
  const TransitionState& t = Scene.transition;
  if (t.speed <= 0) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(t.level) * kFullLevel / t.speed, 0, kFullLevel));
}

void FadeStep(int32_t by) {
  const bool last = LowerLevel(by);
  DrawOldPictureWithAlpha(Scene.transition.level);
  if (last) EndTransition();
}

void MaskStep(int32_t by, int edge) {
  const bool last = LowerLevel(by);
  DrawOldPictureThroughMask(Scene.transition.level, edge);
  if (last) EndTransition();
}

void TimedStep() {
  const bool last = LowerLevel(kTimedLevelStep);
  if (Scene.transition.type == kTypeRuleFade) {
    DrawOldPictureThroughMask(TimedLevel(), kSoftEdge);
  } else {
    DrawOldPictureWithAlpha(TimedLevel());
  }
  if (last) EndTransition();
}

// How far the blinds have closed, by the speed S11.
int32_t BlindDepth(int32_t level) {
  switch (TransitionSpeed()) {
    case 1: return level * 3;
    case 2: return level / 2;
    case 3: return level / 3;
    case 4: return level / 4;
    default: return level;
  }
}

// Each strip keeps (size - d) + k pixels of the old picture, so the first strip goes first.
void BlindsStep(int32_t lag) {
  TransitionState& t = Scene.transition;
  t.level += lag + 1;
  const bool horizontal = t.type == 12;
  const int size = horizontal ? kBandHeight : kStripWidth;
  const int w = ScreenW(), h = ScreenH();
  const int strips = (horizontal ? h : w) / size;
  const int end = strips + size;
  int32_t d = BlindDepth(t.level);
  const bool last = d > end;
  if (last) d = end - 1;
  const platform::KitPoint o = DrawOrigin();
  for (int k = 0; k < strips; ++k) {
    const int s = std::min(size - d + k, size);
    if (s <= 0) continue;
    const int at = size * k;
    if (horizontal) {
      platform::BlitGraphRect(o.x, o.y + at, 0, at, w, s, t.TransitionGraph, 0);
    } else {
      const int x = t.type == 13 ? w - s - at : at;
      platform::BlitGraphRect(o.x + x, o.y, x, 0, s, h, t.TransitionGraph, 0);
    }
  }
  if (last) EndTransition();
}

int32_t CircleRadius(int32_t level) {
  switch (TransitionSpeed()) {
    case 1: return level * 40;
    case 2: return level * 10;
    case 3: return level * 5;
    case 4: return level * 3;
    default: return level * 20;
  }
}

// The midpoint walk round a circle about the screen's centre: `span`(row, half width) for
// every row it meets on screen, the half width at most half the screen.
template <typename Span>
void WalkCircle(int radius, Span span) {
  const int cy = ScreenH() / 2, half_w = ScreenW() / 2;
  auto emit = [&](int row, int half) {
    if (row >= 0 && row < ScreenH()) span(row, std::min(half, half_w));
  };
  int x = radius, y = 0, e = radius;
  while (y <= x) {
    emit(cy + y, x);
    emit(cy - y, x);
    emit(cy + x, y);
    emit(cy - x, y);
    e -= 2 * y - 1;
    ++y;
    if (e < 0) {
      e += 2 * (x - 1);
      --x;
    }
  }
}

void OldPictureRect(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const platform::KitPoint o = DrawOrigin();
  platform::BlitGraphRect(o.x + x, o.y + y, x, y, width, height, Scene.transition.TransitionGraph, 0);
}

// Type 17: the old picture outside a circle of radius r.
void DrawOutsideCircle(int r) {
  const int w = ScreenW(), h = ScreenH(), cx = w / 2;
  const int band = h / 2 - r;
  if (band > 0) {
    OldPictureRect(0, 0, w, band);
    OldPictureRect(0, h - band, w, band);
  }
  WalkCircle(r, [&](int row, int half) {
    OldPictureRect(0, row, cx - half, 1);
    OldPictureRect(cx + half, row, w - (cx + half), 1);
  });
}

// Type 18: the old picture inside a circle of radius r.
void DrawInsideCircle(int r) {
  const int cx = ScreenW() / 2;
  WalkCircle(r, [&](int row, int half) { OldPictureRect(cx - half, row, 2 * half, 1); });
}

void CircleStep(int32_t lag) {
  TransitionState& t = Scene.transition;
  t.level += lag + 1;
  const int32_t r = CircleRadius(t.level);
  const int32_t limit = ScreenW() * 3 / 5;
  if (r > limit) {
    EndTransition();
    return;
  }
  if (t.type == 17) {
    DrawOutsideCircle(r);
  } else {
    DrawInsideCircle(limit - r);
  }
}

// Level lost per frame by the generated-mask wipes, by the speed S11.
constexpr std::array<int32_t, 5> kGeneratedWipeSteps = {8, 16, 4, 2, 1};
constexpr std::array<int32_t, 3> kFadeSteps = {32, 16, 4};       // types 1-3
constexpr std::array<int32_t, 3> kSoftWipeSteps = {16, 8, 4};    // types 5-7
constexpr std::array<int32_t, 2> kHardWipeSteps = {16, 8};       // types 8-9
constexpr int32_t kSlowWipeStep = 4;                             // type 10

}  // namespace

void StartTransition(int effect) {
  core::CoreState& g = core::g;
  if (effect == 4) {
    g.RunAgain = 0;
    return;
  }
  if (SVar(script::kSTransitionWait) == 0 && (g.SkipHeld != 0 || GVar(script::kGEffectsOff) != 0))
    return;
  if (effect < 0) return;
  SetSVar(19, 0);
  if (g.RunAgain == 0) CaptureScreen();
  if (effect == 0) {
    g.RunAgain = 1;
    return;
  }
  g.RunAgain = 0;
  if (!HasStep(effect)) {
    // No step would ever end it and a waiting script would hang: the change shows at once.
    EndTransition();
    return;
  }
  SetUpEffect(effect);
  g.EffectWait = EffectWaitFromS3();
}

void RuleImageFade(int32_t time, const platform::AnsiString& name) {
  LoadRulePicture(name);
  TransitionState& t = Scene.transition;
  t.type = kTypeRuleFade;
  t.level = time;
  t.speed = std::max(time, 1);  // a time of 0 ends in the first frame, never divides by 0
  core::g.EffectWait = EffectWaitFromS3();
}

void DrawTransitionStep() {
  const TransitionState& t = Scene.transition;
  const int32_t lag = std::max(core::g.LagFrames, 0);
  platform::SetBlendMode(1, kFullLevel);
  switch (t.type) {
    case 1: case 2: case 3:
      FadeStep(kFadeSteps[static_cast<size_t>(t.type - 1)] * (lag + 1));
      break;
    case 5: case 6: case 7:
      MaskStep(kSoftWipeSteps[static_cast<size_t>(t.type - 5)] * (lag + 1), kSoftEdge);
      break;
    case 8: case 9:
      MaskStep(kHardWipeSteps[static_cast<size_t>(t.type - 8)] * (lag + 1), kHardEdge);
      break;
    case 10:
      // The lag frames count down here, each taking 4 levels more; none are left for later.
      core::g.LagFrames = 0;
      MaskStep(kSlowWipeStep * (lag + 1) + kSlowWipeStep * lag, kHardEdge);
      break;
    case 11: case 12: case 13:
      BlindsStep(lag);
      break;
    case 14: case 15: case 16: case 19: case 20: case 21: case 22: case 23: case 24:
      MaskStep(kGeneratedWipeSteps[static_cast<size_t>(TransitionSpeed())] * (lag + 1), kSoftEdge);
      break;
    case 17: case 18:
      CircleStep(lag);
      break;
    case kTypeRuleFade: case kTypeCrossFade:
      TimedStep();
      break;
    default:
      // A type without a step would stay on screen for good: it ends at once.
      EndTransition();
      break;
  }
}

void EndTransitionByClick() {
  SetSVar(19, 1);
  EndTransition();
}

// No input is read meanwhile: the wait ends only by the effect's own end.
void WaitEffects() {
  while (core::g.EffectWait != core::kEffectNone) {
    sound::UpdateSound();
    ComposeScreen();
    platform::PresentScreen();
    core::g.FrameCounter += 1;
  }
}

namespace {

void CommandUpdate(int32_t transition) { StartTransition(transition); }
void CommandMask(const platform::AnsiString& name, bool has_name) { SetRuleMask(name, has_name); }
void CommandMakeMask(uint8_t n) { MakeRuleMask(n); }
void CommandRuleFade(int16_t speed, const platform::AnsiString& name) { RuleImageFade(speed, name); }

}  // namespace

void RegisterTransitionCommands(script::CommandTable& table) {
  table.CommandUpdate = CommandUpdate;
  table.CommandMask = CommandMask;
  table.CommandMakeMask = CommandMakeMask;
  table.CommandRuleFade = CommandRuleFade;
}

}  // namespace scene
