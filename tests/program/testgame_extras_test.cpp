// The credits chapter end to end: the first picture fading in beside the rising lines, checked
// against the picture blended here over black, and the roll run to its end, slowly and then in
// the fast mode that a click gives once the game has been completed.
#include "program/testgame_fixture.h"
#include "script/variables.h"

namespace screens {
namespace {

using namespace testgame;

constexpr int kLineFreeWidth = 200;  // the lines stay near the centre, x 400

// Frames until the line after the roll waits for its click, or -1.
int FramesUntilTheRollEnds(int limit) {
  for (int frame = 1; frame <= limit; ++frame) {
    if (!program::RunFrameLoopOnce()) return -1;
    if (core::g.GameMode == 1 && core::g.InputWait != 0) return frame;
  }
  return -1;
}

TEST_F(TestGame, CreditsRollFadesItsPictureInAndEndsInPlay) {
  StartChapter("CREDITS");
  // The first frame starts the roll; each of the next 100 fades the picture in by one step.
  ASSERT_TRUE(RunFrames(101));
  ASSERT_EQ(core::g.GameMode, 7);
  const Bgra dawn = Load("CR_DAWN");
  const Frame shown = Screen();
  int wrong = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kLineFreeWidth; ++x)
      wrong += shown[static_cast<size_t>(y) * kW + x] != ScreenBlend(dawn.At(x, y), 0xFF000000u, 100);
  EXPECT_EQ(wrong, 0);

  // Records a second apart, then the 256-frame fade; fast mode (below) takes under 300.
  const int frames = FramesUntilTheRollEnds(2000);
  EXPECT_GT(frames, 500);
  EXPECT_EQ(script::GetS(17), 0);
}

TEST_F(TestGame, CreditsRollRunsFastAfterAClickOnceTheGameIsCompleted) {
  StartChapter("CREDITS");
  ASSERT_TRUE(RunFrames(2));
  Click();  // before the game is completed: nothing changes
  script::SetEFlag(999);
  Click();
  const int frames = FramesUntilTheRollEnds(2000);
  ASSERT_GT(frames, 0);
  EXPECT_LT(frames, 300);
}

}  // namespace
}  // namespace screens
