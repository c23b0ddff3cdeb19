// Back to the title in the played test game: the window menu's item and the panel's yes leave
// the page, the choice or the screen in play for the title script, whose chapter menu takes
// clicks again and shows nothing more of the story.
#include "program/testgame_fixture.h"
#include "scene/text_images.h"
#include "screens/dialog_state.h"
#include "screens/window_menu.h"
#include "script/engine_variables.h"
#include "script/script_state.h"

namespace {

using namespace testgame;

class TitleReturn : public TestGame {
 protected:
  static void WaitForButtons(int count) {
    ASSERT_TRUE(RunUntilMode(core::kModeChoices, 600));
    ASSERT_TRUE(RunUntilEffectsEnd(300));
    ASSERT_EQ(scene::Choices.ShownChoiceCount, count);
  }
  // The window menu's back-to-title item, then yes on the panel.
  static void BackToTitle() {
    platform::kit_testing::SelectMenuItem(screens::kMenuBackToTitle);
    ASSERT_TRUE(RunFrames(2));
    ASSERT_EQ(core::g.ConfirmActive, core::kDialogTitle);
    const screens::DialogState& d = screens::Dialog;
    // Window pixels: the menu bar lies above the game screen.
    ClickAt(d.YesX + d.ButtonWidth / 2, platform::MenuBarHeight() + d.YesY + d.ButtonHeight / 2);
    ASSERT_EQ(core::g.ConfirmActive, core::kDialogNone);
    EXPECT_EQ(script::GetS(script::kSPlayState), script::kPlayTitle);
  }
  // The title's chapter menu shows its six buttons, and a click on one goes on.
  static void ExpectTheTitleInPlay() {
    WaitForButtons(6);
    EXPECT_EQ(script::Script.Slots[0].name, "MENU");
    ClickChoice(1);  // the story and the pictures
    WaitForButtons(3);  // its two chapters and back
  }
};

TEST_F(TitleReturn, FromAPageOfTheStory) {
  screens::BuildWindowMenu(1);  // as the program builds it before the start
  ASSERT_TRUE(RunUntilClickWait(600));
  ASSERT_EQ(script::Script.Slots[0].name, "_START");
  BackToTitle();
  ExpectTheTitleInPlay();
}

// The dictionary opens in the middle of the chapter's script, with the chapter's next line
// already handed over behind it: the return to the title drops that line, and the chapter
// menu's question stands alone on its page. Under the dictionary the items that would open the
// save, load and settings screens are grey (they do nothing there); the way back stays.
TEST_F(TitleReturn, FromTheDictionaryNothingMoreOfTheStoryIsShown) {
  screens::BuildWindowMenu(1);
  // A game in play, its menu as the chapter menu's save restriction leaves it.
  script::SetS(script::kSPlayState, script::kPlayGame);
  screens::UpdateWindowMenuItems(0);
  StartChapter("MAPDICT");
  ASSERT_TRUE(RunUntilMode(core::kModeTitleScreen, 60));
  ASSERT_TRUE(RunUntilEffectsEnd(300));
  platform::kit_testing::InjectMouseMove(300, 200);  // over the map's first area
  ASSERT_TRUE(RunFrames(2));
  ClickAt(300, 200);
  ASSERT_TRUE(RunUntilMode(core::kModeScript, 120));
  for (int page = 0; page < 2; ++page) {  // the area picked, then the way to the dictionary
    ASSERT_TRUE(RunUntilClickWait(600));
    Click();
  }
  ASSERT_TRUE(RunFrames(2));
  ASSERT_EQ(core::g.SystemScreen, core::kScreenDictionary);
  for (const char* item : {screens::kMenuSave, screens::kMenuLoad, screens::kMenuConfig})
    EXPECT_FALSE(MenuItemUsable(item)) << item;
  BackToTitle();
  WaitForButtons(6);
  // どの章を見ますか。
  const std::vector<std::string> question = {"\x82\xc7\x82\xcc\x8f\xcd\x82\xf0\x8c\xa9\x82\xdc\x82\xb7\x82\xa9\x81\x42"};
  EXPECT_EQ(scene::TextPage.PageLines.items, question);
}

TEST_F(TitleReturn, FromChoicesOnScreen) {
  screens::BuildWindowMenu(1);
  StartChapter("CHOICES");
  ASSERT_TRUE(RunUntilMode(core::kModeChoices, 1200));
  BackToTitle();
  ExpectTheTitleInPlay();
}

// A story that stopped (a RETURN with nothing to return to, a script run off its end) is no
// dead end: going back to the title runs the title script again.
TEST_F(TitleReturn, FromAStoryThatStopped) {
  screens::BuildWindowMenu(1);
  ASSERT_TRUE(RunUntilClickWait(600));
  core::g.GameMode = core::kModeStopped;  // as the interpreter leaves it when a script stops
  BackToTitle();
  ExpectTheTitleInPlay();
}

}  // namespace
