// Screen transitions: frames in the middle of every family against pictures computed here from
// the old and new pictures, the rule masks' patterns, the rule-picture fade, the timed
// cross-fade's length, the waits and their end by a click, effects off, and the effect
// numbers, times and sizes that must neither hang nor divide by zero.
#include "scene/transitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "scene/background_layer.h"
#include "scene/composer.h"
#include "scene/engine_vars.h"
#include "scene/rule_masks.h"
#include "scene/scene_commands.h"
#include "scene/scene_fixture.h"
#include "script/engine_variables.h"
#include "support/case_names.h"
#include "support/transition_reference.h"

namespace scene {
namespace {

using testing::KitBlend;
using testing::kScreenH;
using testing::kScreenW;
using testing::ScreenPixel;

constexpr uint32_t kNew = 0xFF00F080;  // the background "S0F8"

// The old picture: every pixel different, opaque.
uint32_t Old(int x, int y) {
  return 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 5) << 8 |
         static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
}

using transition_reference::Coverage;
using transition_reference::Mask;

uint8_t MaskByte(int image, int x, int y) {
  return platform::GetSoftImagePixels(image)[static_cast<size_t>(y) * platform::GetSoftImagePitch(image) + x];
}

class TransitionTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    script::SeedRandom(12345);
    const int old = platform::NewArgbSoftImage(kScreenW, kScreenH);
    uint8_t* p = platform::GetSoftImagePixels(old);
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) {
        const uint32_t v = Old(x, y);
        std::copy_n(reinterpret_cast<const uint8_t*>(&v), 4, p + (static_cast<size_t>(y) * kScreenW + x) * 4);
      }
    Scene.ObjectGraphs[0] = platform::GraphFromSoftImage(old);
    platform::FreeSoftImage(old);
    ShowObject(true);
  }
  // The old picture is object 0 on layer 1; the new scene is the background alone.
  static void ShowObject(bool shown) {
    SetSVar(script::kSObjectRecords, shown ? 1 : 0);
    SetSVar(203, 255);
  }
  // Puts the old picture on screen and changes to the new scene with the effect.
  static void Change(int effect) {
    ComposeScreen();
    ShowObject(false);
    ShowBackground("S0F8", -1);
    StartTransition(effect);
  }
  static void Frames(int n, int lag = 0) {
    for (int i = 0; i < n; ++i) {
      core::g.LagFrames = lag;
      ComposeScreen();
    }
  }
  // Pixels whose colour is not the old picture over the new one with the alpha asked for.
  static int Mismatches(const std::function<int(int, int)>& alpha) {
    int bad = 0;
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x)
        bad += ScreenPixel(x, y) != KitBlend(Old(x, y), kNew, static_cast<uint32_t>(alpha(x, y)));
    return bad;
  }
};

// Rows of a table, each a test on a scene of its own.
template <typename Case>
class TransitionCases : public TransitionTest, public ::testing::WithParamInterface<Case> {};

// The name of a row that runs an effect at a speed for some frames.
template <typename Case>
std::string EffectSpeedFrames(const ::testing::TestParamInfo<Case>& row) {
  const Case& c = row.param;
  return "Effect" + std::to_string(c.effect) + "Speed" + std::to_string(c.speed) + "Frames" +
         std::to_string(c.frames);
}

struct FadeCase {
  int effect, frames, lag, level;
};
using TransitionFades = TransitionCases<FadeCase>;

TEST_P(TransitionFades, LoseLevelsByTypeAndLag) {
  const FadeCase& c = GetParam();
  Change(c.effect);
  EXPECT_EQ(core::g.EffectWait, core::kEffectClickEnds);
  Frames(c.frames, c.lag);
  EXPECT_EQ(Scene.transition.level, c.level) << c.effect;
  EXPECT_EQ(Mismatches([&](int, int) { return c.level; }), 0) << c.effect;
}

INSTANTIATE_TEST_SUITE_P(Table, TransitionFades,
                         ::testing::Values(FadeCase{1, 3, 0, 255 - 3 * 32},
                                           FadeCase{1, 1, 2, 255 - 96},
                                           FadeCase{2, 2, 2, 255 - 2 * 48},
                                           FadeCase{3, 10, 0, 255 - 40}),
                         [](const ::testing::TestParamInfo<FadeCase>& row) {
                           const auto& c = row.param;
                           return "Effect" + std::to_string(c.effect) + "Frames" +
                                  std::to_string(c.frames) + "Lag" + std::to_string(c.lag);
                         });

struct WipeCase {
  int effect, pattern, speed, frames, lag, level, edge;
};
using TransitionWipes = TransitionCases<WipeCase>;

TEST_P(TransitionWipes, ThroughMasksMatchTheirPatterns) {
  const WipeCase& c = GetParam();
  if (c.effect <= 10) {
    MakeRuleMask(c.pattern);
    RemakeRuleMaskGraph();
  }
  Change(c.effect);
  SetSVar(script::kSTransitionSpeed, c.speed);
  Frames(c.frames, c.lag);
  ASSERT_EQ(Scene.transition.level, c.level) << c.effect;
  const std::vector<uint8_t> mask = Mask(c.pattern, kScreenW, kScreenH);
  EXPECT_EQ(Mismatches([&](int x, int y) { return Coverage(mask[static_cast<size_t>(y) * kScreenW + x], 255 - c.level, c.edge); }), 0)
      << c.effect;
}

INSTANTIATE_TEST_SUITE_P(Table, TransitionWipes,
                         ::testing::Values(
                             // 5-10 use the mask left by an earlier one (here made for them).
                             WipeCase{5, 1, 0, 5, 0, 255 - 80, 64},
                             WipeCase{8, 0, 0, 3, 0, 255 - 48, 1},
                             WipeCase{10, 9, 0, 1, 2, 255 - 20, 1},  // 12, then 4 more for each of the 2 lag frames
                             // The generated masks, by S11.
                             WipeCase{14, 1, 2, 3, 0, 255 - 12, 64},
                             WipeCase{15, 0, 0, 4, 0, 255 - 32, 64},
                             WipeCase{22, 8, 3, 7, 0, 255 - 14, 64},
                             WipeCase{23, 9, 1, 2, 1, 255 - 64, 64},  // bands one pixel wide on a screen narrower than 255
                             WipeCase{16, 1, 99, 2, 0, 255 - 16, 64}),
                         [](const ::testing::TestParamInfo<WipeCase>& row) {
                           const auto& c = row.param;
                           return "Effect" + std::to_string(c.effect) + "Pattern" +
                                  std::to_string(c.pattern) + "Speed" + std::to_string(c.speed);
                         });  // a speed outside 0-4 counts as 0

struct RandomCase {
  int effect, square;  // square 0: rows of one level
};
using TransitionRandomPatterns = TransitionCases<RandomCase>;

TEST_P(TransitionRandomPatterns, ComeFromTheSharedGenerator) {
  const RandomCase& c = GetParam();
  Change(c.effect);
  const int mask = Scene.transition.RuleMaskImage;
  script::SeedRandom(12345);
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      const bool first = c.square == 0 ? x == 0 : (x % c.square == 0 && y % c.square == 0);
      const uint8_t want = first ? static_cast<uint8_t>(script::RandomNumber(256))
                                 : c.square == 0 ? MaskByte(mask, 0, y) : MaskByte(mask, x / c.square * c.square, y / c.square * c.square);
      ASSERT_EQ(MaskByte(mask, x, y), want) << c.effect << " at " << x << "," << y;
    }
  }
  Frames(2);
  EXPECT_EQ(Mismatches([&](int x, int y) { return Coverage(MaskByte(mask, x, y), 16, 64); }), 0) << c.effect;
}

INSTANTIATE_TEST_SUITE_P(Table, TransitionRandomPatterns,
                         ::testing::Values(RandomCase{19, 1}, RandomCase{20, 4}, RandomCase{21, 64},
                                           RandomCase{24, 0}),
                         [](const ::testing::TestParamInfo<RandomCase>& row) {
                           const auto& c = row.param;
                           return "Effect" + std::to_string(c.effect) + "Square" +
                                  std::to_string(c.square);
                         });

TEST_F(TransitionTest, MaskPatternsOnAFullSizedScreen) {
  core::g.Config.ScreenWidth = 800;
  core::g.Config.ScreenHeight = 600;
  for (int pattern : {0, 1, 8, 9}) {
    MakeRuleMask(pattern);
    const std::vector<uint8_t> want = Mask(pattern, 800, 600);
    int bad = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) bad += MaskByte(Scene.transition.RuleMaskImage, x, y) != want[static_cast<size_t>(y) * 800 + x];
    EXPECT_EQ(bad, 0) << pattern;
  }
  // Pattern 8: 35 diagonals, the first square 0, the last one on screen the 34th; pattern 9:
  // bands of 3, the last one cut at the edge.
  MakeRuleMask(8);
  EXPECT_EQ(MaskByte(Scene.transition.RuleMaskImage, 0, 0), 0);
  EXPECT_EQ(MaskByte(Scene.transition.RuleMaskImage, 799, 599), 33 * 255 / 35);
  MakeRuleMask(9);
  EXPECT_EQ(MaskByte(Scene.transition.RuleMaskImage, 797, 0), 795 * 255 / 800);
  EXPECT_EQ(MaskByte(Scene.transition.RuleMaskImage, 799, 599), 798 * 255 / 800);
  MakeRuleMask(200);  // no such pattern: the mask stays at level 0
  EXPECT_EQ(MaskByte(Scene.transition.RuleMaskImage, 400, 300), 0);
}

struct BlindCase {
  int effect, speed, frames, depth;
};
using TransitionBlinds = TransitionCases<BlindCase>;

TEST_P(TransitionBlinds, RecedeStripByStrip) {
  const BlindCase& c = GetParam();
  Change(c.effect);
  SetSVar(script::kSTransitionSpeed, c.speed);
  Frames(c.frames);
  const int size = c.effect == 12 ? 24 : 32;
  EXPECT_EQ(Mismatches([&](int x, int y) {
              const int along = c.effect == 12 ? y : c.effect == 13 ? kScreenW - 1 - x : x;
              const int k = along / size;
              const int keep = std::min(size - c.depth + k, size);
              return along - size * k < keep ? 255 : 0;
            }),
            0)
      << c.effect << " speed " << c.speed;
}

INSTANTIATE_TEST_SUITE_P(Table, TransitionBlinds,
                         ::testing::Values(BlindCase{11, 0, 31, 31}, BlindCase{11, 1, 10, 30}, BlindCase{13, 2, 61, 30},
                                           BlindCase{12, 1, 7, 21}, BlindCase{12, 4, 84, 21}),
                         EffectSpeedFrames<BlindCase>);

TEST_F(TransitionTest, BlindsEndOnceTheLastStripIsGone) {
  // d passes W / 32 + 32 = 34: the last frame shows nothing old, then it is over.
  Change(11);
  Frames(34);
  EXPECT_EQ(Scene.transition.type, 11);
  Frames(1);
  EXPECT_EQ(Scene.transition.type, 0);
  EXPECT_EQ(Mismatches([](int, int) { return 0; }), 0);
}

struct CircleCase {
  int effect, speed, frames, radius;
};
using TransitionCircles = TransitionCases<CircleCase>;

TEST_P(TransitionCircles, OpenAndClose) {
  const CircleCase& c = GetParam();
  Change(c.effect);
  SetSVar(script::kSTransitionSpeed, c.speed);
  Frames(c.frames);
  const auto rows = transition_reference::CircleRows(c.radius, kScreenW, kScreenH);
  EXPECT_EQ(Mismatches([&](int x, int y) {
              return transition_reference::CircleKeepsOld(c.effect, c.radius, rows, x, y, kScreenW, kScreenH) ? 255 : 0;
            }),
            0)
      << c.effect << " speed " << c.speed;
}

// W × 3 / 5 = 38 on this screen: 17 opens a circle of r, 18 keeps one of 38 - r.
INSTANTIATE_TEST_SUITE_P(Table, TransitionCircles,
                         ::testing::Values(CircleCase{17, 0, 1, 20}, CircleCase{17, 2, 3, 30}, CircleCase{17, 4, 3, 9},
                                           CircleCase{18, 0, 1, 18}, CircleCase{18, 3, 5, 13}),
                         EffectSpeedFrames<CircleCase>);

TEST_F(TransitionTest, CirclesEndOnceTheCirclePassesTheScreen) {
  // The frame in which r passes 38 draws nothing old and ends it.
  Change(17);
  Frames(1);
  SetSVar(script::kSTransitionSpeed, 1);
  Frames(1);  // level 2, r = 80
  EXPECT_EQ(Scene.transition.type, 0);
  EXPECT_EQ(Mismatches([](int, int) { return 0; }), 0);
}

struct CrossFadeCase {
  int effect, frames;  // the frame drawn last at level 0
};
using TransitionCrossFades = TransitionCases<CrossFadeCase>;

TEST_P(TransitionCrossFades, LastTheirTimeInFrames) {
  const CrossFadeCase& c = GetParam();
  Change(c.effect);
  EXPECT_EQ(Scene.transition.type, 127);
  Frames(3);
  const int32_t level = Scene.transition.level;
  EXPECT_EQ(Mismatches([&](int, int) { return level * 255 / Scene.transition.speed; }), 0);
  Frames(c.frames - 4);
  EXPECT_EQ(Scene.transition.type, 127) << c.effect;
  Frames(1, 8);  // lag does not shorten it
  EXPECT_EQ(Scene.transition.type, 0) << c.effect;
  EXPECT_EQ(core::g.EffectWait, core::kEffectNone);
  EXPECT_EQ(Scene.transition.TransitionGraph, -1);
}

// (n - 127) × 100 ms, 17 a frame: 300 ms end in frame 18, 7300 ms in frame 430.
INSTANTIATE_TEST_SUITE_P(Table, TransitionCrossFades,
                         ::testing::Values(CrossFadeCase{130, 18}, CrossFadeCase{200, 430}, CrossFadeCase{255, 753},
                                           CrossFadeCase{100000, 753}),
                         [](const ::testing::TestParamInfo<CrossFadeCase>& row) {
                           const auto& c = row.param;
                           return "Effect" + std::to_string(c.effect);
                         });

class RulePictureTest : public testing::PictureArchiveTest {};

TEST_F(RulePictureTest, RuleFadeThroughAPictureOfAnySize) {
  testing::TestPicture rule{"RULE", kScreenW, kScreenH, {}};
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      const uint8_t level = static_cast<uint8_t>((x * 4 + y) & 0xFF);
      for (uint8_t b : {level, uint8_t{0}, uint8_t{0}, uint8_t{255}}) rule.pixels.push_back(b);
    }
  OpenPictures({rule, testing::Solid("TINY", 1, 1, 0xFF808080), testing::Solid("HUGE", 300, 200, 0xFF808080)});
  ShowBackground("S0F8", -1);
  ComposeScreen();
  const uint32_t old = ScreenPixel(0, 0);
  ShowBackground("S000", -1);
  StartTransition(0);  // the capture the fade starts from
  EXPECT_EQ(core::g.RunAgain, 1);
  script::CommandTable table;
  RegisterCommands(table);
  table.CommandRuleFade(1000, "RULE");
  EXPECT_EQ(Scene.transition.RulePictureName, "RULE");
  for (int i = 0; i < 10; ++i) ComposeScreen();
  const int t = 255 - 830 * 255 / 1000;
  int bad = 0;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      bad += ScreenPixel(x, y) != KitBlend(old, 0xFF000000, static_cast<uint32_t>(Coverage((x * 4 + y) & 0xFF, t, 64)));
  EXPECT_EQ(bad, 0);

  // Rule pictures smaller or larger than the screen, or missing, draw within the screen and end.
  for (const char* name : {"TINY", "HUGE", "NO_SUCH_RULE"}) {
    StartTransition(0);
    table.CommandRuleFade(100, name);
    for (int i = 0; i < 7; ++i) ComposeScreen();
    EXPECT_EQ(Scene.transition.type, 0) << name;
  }
  EXPECT_EQ(Scene.transition.RuleMaskGraph, -1);
  // MASK with a name loads it for the wipes 5-10; without one the image goes, the graph stays.
  table.CommandMask("RULE", true);
  EXPECT_NE(Scene.transition.RuleMaskGraph, -1);
  table.CommandMask("", false);
  EXPECT_EQ(Scene.transition.RuleMaskImage, -1);
  EXPECT_TRUE(Scene.transition.RulePictureName.empty());
  EXPECT_NE(Scene.transition.RuleMaskGraph, -1);
}

using TransitionWaits = TransitionCases<int>;

TEST_P(TransitionWaits, ByS3) {
  const int s3 = GetParam();
  SetSVar(script::kSTransitionWait, s3);
  SetSVar(script::kSTransitionSpeed, 3);
  Change(5);
  EXPECT_EQ(core::g.EffectWait, 2 - s3);
  EXPECT_EQ(Scene.transition.type, 5);
}

INSTANTIATE_TEST_SUITE_P(Table, TransitionWaits, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return "S3Is" + std::to_string(row.param);
                         });

TEST_F(TransitionTest, AClickEndsTheTransitionAndAWaitRunsItsFrames) {
  SetSVar(script::kSTransitionSpeed, 3);
  Change(5);
  EndTransitionByClick();
  EXPECT_EQ(Scene.transition.type, 0);
  EXPECT_EQ(core::g.EffectWait, core::kEffectNone);
  EXPECT_EQ(Scene.transition.TransitionGraph, -1);
  EXPECT_EQ(SVar(19), 1);
  EXPECT_EQ(SVar(script::kSTransitionSpeed), 0);
  Change(1);
  EXPECT_EQ(SVar(19), 0) << "a new transition forgets the click";

  // Waiting inside one command runs frames until the fade is over (255 / 32: 8 frames).
  SetSVar(script::kSTransitionWait, 1);
  Change(1);
  const int32_t before = core::g.FrameCounter;
  WaitEffects();
  EXPECT_EQ(core::g.FrameCounter - before, 8);
  EXPECT_EQ(Scene.transition.type, 0);
}

struct EffectsOffCase {
  int s3, effects_off, skip;
  bool runs;
};
using TransitionEffectsOff = TransitionCases<EffectsOffCase>;

TEST_P(TransitionEffectsOff, AndSkippingChangeAtOnceUnlessS3Asks) {
  const EffectsOffCase& c = GetParam();
  SetSVar(script::kSTransitionWait, c.s3);
  script::SetG(script::kGEffectsOff, c.effects_off);
  core::g.SkipHeld = c.skip;
  Change(5);
  EXPECT_EQ(Scene.transition.type != 0, c.runs);
  EXPECT_EQ(Scene.transition.TransitionGraph != -1, c.runs) << "nothing is captured";
  EXPECT_EQ(core::g.EffectWait, c.runs ? 2 - c.s3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, TransitionEffectsOff,
                         ::testing::Values(EffectsOffCase{0, 1, 0, false}, EffectsOffCase{0, 0, 1, false},
                                           EffectsOffCase{1, 1, 0, true}, EffectsOffCase{2, 0, 1, true},
                                           EffectsOffCase{0, 0, 0, true}),
                         [](const ::testing::TestParamInfo<EffectsOffCase>& row) {
                           const auto& c = row.param;
                           return "S3Is" + std::to_string(c.s3) + "EffectsOff" +
                                  std::to_string(c.effects_off) + "Skip" + std::to_string(c.skip);
                         });

TEST_F(TransitionTest, EffectZeroCapturesOnceForTheNextEffect) {
  ComposeScreen();
  StartTransition(0);
  EXPECT_EQ(core::g.RunAgain, 1);
  EXPECT_EQ(Scene.transition.type, 0);
  ShowObject(false);
  ShowBackground("S0F8", -1);
  ComposeScreen();  // the new scene on screen: not captured again
  StartTransition(1);
  EXPECT_EQ(core::g.RunAgain, 0);
  Frames(1);
  EXPECT_EQ(Mismatches([](int, int) { return 255 - 32; }), 0);
  StartTransition(4);  // 4 only ends a run of captures
  EXPECT_EQ(core::g.RunAgain, 0);
  EXPECT_EQ(Scene.transition.type, 1);
}

using TransitionStepLess = TransitionCases<int>;

// Effects 25-127 have no step: the scene changes at once and a wait returns.
TEST_P(TransitionStepLess, EffectsChangeAtOnce) {
  const int effect = GetParam();
  SetSVar(script::kSTransitionWait, 1);
  Change(effect);
  EXPECT_EQ(Scene.transition.type, 0) << effect;
  EXPECT_EQ(core::g.EffectWait, core::kEffectNone) << effect;
  WaitEffects();
  Frames(1);
  EXPECT_EQ(Mismatches([](int, int) { return 0; }), 0) << effect;
}

INSTANTIATE_TEST_SUITE_P(Table, TransitionStepLess, ::testing::Values(25, 50, 125, 126, 127),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return "Effect" + std::to_string(row.param);
                         });

TEST_F(TransitionTest, StepLessTypesAndTimesNeitherHangNorDivideByZero) {
  SetSVar(script::kSTransitionWait, 1);
  // A type without a step left in the state ends in the next frame.
  Change(1);
  Scene.transition.type = 60;
  Frames(1);
  EXPECT_EQ(Scene.transition.type, 0);
  EXPECT_EQ(core::g.EffectWait, core::kEffectNone);
  // MFADE with a time of 0 or below ends in its first frame.
  for (int16_t time : {int16_t{0}, int16_t{-300}}) {
    Change(0);
    RuleImageFade(time, "NO_SUCH_RULE");
    EXPECT_EQ(Scene.transition.type, 126);
    Frames(1);
    EXPECT_EQ(Scene.transition.type, 0) << time;
  }
  // Absurd S3 values wrap rather than overflow; the transition still ends by itself.
  SetSVar(script::kSTransitionWait, INT_MIN);
  Change(1);
  Frames(8);
  EXPECT_EQ(core::g.EffectWait, core::kEffectNone);
}

TEST_F(TransitionTest, CommandsAreRegistered) {
  script::CommandTable table;
  RegisterCommands(table);
  table.CommandMakeMask(1);
  EXPECT_EQ(MaskByte(Scene.transition.RuleMaskImage, 62, 0), 62 * 255 / 64);
  ComposeScreen();
  ShowObject(false);
  ShowBackground("S0F8", -1);
  table.CommandUpdate(2);
  EXPECT_EQ(Scene.transition.type, 2);
}

}  // namespace
}  // namespace scene
