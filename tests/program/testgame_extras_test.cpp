// The credits chapter end to end: the first picture fading in beside the rising lines, checked
// against the picture blended here over black, and the roll run to its end, slowly and then in
// the fast mode that a click gives once the game has been completed. Then the character viewer
// over the test game's character set, its selector drawn over the chosen background.
#include "program/testgame_fixture.h"
#include "scene/characters.h"
#include "screens/character_viewer.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace screens {
namespace {

using namespace testgame;

constexpr int kLineFreeWidth = 200;  // the lines stay near the centre, x 640

// Frames until the line after the roll waits for its click, or -1.
int FramesUntilTheRollEnds(int limit) {
  for (int frame = 1; frame <= limit; ++frame) {
    if (!program::RunFrameLoopOnce()) return -1;
    if (core::g.GameMode == core::kModeScript && core::g.InputWait != core::kWaitNone) return frame;
  }
  return -1;
}

TEST_F(TestGame, CreditsRollFadesItsPictureInAndEndsInPlay) {
  StartChapter("CREDITS");
  // The first frame starts the roll; each of the next 100 fades the picture in by one step.
  ASSERT_TRUE(RunFrames(101));
  ASSERT_EQ(core::g.GameMode, core::kModeCredits);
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
  EXPECT_EQ(script::GetS(script::kSMusicOnce), 0);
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

// A page as the gallery reads it: two backgrounds, the character "#CV" with bodies A and B and
// faces 1 and 2; arrows at x 900 and 1080, items at 940, rows from y 400 every 30 pixels.
CharViewPage ViewerPage() {
  CharViewPage page;
  page.backgrounds = {{"DAWN", "CR_DAWN"}, {"DUSK", "CR_DUSK"}};
  page.characters = {{{"CV", "#CV"}, {{"A", "A"}, {"B", "B"}}, {{"1", "1"}, {"2", "2"}}}};
  page.leftX = 900;
  page.itemX = 940;
  page.rightX = 1080;
  page.arrowWidth = 20;
  page.selY = 400;
  page.pitch = 30;
  return page;
}

TEST_F(TestGame, CharacterViewerComposesFromTheSetAndDrawsItsSelector) {
  OpenCharacterViewer(ViewerPage());
  EXPECT_EQ(scene::CharacterSlotName(0), "#CVA1");
  ClickCharacterViewerArrow(113);
  ClickCharacterViewerArrow(114);  // face left from 1 wraps to 2
  EXPECT_EQ(scene::CharacterSlotName(0), "#CVB2");
  ClickCharacterViewerArrow(116);  // background left from the first wraps to the last
  EXPECT_EQ(HitTestCharacterViewerArrows(905, 435), 112);

  platform::ClearDrawTarget();
  DrawCharacterViewer(112, false, platform::KitPoint{1100, 660}, platform::KitPoint{1150, 660});
  Frame expected(static_cast<size_t>(kW) * kH, 0xFF000000u);
  DrawOver(expected, Load("CR_DUSK"), 0, 0);
  for (int row = 0; row < 4; ++row) {
    DrawOver(expected, Load("charview_item"), 940, 400 + 30 * row);
    DrawOver(expected, Load(row == 1 ? "charview_left_on" : "charview_left"), 900, 400 + 30 * row);
    DrawOver(expected, Load("charview_right"), 1080, 400 + 30 * row);
  }
  DrawOver(expected, Load("charview_hide"), 1100, 660);
  DrawOver(expected, Load("charview_back"), 1150, 660);
  // Away from the items' labels (text) and from the character in the middle.
  const Frame shown = Screen();
  int wrong = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 900; x < kW; ++x) {
      if (x >= 940 && x < 1060) continue;
      const size_t i = static_cast<size_t>(y) * kW + x;
      wrong += shown[i] != expected[i];
    }
  EXPECT_EQ(wrong, 0);
  CloseCharacterViewer();
  EXPECT_FALSE(scene::CharactersShown());
}

}  // namespace
}  // namespace screens
