// The chapter menu of the test game: the player picks a group and then a chapter with clicks,
// and the chapter's script starts; cancelling a group comes back to the first question.
#include "program/testgame_fixture.h"
#include "script/script_state.h"

namespace {

using namespace testgame;

class MenuChapter : public TestGame {
 protected:
  // Waits for the buttons and for the transition that shows them.
  static void WaitForButtons(int count) {
    ASSERT_TRUE(RunUntilMode(core::kModeChoices, 300));
    ASSERT_TRUE(RunUntilEffectsEnd(300));
    ASSERT_EQ(scene::Choices.ShownChoiceCount, count);
  }
};

TEST_F(MenuChapter, AGroupAndAChapterPickedByClicksStartThatChapter) {
  StartChapter("MENU");
  WaitForButtons(6);
  ClickChoice(3);  // sound and movies, and the way back
  WaitForButtons(3);
  namespace kt = platform::kit_testing;
  kt::InjectMouseButton(1, true);  // a right click cancels back to the groups
  ASSERT_TRUE(RunFrames(2));
  kt::InjectMouseButton(1, false);
  WaitForButtons(6);
  ClickChoice(2);  // the stage
  WaitForButtons(5);
  ClickChoice(4);  // choices and the click map
  ASSERT_TRUE(RunFrames(2));
  EXPECT_EQ(script::Script.Slots[0].name, "CHOICES");
}

}  // namespace
