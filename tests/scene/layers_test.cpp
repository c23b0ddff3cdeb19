// Backgrounds of solid colours, the overlay and its depths, the zoom state and glide, the shake
// and the composer's order, read back from the composed screen.
#include <gtest/gtest.h>

#include <vector>

#include "scene/background_layer.h"
#include "scene/composer.h"
#include "scene/engine_vars.h"
#include "scene/scene_fixture.h"
#include "script/engine_variables.h"

namespace scene {
namespace {

using testing::KitBlend;
using testing::ScreenPixel;
using LayersTest = testing::SceneTest;

TEST_F(LayersTest, SolidColourBackgroundNames) {
  struct Case {
    const char* name;
    uint32_t want;  // 0xAARRGGBB on screen; 0xFF000000 when nothing is drawn
  };
  const Case cases[] = {
      {"S0F8", 0xFF00F080}, {"s0f8", 0xFF00F080},  {"S0G8", 0xFF00FF80},
      {"S0F8X", 0xFF00F080}, {"S0F", 0xFF000000},  // three characters: a picture name, missing
  };
  for (const Case& c : cases) {
    ShowBackground("S123", -1);  // something else first, so each case shows a change
    ShowBackground(c.name, -1);
    EXPECT_EQ(Scene.background.BackgroundName, c.name);
    ComposeScreen();
    EXPECT_EQ(ScreenPixel(0, 0), c.want) << c.name;
    EXPECT_EQ(ScreenPixel(63, 47), c.want) << c.name;
  }
  ShowBackground("S0F8", -1);
  ShowBackground("", -1);  // an empty name keeps the picture and empties the name
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(5, 5), 0xFF00F080u);
  EXPECT_TRUE(Scene.background.BackgroundName.empty());
  EXPECT_EQ(ParseColorDigits("Fa"), 0xF0FFFF);
}

TEST_F(LayersTest, SolidOverlayAtEachDepth) {
  ShowBackground("S008", -1);  // blue 128
  struct Case {
    const char* name;
    uint32_t colour;
    uint32_t alpha;
  };
  const Case cases[] = {
      {"SFFF8", 0xF0F0F0, 128},  // 240 grey at alpha 128
      {"S8000", 0x800000, 0},    // fully transparent red
      {"Sfff8", 0xFFFFFF, 128},  // lower-case letters give 255
  };
  for (const Case& c : cases) {
    for (int depth : {0, 1, 2}) {
      SetSVar(18, depth);
      ShowOverlay(c.name, -1);
      ComposeScreen();
      EXPECT_EQ(ScreenPixel(10, 10), KitBlend(c.colour, 0xFF000080, c.alpha)) << c.name << " " << depth;
    }
  }
  ShowOverlay("sfff8", -1);  // a picture name, missing: nothing changes, the name neither
  EXPECT_NE(Scene.overlay.graph, -1);
  EXPECT_EQ(Scene.overlay.name, "Sfff8");
  ShowOverlay("OFF", -1);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(10, 10), 0xFF000080u);
}

TEST_F(LayersTest, OverlayDepthAgainstObjectLayers) {
  ShowBackground("S000", -1);
  ShowOverlay("SFFFF", -1);  // 240 grey at alpha 240
  const int red = platform::NewArgbSoftImage(4, 4);
  platform::ClearSoftImageToColor(red, 255, 0, 0, 255);
  Scene.ObjectGraphs[3] = platform::GraphFromSoftImage(red);
  SetSVar(201 + 8 * 3, 2);  // x
  SetSVar(202 + 8 * 3, 2);  // y
  SetSVar(203 + 8 * 3, 255);
  struct Case {
    int overlay_depth;
    int object_layer;
    bool object_on_top;
  };
  const Case cases[] = {{1, 1, true}, {0, 1, false}, {0, 2, true}, {2, 3, false}, {1, 3, true}};
  for (const Case& c : cases) {
    SetSVar(18, c.overlay_depth);
    SetSVar(script::kSObjectRecords + 8 * 3, c.object_layer);
    ComposeScreen();
    EXPECT_EQ(ScreenPixel(3, 3), c.object_on_top ? 0xFFFF0000u : KitBlend(0xF0F0F0, 0xFF0000, 240))
        << c.overlay_depth << " " << c.object_layer;
  }
}

TEST_F(LayersTest, ShakeRunsDownEveryThirdFrame) {
  StartShake(1, 10, 4);
  core::g.EffectWait = core::kEffectUntilDone;
  std::vector<int> xs;
  for (int frame = 0; frame < 13; ++frame) {
    ComposeScreen();
    xs.push_back(Scene.shakeX);
  }
  EXPECT_EQ(xs, (std::vector<int>{10, 10, 10, -7, -7, -7, 5, 5, 5, -2, -2, -2, 0}));
  EXPECT_EQ(core::g.EffectWait, core::kEffectNone);
  EXPECT_EQ(Scene.shake.kind, 0);

  // The background follows the offset; the uncovered strip stays black.
  ShowBackground("SF00", -1);
  StartShake(2, 6, 3);
  ComposeScreen();
  EXPECT_EQ(Scene.shakeY, -6);
  EXPECT_EQ(ScreenPixel(0, 47), 0xFF000000u);
  EXPECT_EQ(ScreenPixel(0, 41), 0xFFF00000u);
}

TEST_F(LayersTest, ShakeCommandDefaultsAndBadDurations) {
  struct Case {
    int16_t amplitude, duration;
    int skip;
    int want_amplitude, want_steps;
  };
  const Case cases[] = {
      {0, 0, 0, 10, 8}, {0, 0, 1, 10, 4}, {5, 15, 0, 5, 1}, {5, 9, 0, 5, 2},
      {5, -300, 0, 5, 2},  // a negative duration still ends
  };
  for (const Case& c : cases) {
    core::g.SkipHeld = c.skip;
    ShakeCommand(0, c.amplitude, c.duration);
    EXPECT_EQ(Scene.shake.kind, 1);
    EXPECT_EQ(Scene.shake.amplitude, c.want_amplitude);
    EXPECT_EQ(Scene.shake.stepsLeft, c.want_steps);
    EXPECT_EQ(core::g.EffectWait, core::kEffectUntilDone);
    for (int frame = 0; frame < 3 * c.want_steps; ++frame) ComposeScreen();
    EXPECT_EQ(core::g.EffectWait, core::kEffectNone);
  }
}

TEST_F(LayersTest, ZoomPrepareStartAndGlide) {
  SetBackgroundZoom(1500, 0, 32, 24);
  EXPECT_EQ(SVar(script::kSZoomState), script::kZoomPrepared);
  EXPECT_EQ(SVar(script::kSZoomFactor), 1500 << 8);
  EXPECT_EQ(SVar(script::kSZoomCentreX), 32 << 8);
  // A solid colour starts the zoom from its own screen-sized picture.
  ShowBackground("S0F0", -1);
  EXPECT_EQ(SVar(script::kSZoomState), script::kZoomActive);
  EXPECT_EQ(SVar(script::kSZoomPictureWidth), 64);
  EXPECT_EQ(SVar(script::kSZoomPictureHeight), 48);
  ASSERT_NE(Scene.zoom.graph, -1);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), 0xFF00F000u);

  // Back to the picture's own size around the same centre: 1000 / (1000 / 60) = 62 steps.
  SetBackgroundZoom(1000, 1000, 0, 0);
  EXPECT_EQ(SVar(script::kSZoomSteps), 62);
  EXPECT_EQ(SVar(script::kSZoomTargetX), 32 << 8);
  for (int i = 0; i < 62; ++i) ComposeScreen();
  EXPECT_EQ(SVar(script::kSZoomSteps), 0);
  EXPECT_EQ(SVar(script::kSZoomCentreX), 32 << 8);
  EXPECT_NEAR(SVar(script::kSZoomFactor) >> 8, 1000, 2);

  // While skipping a timed zoom jumps at once.
  core::g.SkipHeld = 1;
  SetBackgroundZoom(2000, 1000, 10, 10);
  EXPECT_EQ(SVar(script::kSZoomSteps), 0);
  EXPECT_EQ(SVar(script::kSZoomFactor), 2000 << 8);
  EXPECT_EQ(SVar(script::kSZoomCentreX), 10 << 8);

  // Zoom 0 ends it: the picture stays until the next background clears the layers.
  SetBackgroundZoom(0, 0, 0, 0);
  EXPECT_EQ(SVar(script::kSZoomState), script::kZoomEnding);
  ShowBackground("S00F", -1);
  EXPECT_EQ(SVar(script::kSZoomState), script::kZoomOff);
  EXPECT_EQ(Scene.zoom.graph, -1);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), 0xFF0000F0u);
}

TEST_F(LayersTest, ZoomDrawsThePictureScaledAroundTheCentre) {
  // A 2x zoom of a 64 x 48 picture whose left half is red: the point (16, 24) lands on the
  // screen centre, so the red/black edge at x = 32 of the picture lands at 32 + 2 * 16 = 64.
  const int picture = platform::NewXrgbSoftImage(64, 48);
  platform::ClearSoftImageToColor(picture, 0, 0, 0, 255);
  const int red = platform::NewXrgbSoftImage(32, 48);
  platform::ClearSoftImageToColor(red, 255, 0, 0, 255);
  platform::CopySoftImageRect(0, 0, 32, 48, red, picture, 0, 0);
  Scene.zoom.graph = platform::GraphFromSoftImage(picture);
  SetSVar(script::kSZoomState, script::kZoomActive);
  SetSVar(script::kSZoomFactor, 2000 << 8);
  SetSVar(script::kSZoomCentreX, 16 << 8);
  SetSVar(script::kSZoomCentreY, 24 << 8);
  SetSVar(script::kSZoomPictureWidth, 64);
  SetSVar(script::kSZoomPictureHeight, 48);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(ScreenPixel(63, 47), 0xFFFF0000u);
  // now the edge lands at 32 + 2 * (32 - 48) = 0: all black
  SetSVar(script::kSZoomCentreX, 48 << 8);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), 0xFF000000u);
  // Absurd zoom values from a script neither crash nor draw out of bounds.
  for (int32_t z : {INT32_MAX, INT32_MIN, 0, -256000}) {
    SetSVar(script::kSZoomFactor, z);
    SetSVar(script::kSZoomCentreX, INT32_MAX);
    ComposeScreen();
  }
  // Nor do glides from and by such values: they wrap.
  SetSVar(script::kSZoomFactor, INT32_MIN);
  SetSVar(script::kSZoomCentreX, INT32_MIN);
  SetBackgroundZoom(30000, 100, 30000, 0);
  EXPECT_EQ(SVar(script::kSZoomSteps), 6);
  SetSVar(159, INT32_MAX);
  SetSVar(161, INT32_MAX);
  ComposeScreen();
  EXPECT_EQ(SVar(script::kSZoomSteps), 5);
  SetSVar(script::kSZoomSteps, INT32_MIN);
  ComposeScreen();
  EXPECT_EQ(SVar(script::kSZoomSteps), INT32_MAX);
}

TEST_F(LayersTest, RefreshRateAndTransitionSpeedStayInRange) {
  struct Case {
    int32_t s16;
    int32_t want;
  };
  for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{60, 60}, Case{5000, 1000}}) {
    SetSVar(script::kSRefreshRate, c.s16);
    EXPECT_EQ(RefreshRate(), c.want);
  }
  // Durations divide by 1000 / S16: neither 0 nor a rate above 1000 divides by zero.
  SetSVar(script::kSZoomState, script::kZoomActive);
  SetSVar(script::kSRefreshRate, 0);
  SetBackgroundZoom(1200, 500, 1, 1);
  EXPECT_EQ(SVar(script::kSZoomSteps), 0);
  EXPECT_EQ(SVar(script::kSZoomFactor), 1200 << 8);
  SetSVar(script::kSRefreshRate, 5000);
  SetBackgroundZoom(1300, 500, 1, 1);
  EXPECT_EQ(SVar(script::kSZoomSteps), 500);
  for (int32_t s11 : {-1, 5, 99}) {
    SetSVar(script::kSTransitionSpeed, s11);
    EXPECT_EQ(TransitionSpeed(), 0);
  }
  SetSVar(script::kSTransitionSpeed, 3);
  EXPECT_EQ(TransitionSpeed(), 3);
}

TEST_F(LayersTest, ComposerEndsEveryFrameWithoutLag) {
  core::g.LagFrames = 5;
  for (int mode : {0, 1, 2, 3, 7, 8}) {
    core::g.GameMode = mode;
    core::g.LagFrames = 5;
    ComposeScreen();
    EXPECT_EQ(core::g.LagFrames, 0);
  }
  // Game mode 8 draws nothing at all; the backlog replay ends the scene early.
  core::g.GameMode = 8;
  ShowBackground("SFFF", -1);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(1, 1), 0xFF000000u);
  core::g.GameMode = core::kModeScript;
  core::g.SystemScreen = core::kScreenBacklogReplay;
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(1, 1), 0xFFF0F0F0u);
}

}  // namespace
}  // namespace scene
