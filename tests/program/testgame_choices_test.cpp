// The choices chapter of the test game end to end: the player clicks a choice button and a
// door of the click map as injected mouse input, and the story takes the branch picked; a
// preselected choice runs on by itself, and a right click takes the cancel item.
#include "platform/kit.h"
#include "program/testgame_fixture.h"
#include "scene/choices.h"
#include "script/variables.h"

namespace scene {
namespace {

using namespace testgame;

class ChoicesChapter : public TestGame {};

uint32_t Pixel(const Frame& f, int x, int y) { return f[static_cast<size_t>(y) * kW + x]; }

TEST_F(ChoicesChapter, ChoicesBranchTheStoryAndTheClickMapPicksADoor) {
  // The question stays on the page while the buttons are shown: no click is waited for.
  StartChapter("CHOICES");
  ASSERT_TRUE(RunUntilMode(core::kModeChoices, 300));
  ASSERT_TRUE(RunUntilEffectsEnd(300));  // the buttons fade in
  // The third item is hidden by its condition and the cancel item is not offered.
  ASSERT_EQ(Choices.ShownChoiceCount, 2);
  const ChoiceRect first = Choices.ChoiceRects[0];
  const ChoiceRect second = Choices.ChoiceRects[1];
  EXPECT_EQ(first.right - first.left, 800);
  EXPECT_EQ(first.left, (kW - 800) / 2);
  EXPECT_EQ(second.top - first.top, 48 + 8);
  // Hovering the second button lights its frame; the first keeps the normal rim.
  platform::kit_testing::InjectMouseMove(second.left + 30, second.top + 20);
  ASSERT_TRUE(RunFrames(2));  // taken in by the first frame, polled in the second
  EXPECT_EQ(Choices.HoveredChoice, 2);
  const Frame hovered = Screen();
  EXPECT_EQ(Pixel(hovered, first.left, first.top), 0xFFC8C8C8u);
  EXPECT_EQ(Pixel(hovered, second.left, second.top), 0xFFFFFFFFu);

  ClickChoice(2);
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  // Each answer is told on a page of its own.
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(script::GetVariable(10), 2);
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(script::GetVariable(14), 2);  // preselected: no buttons were shown
  Click();
  // The question before a click map waits for a click, unlike the one before a SELECT.
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  Click();
  ASSERT_TRUE(RunUntilMode(core::kModeClickMap, 300));
  ASSERT_TRUE(RunUntilEffectsEnd(300));
  ASSERT_EQ(Choices.ShownChoiceCount, 3);
  const Bgra map = Load("MAP_DOORS");
  const Bgra lit = Load("MAP_DOORS_H");
  platform::kit_testing::InjectMouseMove(1000, 300);
  ASSERT_TRUE(RunFrames(2));  // taken in by the first frame, polled in the second
  EXPECT_EQ(Choices.HoveredChoice, 3);
  const Frame door = Screen();
  EXPECT_EQ(Pixel(door, 1000, 300), lit.At(1000, 300) | 0xFF000000u);
  EXPECT_EQ(Pixel(door, 460, 300), map.At(460, 300) | 0xFF000000u);

  ClickChoice(3);
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(script::GetVariable(11), 3);
  // The map stays as the background.
  EXPECT_EQ(Pixel(Screen(), 50, 50), map.At(50, 50) | 0xFF000000u);

  // Round two: a right click takes the cancel item.
  Click();
  ASSERT_TRUE(RunUntilMode(core::kModeChoices, 300));
  ASSERT_TRUE(RunUntilEffectsEnd(300));
  EXPECT_EQ(script::GetVariable(10), 0);
  namespace kt = platform::kit_testing;
  kt::InjectMouseButton(1, true);
  ASSERT_TRUE(RunFrames(2));
  kt::InjectMouseButton(1, false);
  ASSERT_TRUE(RunFrames(1));
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(script::GetVariable(10), 9);
}

}  // namespace
}  // namespace scene
