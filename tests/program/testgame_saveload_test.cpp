// The save/load chapter end to end: the screen, opened as the window menu does, saves the first
// page into a slot with clicks (the panel gets its thumbnail; no notice, which is the quick
// save's), the chapter then changes its scene and variable, and a load through the screen and
// its confirmation panel brings the page, the scene and the variable back. The screen's copy and
// move buttons copy a saved slot to an empty one and move it onward.
#include "platform/kit.h"
#include "program/testgame_fixture.h"
#include "scene/scene_state.h"
#include "screens/save_files.h"
#include "screens/saveload_screen.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace {

using namespace testgame;

// Panel 0 at (100, 90), 480 × 100; the confirmation panel's yes button at (492, 392), 96 × 32.
constexpr int kPanel0X = 200, kPanel0Y = 140;
// Panel i stands at (100 + 600 (i mod 2), 100 + 110 (i / 2)); the copy and move buttons.
constexpr int kPanel1X = 800, kPanel3X = 800, kPanel3Y = 250;
constexpr int kCopyX = 830, kMoveX = 950, kButtonY = 675;
constexpr int kYesX = 540, kYesY = 408;

class SaveLoadGame : public TestGame {
 protected:
  // As the window menu's items do (the test keeps the window without its menu bar, so that
  // window and game positions are the same).
  static void OpenScreen(int is_save) {
    screens::OpenSaveLoadScreen(is_save);
    ASSERT_TRUE(RunFrames(2));
    ASSERT_EQ(core::g.SystemScreen, core::kScreenSaveLoad);
    ASSERT_TRUE(RunUntilEffectsEnd(120)) << "the opening transition";
  }
};

TEST_F(SaveLoadGame, SaveAndLoadThroughTheScreen) {
  StartChapter("SAVELOAD");
  ASSERT_TRUE(RunUntilClickWait(300));
  ASSERT_EQ(script::Script.Vars.V[10], 5);

  OpenScreen(1);
  const Frame empty = Screen();
  ClickAt(kPanel0X, kPanel0Y);
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone) << "no saved notice";
  ASSERT_TRUE(screens::SlotFileExists(1));
  ASSERT_TRUE(RunFrames(2));
  EXPECT_GT(Differences(empty, Screen()), 128 * 72) << "the panel shows the save and its thumbnail";
  ClickAt(1190, 675);  // close
  ASSERT_EQ(core::g.SystemScreen, core::kScreenNone);

  ASSERT_TRUE(RunUntilClickWait(60));
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  ASSERT_EQ(script::Script.Vars.V[10], 9);
  ASSERT_EQ(scene::Scene.background.BackgroundName, "BG_GRID");

  OpenScreen(0);
  ClickAt(kPanel0X, kPanel0Y);
  ASSERT_EQ(core::g.ConfirmActive, core::kDialogLoad) << "the load asks first";
  ClickAt(kYesX, kYesY);

  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
  EXPECT_EQ(script::Script.Vars.V[10], 5);
  EXPECT_EQ(scene::Scene.background.BackgroundName, "BG_SKY");
  ASSERT_TRUE(RunUntilClickWait(300));
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(script::Script.Vars.V[10], 9) << "the chapter goes on from the loaded page";
}

TEST_F(SaveLoadGame, CopyAndMoveButtonsCopyAndMoveASlot) {
  StartChapter("SAVELOAD");
  ASSERT_TRUE(RunUntilClickWait(300));
  OpenScreen(1);
  ClickAt(kPanel0X, kPanel0Y);  // slot 1 saved
  ASSERT_TRUE(screens::SlotFileExists(1));

  ClickAt(kCopyX, kButtonY);
  EXPECT_EQ(screens::SaveScreen.SaveSubMode, screens::kSubCopySource);
  ClickAt(kPanel0X, kPanel0Y);
  EXPECT_EQ(screens::SaveScreen.SaveSubMode, screens::kSubCopyTarget);
  ClickAt(kPanel1X, kPanel0Y);  // to the empty slot 2
  EXPECT_EQ(screens::SaveScreen.SaveSubMode, screens::kSubNormal);
  EXPECT_TRUE(screens::SlotFileExists(1));
  EXPECT_TRUE(screens::SlotFileExists(2));

  ClickAt(kMoveX, kButtonY);
  EXPECT_EQ(screens::SaveScreen.SaveSubMode, screens::kSubMoveSource);
  ClickAt(kPanel1X, kPanel0Y);
  EXPECT_EQ(screens::SaveScreen.SaveSubMode, screens::kSubMoveTarget);
  ClickAt(kPanel3X, kPanel3Y);  // slot 2 becomes slot 4
  EXPECT_EQ(screens::SaveScreen.SaveSubMode, screens::kSubNormal);
  EXPECT_FALSE(screens::SlotFileExists(2));
  EXPECT_TRUE(screens::SlotFileExists(4));
}

}  // namespace
