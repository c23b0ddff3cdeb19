// The character viewer over a hand-made page and character set: the wrapping searches of the
// arrows, the fallbacks to body 0 and face 0, empty lists, the arrows' areas and drawing.
#include "screens/character_viewer.h"

#include <gtest/gtest.h>

#include "resources/resources_state.h"
#include "scene/characters.h"
#include "scene/scene_fixture.h"
#include "scene/scene_state.h"

namespace screens {
namespace {

using scene::testing::ScreenPixel;
using scene::testing::Solid;

constexpr uint32_t kLeftColour = 0xFF00FF00u, kLeftOnColour = 0xFFFFFF00u, kItemColour = 0xFF0000FFu;

class CharacterViewerTest : public scene::testing::PictureArchiveTest {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    CharViewer = CharacterViewerState{};
    resources::Res.SpriteRuleLines.Clear();
    for (const char* line : {"#AB1F0", "#AB1F1", "#AB2F0", "#CB1F0"}) resources::Res.SpriteRuleLines.Add(line);
    OpenPictures({Solid("charview_left", 4, 4, kLeftColour), Solid("charview_left_on", 4, 4, kLeftOnColour),
                  Solid("charview_item", 8, 4, kItemColour), Solid("BG1", 64, 48, 0xFF101010u),
                  Solid("BG2", 64, 48, 0xFF202020u)});
    page_.backgrounds = {{"one", "BG1"}, {"two", "BG2"}};
    page_.characters = {{{"A", "#A"}, {{"b1", "B1"}, {"b2", "B2"}}, {{"f0", "F0"}, {"f1", "F1"}, {"f2", "F2"}, {"f3", "F3"}}},
                        {{"C", "#C"}, {{"b1", "B1"}}, {{"f0", "F0"}}},
                        {{"D", "#D"}, {}, {}}};
    page_.leftX = 0;
    page_.itemX = 10;
    page_.rightX = 20;
    page_.arrowWidth = 4;
    page_.selY = 8;
    page_.pitch = 6;
  }
  void TearDown() override {
    CloseCharacterViewer();
    PictureArchiveTest::TearDown();
  }
  CharViewPage page_;
};

TEST_F(CharacterViewerTest, OpeningShowsTheFirstCharacterAndBackground) {
  OpenCharacterViewer(page_);
  EXPECT_EQ(scene::CharacterSlotName(0), "#AB1F0");
  EXPECT_EQ(scene::Scene.background.BackgroundName, "BG1");
  EXPECT_NE(CharViewer.labelGraphs[0], -1);
}

TEST_F(CharacterViewerTest, ArrowsWrapAndSearchForAnExistingComposition) {
  OpenCharacterViewer(page_);
  ClickCharacterViewerArrow(114);  // face left from 0: F3, F2 are missing, F1 exists
  EXPECT_EQ(CharViewer.view.f, 1);
  EXPECT_EQ(scene::CharacterSlotName(0), "#AB1F1");
  ClickCharacterViewerArrow(113);  // body B2 with F1 is missing, B1 with F1 exists again
  EXPECT_EQ(CharViewer.view.b, 0);
  EXPECT_EQ(CharViewer.view.f, 1);
  ClickCharacterViewerArrow(115);  // F2, F3 missing, F0 exists
  EXPECT_EQ(CharViewer.view.f, 0);
  ClickCharacterViewerArrow(113);
  EXPECT_EQ(scene::CharacterSlotName(0), "#AB2F0");
  ClickCharacterViewerArrow(117);
  ClickCharacterViewerArrow(117);  // the last background wraps to the first
  EXPECT_EQ(CharViewer.view.g, 0);
  EXPECT_EQ(scene::Scene.background.BackgroundName, "BG1");
  ClickCharacterViewerArrow(116);
  EXPECT_EQ(scene::Scene.background.BackgroundName, "BG2");
}

TEST_F(CharacterViewerTest, ACharacterChangeFallsBackToBodyAndFaceZero) {
  OpenCharacterViewer(page_);
  ClickCharacterViewerArrow(113);  // B2 F0
  ClickCharacterViewerArrow(111);  // #C with B2 F0 does not exist: #CB1F0
  EXPECT_EQ(CharViewer.view.c, 1);
  EXPECT_EQ(CharViewer.view.b, 0);
  EXPECT_EQ(scene::CharacterSlotName(0), "#CB1F0");
  ClickCharacterViewerArrow(113);  // one body: stays body 0
  EXPECT_EQ(CharViewer.view.b, 0);
  ClickCharacterViewerArrow(111);  // #D has no bodies or faces, and no composition
  EXPECT_EQ(CharViewer.view.c, 2);
  EXPECT_EQ(scene::CharacterSlotName(0), "#CB1F0");
  for (int code = 110; code <= 117; ++code) ClickCharacterViewerArrow(code);
  EXPECT_EQ(CharViewer.view.b, 0);
  EXPECT_EQ(CharViewer.view.f, 0);
  ClickCharacterViewerArrow(110);  // #D wraps back from the first to the last
  ClickCharacterViewerArrow(111);
  ClickCharacterViewerArrow(110);
  EXPECT_GE(CharViewer.view.c, 0);
}

TEST_F(CharacterViewerTest, EmptyListsNeverReachAnIndexBelowZero) {
  OpenCharacterViewer(CharViewPage{});
  for (int code = 110; code <= 117; ++code) ClickCharacterViewerArrow(code);
  EXPECT_EQ(CharViewer.view.c, 0);
  EXPECT_EQ(CharViewer.view.b, 0);
  EXPECT_EQ(CharViewer.view.f, 0);
  EXPECT_EQ(CharViewer.view.g, 0);
}

TEST_F(CharacterViewerTest, ArrowAreasAndTheirDrawing) {
  OpenCharacterViewer(page_);
  struct Case {
    int x, y, code;
  };
  for (const Case& c : {Case{0, 8, 110}, Case{3, 13, 110}, Case{4, 8, 0}, Case{20, 14, 113},
                        Case{23, 31, 117}, Case{0, 32, 0}, Case{0, 7, 0}}) {
    EXPECT_EQ(HitTestCharacterViewerArrows(c.x, c.y), c.code) << c.x << "," << c.y;
  }
  platform::ClearDrawTarget();
  DrawCharacterViewer(114, false, platform::KitPoint{40, 0}, platform::KitPoint{50, 0});
  EXPECT_EQ(ScreenPixel(1, 9), kLeftColour);     // character row
  EXPECT_EQ(ScreenPixel(1, 9 + 12), kLeftOnColour);  // face row, hovered
  EXPECT_EQ(ScreenPixel(11, 9), kItemColour);
  EXPECT_EQ(ScreenPixel(1, 9 + 6), kLeftColour);  // two bodies: arrows shown
  ClickCharacterViewerArrow(111);                 // #C: one body, one face
  platform::ClearDrawTarget();
  DrawCharacterViewer(0, false, platform::KitPoint{40, 0}, platform::KitPoint{50, 0});
  EXPECT_NE(ScreenPixel(1, 9 + 6), kLeftColour);
  EXPECT_NE(ScreenPixel(1, 9 + 12), kLeftColour);
  platform::ClearDrawTarget();
  DrawCharacterViewer(0, true, platform::KitPoint{40, 0}, platform::KitPoint{50, 0});
  EXPECT_NE(ScreenPixel(1, 9), kLeftColour);
}

}  // namespace
}  // namespace screens
