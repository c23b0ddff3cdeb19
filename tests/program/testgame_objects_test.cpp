// The objects chapter of the test game end to end: objects set with a position and alpha, their
// blocking animations, and a scroll of a tall picture, compared pixel for pixel with frames
// computed here from the pictures the archive holds.
#include "program/testgame_fixture.h"
#include "script/variables.h"

namespace scene {
namespace {

using namespace testgame;

// Runs frames until the one in which the script's blocking work (more than one presented
// frame inside a single frame of the loop) ran; false when none does within `limit`.
bool RunUntilBlockingFrame(int limit) {
  for (int frame = 0; frame < limit; ++frame) {
    const int64_t before = platform::kit_testing::PresentedFrameCount();
    if (!program::RunFrameLoopOnce()) return false;
    if (platform::kit_testing::PresentedFrameCount() - before > 1) return true;
  }
  return false;
}

TEST_F(TestGame, ObjectsMoveFadeAndAScrollLeavesItsEndView) {
  StartChapter("OBJECTS");
  const Bgra sky = Load("BG_SKY"), star = Load("OB_STAR"), box = Load("OB_BOX"), tall = Load("BG_TALL");
  ASSERT_EQ(tall.height, 1440);

  // Set: the star opaque, the box at alpha 160.
  ASSERT_TRUE(RunFrames(10));
  Frame expected = Opaque(sky);
  DrawOver(expected, star, 160, 100);
  DrawOver(expected, WithAlpha(box, 160), 480, 240);
  EXPECT_EQ(Differences(Screen(), expected), 0);

  // The move, the fade out and the fade in run inside one frame of the loop (20 + 10 + 10
  // nested frames); afterwards the star stands at (640, 100), the box faded in at (480, 320).
  ASSERT_TRUE(RunUntilBlockingFrame(60));
  EXPECT_EQ(script::GetS(201), 640);
  EXPECT_EQ(script::GetS(210), 320);
  EXPECT_EQ(script::GetS(211), 255);
  ASSERT_TRUE(RunFrames(2));
  expected = Opaque(sky);
  DrawOver(expected, star, 640, 100);
  DrawOver(expected, box, 480, 320);
  EXPECT_EQ(Differences(Screen(), expected), 0);

  // The scroll presents (1440 - 720) / 8 frames of its own (the picture alone).
  const int64_t before = platform::kit_testing::PresentedFrameCount();
  ASSERT_TRUE(RunUntilBlockingFrame(60));
  EXPECT_GE(platform::kit_testing::PresentedFrameCount() - before, 90);
  // The frame that ran the scroll composes the scene over the end view: the top screenful.
  expected = Opaque(tall);
  DrawOver(expected, star, 640, 100);
  DrawOver(expected, box, 480, 320);
  EXPECT_EQ(Differences(Screen(), expected), 0);
}

}  // namespace
}  // namespace scene
