// The map select and the title hooks: the area layout and visit marks, C opening after five
// visits to A and B, the pick with its blinking mark and fade, closing without a pick, and the
// picture-name filter's variants.
#include "screens/map_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/scene_fixture.h"
#include "scene/screen_hooks.h"
#include "screens/title_hooks.h"
#include "script/compiled_format.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace screens {
namespace {

using scene::testing::KitBlend;
using scene::testing::ScreenPixel;
using scene::testing::Solid;

// Each picture gets its own solid colour so that one pixel tells which was drawn; B1 shares A1's
// colour, and B2 and C2 share A2's.
constexpr uint32_t kBase = 0xFF101010, kA1 = 0xFF200000, kC1 = 0xFF003000, kC3 = 0xFF404040;
constexpr uint32_t kA2 = 0xFFFF0000, kD1 = 0xFF00FF00, kD2 = 0xFF0000FF, kE1 = 0xFFFFFF00, kE2 = 0xFF00FFFF;

// A colour blended opaque into a soft image: every byte becomes 255 * c / 256.
uint32_t Blended(uint32_t argb) {
  // The alpha byte starts opaque, then each of the three colour bytes is scaled: 0xFF becomes
  // 65025 >> 8 = 0xFE, and 0x10 becomes 4080 >> 8 = 0x0F.
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) out |= ((((argb >> shift) & 0xFF) * 255) >> 8) << shift;
  return out;
}

// Reads and writes the V bank through the generic variable codes, the same place the map select
// reads its visit counts from.
int32_t V(int n) { return script::GetVariable(script::kCodeV + n); }
void SetV(int n, int32_t v) { script::SetVariable(script::kCodeV + n, v); }

// Each row puts a point on an area's edge or one past it: 635 is still in A but 636 is not, and
// (428, 388) is in C only while c_open is set. Area 0 means no area.
TEST(MapSelectLayout, AreasAreHalfOpenAndCOnlyWhileOpen) {
  struct Case {
    int32_t x, y;
    bool c_open;
    int area;
  } cases[] = {
      {212, 100, false, 1}, {635, 331, false, 1}, {636, 200, false, 0}, {211, 200, false, 0},
      {644, 100, false, 2}, {1067, 331, false, 2}, {700, 332, false, 0},
      {428, 388, false, 0}, {428, 388, true, 3}, {851, 619, true, 3}, {852, 619, true, 0},
  };
  // The streamed coordinates name the row that failed.
  for (const Case& c : cases) EXPECT_EQ(MapAreaAt(c.x, c.y, c.c_open), c.area) << c.x << "," << c.y;
}

TEST(MapSelectLayout, TenMarksAtMostWithTheFifthAndNinthLargerOnAAndB) {
  // A's count of 12 is capped at ten marks; B's 4 and C's 9 stay as they are.
  const std::vector<MapMark> marks = MapSelectMarks({12, 4, 9});
  ASSERT_EQ(marks.size(), 10u + 4u + 9u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(marks[i].picture, i == 4 || i == 8 ? kMapMarkFifth : kMapMark) << i;
    EXPECT_EQ(marks[i].x, 267 + 32 * i);
    EXPECT_EQ(marks[i].y, 343);
  }
  EXPECT_EQ(marks[10].x, 700);
  for (size_t i = 14; i < marks.size(); ++i) EXPECT_EQ(marks[i].picture, kMapMark);  // C has no large marks
  // C's fifth mark sits four steps of 32 from its first, at 483.
  EXPECT_EQ(marks[14 + 4].x, 483 + 128);
  // Negative counts, even -32768, give no marks.
  EXPECT_TRUE(MapSelectMarks({-5, -32768, 0}).empty());
  // In A, index 4 is the fifth mark, so its blinking picture is the large one; in C, index 4
  // blinks with the plain picture.
  EXPECT_EQ(MapMarkAt(1, 4, true).picture, kMapMarkFifthBlink);
  EXPECT_EQ(MapMarkAt(3, 4, true).picture, kMapMarkBlink);
}

// Sets a 1280 × 720 display, fresh variable banks, and a solid picture for the base, each panel
// and each mark.
class MapSelectTest : public scene::testing::PictureArchiveTest {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    platform::SetDisplayMode(1280, 720, 32, 60);
    core::g.Config.ScreenWidth = 1280;
    core::g.Config.ScreenHeight = 720;
    script::Script.Vars = script::VariableBanks{};
    OpenPictures({Solid("SYS_CS_BASE", 1280, 720, kBase), Solid("SYS_CS_A1", 424, 232, kA1),
                  Solid("SYS_CS_B1", 424, 232, kA1), Solid("SYS_CS_C1", 424, 232, kC1),
                  Solid("SYS_CS_C3", 424, 232, kC3), Solid("SYS_CS_A2", 424, 232, kA2),
                  Solid("SYS_CS_B2", 424, 232, kA2), Solid("SYS_CS_C2", 424, 232, kA2),
                  Solid("SYS_CS_D1", 20, 20, kD1), Solid("SYS_CS_D2", 20, 20, kD2),
                  Solid("SYS_CS_E1", 20, 20, kE1), Solid("SYS_CS_E2", 20, 20, kE2)});
  }
  void TearDown() override {
    // Closes a select that a test left open, so the next test does not start in the title mode.
    if (core::g.GameMode == core::kModeTitleScreen) EndMapSelect();
    PictureArchiveTest::TearDown();
  }
  // The hover field changes only in HoverMapSelect, so the mouse is moved and the hover is then
  // updated.
  static void MoveTo(int32_t x, int32_t y) {
    core::g.MouseX = x;
    core::g.MouseY = y;
    HoverMapSelect();
  }
  // The target is cleared first so that each pixel read shows only this frame.
  static void Draw() {
    platform::ClearDrawTarget();
    DrawMapSelect();
  }
};

TEST_F(MapSelectTest, AreaCOpensOnlyAfterFiveVisitsToAAndB) {
  // C opens only when both visit counts reach five: here it is 5 and 4, so V200 reads 0 and (500,
  // 500) hovers nothing.
  SetV(201, 5);
  SetV(202, 4);
  ShowMapSelect("");
  EXPECT_EQ(core::g.GameMode, core::kModeTitleScreen);
  EXPECT_EQ(V(200), 0);
  Draw();
  // The point (500, 500) lies in C's panel, which is drawn in its closed picture.
  EXPECT_EQ(ScreenPixel(500, 500), Blended(kC3));  // the closed panel
  MoveTo(500, 500);
  EXPECT_EQ(MapSelect.MapSelectHover, 0);
  MoveTo(300, 200);
  PickMapArea(1);
  MoveTo(700, 200);  // the hover stays on the pick during the fade
  EXPECT_EQ(MapSelect.MapSelectHover, 1);
  EndMapSelect();
  SetV(202, 5);
  ShowMapSelect("");
  EXPECT_EQ(V(200), 1);
  MoveTo(500, 500);
  EXPECT_EQ(MapSelect.MapSelectHover, 3);
}

TEST_F(MapSelectTest, PickBlinksTheNextMarkFadesOutAndCountsTheVisit) {
  SetV(201, 4);
  ShowMapSelect("");
  Draw();
  // V201 = 4 draws four marks, 32 pixels apart.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ScreenPixel(267 + 32 * i + 5, 348), Blended(kE1)) << i;
  EXPECT_EQ(ScreenPixel(267 + 128 + 5, 348), kBase);  // no 5th mark yet
  PickMapArea(1);
  EXPECT_EQ(MapSelect.MapSelectHover, 0);  // no area under the mouse: nothing picked
  MoveTo(300, 200);
  Draw();
  EXPECT_EQ(ScreenPixel(300, 120), kA2);  // the hovered panel
  PickMapArea(1);
  // V204 holds the picked area.
  EXPECT_EQ(V(204), 1);
  std::vector<int32_t> fades;
  bool blinked = false;
  int frames = 0;
  // The loop stops after 100 frames, so a fade that never ends fails the test instead of hanging
  // it.
  while (core::g.GameMode == core::kModeTitleScreen && frames < 100) {
    Draw();
    ++frames;
    if (core::g.GameMode != core::kModeTitleScreen) break;
    const int32_t fade = MapSelect.MapSelectFade;
    const uint32_t alpha = static_cast<uint32_t>(MapSelectAlpha(fade));
    const uint32_t mark = ScreenPixel(267 + 128 + 5, 348);
    // Bit 32 of the fade counter gives the blink. While it is set, the next mark is drawn over the
    // faded base at the same alpha; otherwise only the faded base is drawn.
    if ((fade & 32) != 0) {
      blinked = true;
      EXPECT_EQ(mark, KitBlend(kD2, KitBlend(kBase, 0, alpha), alpha)) << fade;
    } else {
      EXPECT_EQ(mark, KitBlend(kBase, 0, alpha)) << fade;
    }
  }
  EXPECT_TRUE(blinked);
  // After 48 frames the select hands back to the script. The visit is counted (4 becomes 5) and
  // the base graph is released.
  EXPECT_EQ(frames, 48);
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  EXPECT_EQ(V(201), 5);
  EXPECT_EQ(MapSelect.baseGraph, -1);
}

TEST_F(MapSelectTest, ClosingWithoutAPickCountsNoVisit) {
  SetV(202, 12);
  ShowMapSelect("");
  MoveTo(700, 200);
  EndMapSelect();
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  // The visit count and V204 stay as they were.
  EXPECT_EQ(V(202), 12);
  EXPECT_EQ(V(204), 0);
}

TEST_F(MapSelectTest, SnapshotHoldsTheBasePicture) {
  SetV(201, 12);
  ShowMapSelect("");
  const int image = platform::NewXrgbSoftImage(1280, 720);
  MapSelectSnapshot(image);
  // This is row 348 at the ninth mark's column, with 4 bytes a pixel. The green byte goes 0xFF to
  // 0xFE to 0xFD, one scaling for the blend and one for the snapshot.
  const uint8_t* p = platform::GetSoftImagePixels(image) + (348 * platform::GetSoftImagePitch(image)) + (267 + 32 * 8 + 5) * 4;
  EXPECT_EQ(p[1], 0xFD);  // the 9th mark, the larger one (green): blended into the base, then the snapshot
  EXPECT_EQ(p[2], 0x00);
  platform::FreeSoftImage(image);
}

TEST(TitleHooks, VariantNamesLoseTheirMarkWhileV900IsSet) {
  std::vector<std::string> seen;
  static std::vector<std::string>* record = nullptr;
  record = &seen;
  // A captureless lambda cannot hold the vector, so it reaches it through the static pointer.
  scene::Screens.MarkCgSeen = [](std::string_view name) { record->emplace_back(name); };
  script::Script.Vars = script::VariableBanks{};
  struct Case {
    int32_t v900, s1;
    const char* name;
    const char* shown;
    bool marked;
  } cases[] = {
      {1, 0, "ev01_", "EV01", true}, {1, 2, "ev01_", "EV01_", false}, {0, 0, "ev01_", "EV01_", false},
      {1, 0, "ev01", "EV01", false}, {1, 0, "", "", false},           {1, 0, "_", "", true},
  };
  for (const Case& c : cases) {
    seen.clear();
    SetV(900, c.v900);
    script::SetS(script::kSPlayState, c.s1);
    EXPECT_EQ(FilterCgName(c.name, 1), c.shown) << c.name;
    EXPECT_EQ(seen.size(), c.marked ? 1u : 0u) << c.name;
    if (c.marked) {
      EXPECT_EQ(seen[0], platform::UpperCase(c.name));
    }
  }
  // The hook is put back so that no later caller writes through the pointer to this test's
  // finished vector.
  scene::Screens.MarkCgSeen = script::NotBuiltYet;
  script::SetS(script::kSPlayState, script::kPlayTitle);
}

}  // namespace
}  // namespace screens
