// The graphics restore end to end: a screen-mode switch on a typed page shows the same page,
// and a snapshot, a mode switch or a load show the scene again as it stood.
#include "program/testgame_fixture.h"
#include "scene/characters.h"
#include "scene/engine_vars.h"
#include "scene/objects.h"
#include "scene/snapshot.h"
#include "scene/text_images.h"
#include "screens/save_files.h"
#include "screens/screen_modes.h"
#include "script/engine_variables.h"

namespace {

using namespace testgame;

// The screen above the message window, where the characters stand.
Frame AboveWindow() {
  const Frame screen = Screen();
  return Frame(screen.begin(),
               screen.begin() +
                   static_cast<ptrdiff_t>(std::clamp(scene::SVar(script::kSWindowY), 0, kH)) * kW);
}


// The pixels of the message window's text area on the screen.
Frame TextArea() {
  const int left = scene::SVar(script::kSWindowX) + scene::SVar(script::kSTextX);
  const int top = scene::SVar(script::kSWindowY) + scene::SVar(script::kSTextY);
  const Frame screen = Screen();
  Frame area;
  for (int y = std::max(top, 0); y < std::min(top + scene::SVar(script::kSTextHeight), kH); ++y)
    for (int x = std::max(left, 0); x < std::min(left + scene::SVar(script::kSTextWidth), kW); ++x)
      area.push_back(screen[static_cast<size_t>(y) * kW + x]);
  return area;
}

class RestoreTest : public TestGame {
 protected:
  // Both ways of a screen-mode switch: maximised, then the window again.
  static void SwitchModes() {
    ASSERT_EQ(screens::SetScreenMode(core::kMaximised), 0);
    ASSERT_TRUE(RunFrames(1));
    ASSERT_EQ(screens::SetScreenMode(core::kWindowed), 0);
    ASSERT_TRUE(RunFrames(1));
  }
};

TEST_F(RestoreTest, ModeSwitchKeepsTheTypedPage) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  ASSERT_GT(scene::TextPage.GlyphSpriteList.count, 0);
  ASSERT_TRUE(RunFrames(1));
  const Frame typed = TextArea();
  ASSERT_FALSE(typed.empty());
  // The same area without its characters, to be sure they show in it.
  const int count = scene::TextPage.GlyphSpriteList.count;
  scene::TextPage.GlyphSpriteList.count = 0;
  ASSERT_TRUE(RunFrames(1));
  ASSERT_GT(Differences(TextArea(), typed), 0);
  scene::TextPage.GlyphSpriteList.count = count;

  SwitchModes();
  EXPECT_EQ(Differences(TextArea(), typed), 0);
}

TEST_F(RestoreTest, ModeSwitchLeavesCharactersAsTheScriptLeftThem) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  const Frame empty = AboveWindow();
  scene::SetCharacterLayout(-1, {"ST_BOY", "ST_BOY"}, 0);
  scene::AnimateCharacter(1, 0, 0, 0, 0);    // OUT_SPR
  scene::AnimateCharacter(2, 1, 0, 40, -30);  // MOV_SPR
  scene::MoveCharacter(1, 250, -20);           // POS_SPR
  ASSERT_TRUE(RunFrames(1));
  Frame before = AboveWindow();
  ASSERT_GT(Differences(before, empty), 0);
  SwitchModes();
  EXPECT_EQ(Differences(AboveWindow(), before), 0);

  // Fixed mode: one slot at alpha 0, a former layout slot zoomed where it stood.
  scene::SetCharacter(3, "ST_BOY", 600, 0);
  scene::SetCharacterAlpha(3, 0);
  scene::SetCharacterZoom(1, 50);
  ASSERT_TRUE(RunFrames(1));
  before = AboveWindow();
  SwitchModes();
  EXPECT_EQ(Differences(AboveWindow(), before), 0);
}

// An object hidden through its layer variable keeps its name; a save and a load keep it, and
// it is drawn when the layer is shown again. A composite of a layout that CHAR turned into a
// fixed slot stays drawn through a snapshot, a mode switch and a load.
TEST_F(RestoreTest, HiddenObjectsAndFormerLayoutCompositesComeBack) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  const Frame empty = AboveWindow();
  scene::SetObject(0, "OB_STAR", 160, 100);
  scene::SetObject(1, "OB_BOX", 480, 240);
  scene::SetCharacterLayout(-1, {"#BOYA"}, 0);
  scene::SetCharacter(3, "ST_BOY", 1000, 0);
  ASSERT_TRUE(RunFrames(1));
  const Frame before = AboveWindow();
  ASSERT_GT(Differences(before, empty), 0);

  scene::CaptureSceneSnapshot();
  scene::FreeSceneSnapshot();
  ASSERT_TRUE(RunFrames(1));
  EXPECT_EQ(Differences(AboveWindow(), before), 0);
  SwitchModes();
  EXPECT_EQ(Differences(AboveWindow(), before), 0);

  scene::SetSVar(script::kSObjectRecords, 0);
  // a game in play, as the menu would have left it
  scene::SetSVar(script::kSPlayState, script::kPlayGame);
  ASSERT_TRUE(screens::WriteSave(1));
  ASSERT_TRUE(screens::LoadSave(1));
  ASSERT_TRUE(RunUntilEffectsEnd(600));
  scene::SetSVar(script::kSObjectRecords, 2);
  ASSERT_TRUE(RunFrames(1));
  EXPECT_EQ(Differences(AboveWindow(), before), 0);
}

}  // namespace
