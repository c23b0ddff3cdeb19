// Choices and click maps: the button stack for 1 to 20 items and its layout defaults, hover,
// pick and cancel, composed buttons; the "_MAP" section reader (hidden items, markers, twenty
// areas at most, a second picture line), highlight fades, and the end of a map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/choices.h"
#include "scene/click_map.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/scene_fixture.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "writers/script_builder.h"

namespace scene {
namespace {

using platform::AnsiString;
using testing::KitBlend;
using testing::ScreenPixel;

constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kYellow = 0xFFFFFF00;

// An offered block at depth 1 whose items go to 100, 200, 300, ...
void OfferItems(int count) {
  script::ResetScriptState();
  script::Script.BlockDepth = 1;
  script::Script.ChoiceCounts[1] = count;
  for (int i = 0; i < script::kMaxChoiceItems; ++i) {
    script::Script.ChoiceTargets[1][static_cast<size_t>(i)] = 100 * (i + 1);
    script::Script.ChoiceVisible[static_cast<size_t>(i)] = i < count ? 1 : 0;
  }
}

int32_t SolidImage(int w, int h, uint32_t argb) {
  const int32_t soft = platform::NewArgbSoftImage(w, h);
  platform::ClearSoftImageToColor(soft, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
  return soft;
}

void MoveMouse(int x, int y) {
  core::g.MouseX = x;
  core::g.MouseY = y;
  HoverChoices();
}

class ChoicesTest : public testing::PictureArchiveTest {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    ResetMessageWindow();
    ResetMessageText();
    ResetChoices();
    OfferItems(3);
  }
  void TearDown() override {
    ResetChoices();
    ResetMessageWindow();
    PictureArchiveTest::TearDown();
  }
  void SetFrame(int w, int h) { Window.ChoiceFrameImage = SolidImage(w, h, kGrey); }
  static void SetLayout(int centre_y, int x, int gap) {
    core::g.Config.Cfg[189] = centre_y;
    core::g.Config.Cfg[190] = x;
    core::g.Config.Cfg[191] = gap;
  }
};

// Each button takes its frame's 40 rows plus the 20-row gap, 60 in all. Three items span 180, so
// the first top is 240 − 90 = 150 and the right edge is 150 + 500 = 650.
TEST_F(ChoicesTest, ButtonsAreStackedAroundTheCentreForOneToTwentyItems) {
  SetFrame(500, 40);
  SetLayout(240, 150, 20);
  ShowChoices();
  EXPECT_EQ(core::g.GameMode, core::kModeChoices);
  ASSERT_EQ(Choices.ShownChoiceCount, 3);
  for (int i = 0; i < 3; ++i) {
    const ChoiceRect& r = Choices.ChoiceRects[static_cast<size_t>(i)];
    EXPECT_EQ(r.top, 150 + 60 * i);
    EXPECT_EQ(r.bottom, r.top + 40);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.right, 650);
  }
  // The span is counted as n × 60 with the last gap included. For n = 20 the first top is 240 −
  // 600 = −360, so the stack may start above the screen. EndChoices closes each stack before the
  // next offer.
  for (int n = 1; n <= 20; ++n) {
    EndChoices();
    OfferItems(n);
    ShowChoices();
    ASSERT_EQ(Choices.ShownChoiceCount, n);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(Choices.ChoiceRects[static_cast<size_t>(i)].top, 240 - (60 * n) / 2 + 60 * i) << n << " " << i;
      EXPECT_NE(Choices.buttons[static_cast<size_t>(i)].graph, -1);
    }
  }
}

TEST_F(ChoicesTest, LayoutDefaultsAreComputedOnceAndKept) {
  SetFrame(40, 10);
  SetLayout(0, 0, 0);
  // With the window shown, the centre defaults to half the window's top, 30 / 2 = 15. The left
  // edge centres the 40-wide frame, and the gap becomes 20.
  core::g.Config.Cfg[core::kCfgWindowY] = 30;
  script::SetS(script::kSWindowShown, 1);
  ShowChoices();
  EXPECT_EQ(core::g.Config.Cfg[189], 15);  // half the window's top
  EXPECT_EQ(core::g.Config.Cfg[190], (testing::kScreenW - 40) / 2);
  EXPECT_EQ(core::g.Config.Cfg[191], 20);
  EndChoices();
  script::SetS(script::kSWindowShown, 0);
  // The 15 written on the first show is no longer zero, so hiding the window leaves it as it is.
  ShowChoices();
  EXPECT_EQ(core::g.Config.Cfg[189], 15);
  // Only zero slots are filled in. The centre is worked out again, now from the screen height,
  // while the nonzero left edge 7 is used as given.
  SetLayout(0, 7, 3);
  ShowChoices();
  EXPECT_EQ(core::g.Config.Cfg[189], testing::kScreenH / 2);  // the window hidden
  EXPECT_EQ(Choices.ChoiceRects[0].left, 7);
}

TEST_F(ChoicesTest, HoverPicksAndTheCancelTarget) {
  SetFrame(20, 8);
  // The frame is 20 × 8 and the pitch is 12, so three items span 36 and the first top is 24 − 18 =
  // 6. HoveredChoice counts items from 1, and 0 means none.
  SetLayout(24, 10, 4);  // tops 6, 18, 30
  script::Script.CancelTarget = 77;
  ShowChoices();
  MoveMouse(10, 18);
  EXPECT_EQ(Choices.HoveredChoice, 2);
  // The second button covers y 18 to 25 and x 10 to 29. Its bottom row 26 and its right column 30
  // fall outside.
  MoveMouse(29, 25);
  EXPECT_EQ(Choices.HoveredChoice, 2);
  MoveMouse(30, 25);  // right edges are outside
  EXPECT_EQ(Choices.HoveredChoice, 0);
  MoveMouse(10, 26);  // the gap
  EXPECT_EQ(Choices.HoveredChoice, 0);
  PickChoice(1);  // nothing hovered: nothing happens
  EXPECT_EQ(core::g.GameMode, core::kModeChoices);

  // (15, 31) lies in the third button, whose target is 300. The checks after it show that a pick
  // clears the count, the hover, the cancel target, the buttons and the frame graph.
  MoveMouse(15, 31);
  PickChoice(1);
  EXPECT_EQ(script::Script.Slots[0].pc, 300);
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  EXPECT_EQ(Choices.ShownChoiceCount, 0);
  EXPECT_EQ(Choices.HoveredChoice, 0);
  EXPECT_EQ(script::Script.CancelTarget, 0);
  EXPECT_EQ(Choices.buttons[0].graph, -1);
  EXPECT_EQ(Choices.ChoiceFrameGraph, -1);

  // A right click takes the cancel item; without one it is left to the right-click menu.
  script::Script.CancelTarget = 77;
  ShowChoices();
  // Even with the mouse on the first item, button 2 takes the cancel target 77 rather than the
  // hovered item.
  MoveMouse(15, 7);
  PickChoice(2);
  EXPECT_EQ(script::Script.Slots[0].pc, 77);
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  ShowChoices();
  // The pick above cleared the cancel target. Setting pc to 5 makes any jump visible, and a right
  // click now leaves both the mode and pc unchanged.
  script::Script.Slots[0].pc = 5;
  PickChoice(2);
  EXPECT_EQ(core::g.GameMode, core::kModeChoices);
  EXPECT_EQ(script::Script.Slots[0].pc, 5);
}

// SkipHeld survives EndChoices only while the global skip-past-choices flag is set.
TEST_F(ChoicesTest, EndingChoicesStopsSkippingUnlessKeptAndEndsThePage) {
  SetFrame(20, 8);
  core::g.SkipHeld = 1;
  script::SetG(script::kGSkipPastChoices, 1);
  ShowChoices();
  EndChoices();
  EXPECT_EQ(core::g.SkipHeld, 1);
  script::SetG(script::kGSkipPastChoices, 0);
  ShowChoices();
  EndChoices();
  EXPECT_EQ(core::g.SkipHeld, 0);
}

TEST_F(ChoicesTest, ButtonsAreComposedWithTheHoverFrame) {
  SetFrame(20, 8);
  Window.ChoiceFrameHoverImage = SolidImage(20, 8, kYellow);
  SetLayout(24, 10, 4);
  // Two items of 12 rows span 24 around 24, giving tops 12 and 24. Only the hovered second button
  // takes the yellow hover frame.
  OfferItems(2);  // tops 12 and 24
  ShowChoices();
  MoveMouse(12, 26);
  platform::ClearDrawTarget();
  DrawChoices();
  EXPECT_EQ(ScreenPixel(12, 14), kGrey);
  EXPECT_EQ(ScreenPixel(12, 26), kYellow);
  // Row 21 falls in the 4-row gap between bottom 20 and top 24. The draw target was cleared to
  // opaque black, so nothing was drawn there.
  EXPECT_EQ(ScreenPixel(12, 21), 0xFF000000u);  // the gap
  EXPECT_EQ(ScreenPixel(30, 14), 0xFF000000u);
}

// ---- Click maps ---------------------------------------------------------------------------

std::vector<std::string> MapLines(std::vector<std::string> section, std::string first = "#RULE_MAP_OLD") {
  // The rule line goes first because, as the test below shows, areas are read only under
  // "#RULE_MAP_OLD".
  section.insert(section.begin(), std::move(first));
  return section;
}

platform::StringList List(const std::vector<std::string>& lines) {
  platform::StringList l;
  for (const std::string& s : lines) l.Add(s);
  return l;
}

std::array<int32_t, kChoiceSlots> AllVisible() {
  std::array<int32_t, kChoiceSlots> v{};
  v.fill(1);
  return v;
}

TEST(ClickMapSection, AreasFollowTheShownItemsInOrder) {
  // The section name matches case-blind, so "room" finds ":ROOM". Reading stops at ":NEXT", and
  // fields past the two names on the picture line go unread. Area lines take visibility by their
  // order, so hiding slot 2 drops "X,9,...", and "#" becomes area 2.
  const platform::StringList lines = List(MapLines({":OTHER", "*,9,9,9,9", ":ROOM", "GRA:BASE,HOVER,X,Y",
                                                    "*,1,2,3,4", "0,5,6,7,8:50:60", "X,9,10,11,12", "#,13,14,15,16",
                                                    ":NEXT", "*,0,0,1,1"}));
  std::array<int32_t, kChoiceSlots> visible = AllVisible();
  visible[2] = 0;  // the third item hidden by its condition
  const MapSection s = ReadMapSection(lines, "room", visible, 20);
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.base, "BASE");
  EXPECT_EQ(s.hover, "HOVER");
  ASSERT_EQ(s.areas.size(), 3u);
  EXPECT_EQ(s.areas[0].mode, 1);
  EXPECT_EQ(s.areas[0].rect.left, 1);
  EXPECT_EQ(s.areas[0].rect.bottom, 4);
  EXPECT_EQ(s.areas[0].sourceX, 1);  // defaults: left and top
  EXPECT_EQ(s.areas[0].sourceY, 2);
  EXPECT_EQ(s.areas[1].mode, 0);
  // A ":50:60" tail after the rectangle gives the place in the hover picture that this area shows.
  EXPECT_EQ(s.areas[1].sourceX, 50);
  EXPECT_EQ(s.areas[1].sourceY, 60);
  EXPECT_EQ(s.areas[2].mode, -1);  // other markers keep the mode
  EXPECT_EQ(s.areas[2].rect.left, 13);

  EXPECT_FALSE(ReadMapSection(lines, "MISSING", visible, 20).found);
  // Without "#RULE_MAP_OLD" first the map has its pictures but no areas.
  const MapSection plain = ReadMapSection(List(MapLines({":ROOM", "GRA:B,H", "*,1,2,3,4"}, "#RULE_ETC")),
                                          "ROOM", AllVisible(), 20);
  EXPECT_TRUE(plain.found);
  EXPECT_EQ(plain.base, "B");
  EXPECT_TRUE(plain.areas.empty());
}

TEST(ClickMapSection, StopsAtTwentyAreasAndAtTheOfferedItems) {
  std::vector<std::string> section = {":M", "GRA:A,B"};
  for (int i = 0; i < 30; ++i) section.push_back("*," + std::to_string(i) + ",0,1,1");
  const platform::StringList lines = List(MapLines(section));
  // Of 30 lines with 25 items offered, the reader keeps 20. A count of 2 keeps 2, and a negative
  // count keeps none.
  const MapSection s = ReadMapSection(lines, "M", AllVisible(), 25);
  ASSERT_EQ(s.areas.size(), 20u);
  EXPECT_EQ(s.areas[19].rect.left, 19);
  EXPECT_EQ(ReadMapSection(lines, "M", AllVisible(), 2).areas.size(), 2u);
  EXPECT_TRUE(ReadMapSection(lines, "M", AllVisible(), -4).areas.empty());
  // A second picture line replaces the first.
  const MapSection twice = ReadMapSection(List(MapLines({":M", "GRA:A,B", "GRA:C,D"})), "M", AllVisible(), 20);
  EXPECT_EQ(twice.base, "C");
  EXPECT_EQ(twice.hover, "D");
}

// A 64 x 48 map: blue base; the hover picture green on its left half, red on its right half.
// Area 1 (slow) at (0, 0)-(16, 16) shows the red part from (32, 0); area 2 (fast) at
// (20, 0)-(36, 16) its own place (green); area 3 (slow) at (40, 0)-(56, 16).
class ClickMapTest : public ChoicesTest {
 protected:
  void OpenMap(const std::vector<std::string>& pool) {
    // The hover picture is built as raw bytes in blue, green, red, alpha order. So 0, 0, 0xFF,
    // 0xFF paints the right half opaque red. The map text is compiled into the archive's "_MAP"
    // entry beside the three pictures.
    std::vector<uint8_t> hover = testing::SolidPixels(64, 48, kGreen);
    for (int y = 0; y < 48; ++y)
      for (int x = 32; x < 64; ++x) {
        uint8_t* p = &hover[(static_cast<size_t>(y) * 64 + x) * 4];
        p[0] = 0, p[1] = 0, p[2] = 0xFF, p[3] = 0xFF;
      }
    OpenPictures({testing::Solid("BASE", 64, 48, kBlue), {"HOVER", 64, 48, hover}, testing::Solid("OTHER", 64, 48, kGrey)},
                 {{"_MAP", writers::BuildCompiledFile({0}, {}, pool, {})}});
  }
  void OpenRoom() {
    OpenMap({"#RULE_MAP_OLD", ":ROOM", "GRA:BASE,HOVER", "*,0,0,16,16,32,0", "0,20,0,36,16", "*,40,0,56,16"});
  }
  static void Draw() {
    // Clearing first means each pixel read comes from this one DrawClickMap call.
    platform::ClearDrawTarget();
    DrawClickMap();
  }
};

TEST_F(ClickMapTest, HoveredAreasShowTheHoverPictureAndFade) {
  OpenRoom();
  ShowClickMap("room");
  ASSERT_EQ(core::g.GameMode, core::kModeClickMap);
  ASSERT_EQ(Choices.ShownChoiceCount, 3);
  EXPECT_EQ(Choices.areas[0].mode, 1);
  EXPECT_EQ(Choices.areas[1].mode, 0);
  MoveMouse(5, 5);
  Draw();
  // Area 1 shows the hover picture from (32, 0), the red half. Area 2 and the rest of the map show
  // the blue base.
  EXPECT_EQ(ScreenPixel(5, 5), kRed);
  EXPECT_EQ(ScreenPixel(25, 5), kBlue);
  EXPECT_EQ(ScreenPixel(5, 20), kBlue);

  // The slow area keeps its highlight for 16 frames after the mouse leaves, fading.
  MoveMouse(25, 5);
  for (int frame = 0; frame < 16; ++frame) {
    Draw();
    // The level drops 16 a frame after a full first frame: 255, then 240, 224 and so on down to 16
    // at frame 15, after which the base shows alone.
    const uint32_t blend = frame == 0 ? 255 : 256 - 16 * frame;
    ASSERT_EQ(ScreenPixel(5, 5), KitBlend(kRed, kBlue, blend)) << frame;
    ASSERT_EQ(ScreenPixel(25, 5), kGreen);
  }
  Draw();
  EXPECT_EQ(ScreenPixel(5, 5), kBlue);
  // The fast area drops its highlight after one more frame.
  MoveMouse(60, 40);
  EXPECT_EQ(Choices.HoveredChoice, 0);
  Draw();
  EXPECT_EQ(ScreenPixel(25, 5), kGreen);
  Draw();
  EXPECT_EQ(ScreenPixel(25, 5), kBlue);
}

TEST_F(ClickMapTest, APickLeavesTheMapAsTheBackgroundAndResetsEveryArea) {
  OpenRoom();
  // The grey old background, the soft handle 12345 and the part count 2 are marks that let the
  // checks below see the pick replace them.
  const int32_t old_background = platform::GraphFromSoftImage(SolidImage(64, 48, kGrey));
  Scene.background.graph = old_background;
  Scene.background.soft = 12345;
  Scene.background.partCount = 2;
  ShowClickMap("ROOM");
  for (MapArea& a : Choices.areas) a.level = 5;
  PickChoice(2);  // a click map has no cancel
  EXPECT_EQ(core::g.GameMode, core::kModeClickMap);
  // (45, 3) lies in area 3, the third offered item, whose target is 300.
  MoveMouse(45, 3);
  PickChoice(1);
  EXPECT_EQ(script::Script.Slots[0].pc, 300);
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  for (const MapArea& a : Choices.areas) EXPECT_EQ(a.level, 0);
  EXPECT_EQ(Choices.MapBaseImage, -1);
  EXPECT_EQ(Choices.MapHoverGraph, -1);
  EXPECT_EQ(Scene.background.soft, -1);  // the next background is always shown
  EXPECT_EQ(Scene.background.partCount, 0);
  platform::ClearDrawTarget();
  platform::BlitGraph(0, 0, Scene.background.graph, 0);
  // (30, 30) is outside every area. The new background therefore shows the map's blue base, which
  // the pick left in place.
  EXPECT_EQ(ScreenPixel(30, 30), kBlue);
  // The modes stay for the next map.
  EXPECT_EQ(Choices.areas[0].mode, 1);
}

TEST_F(ClickMapTest, AreasMapToTheShownItemsOnly) {
  OpenRoom();
  // Only two items are offered, so only the first two area lines are taken.
  OfferItems(2);
  ShowClickMap("ROOM");
  EXPECT_EQ(Choices.ShownChoiceCount, 2);  // no third item to send the script to
  EndClickMap();
  OfferItems(3);
  script::Script.ChoiceVisible[1] = 0;  // the second item hidden: its line is skipped
  script::Script.ChoiceCounts[1] = 2;
  ShowClickMap("ROOM");
  ASSERT_EQ(Choices.ShownChoiceCount, 2);
  // The hidden second item's line is skipped, so the second shown area is the third line's, at x
  // 40. Picking it sends the script to 200.
  EXPECT_EQ(Choices.ChoiceRects[1].left, 40);
  MoveMouse(45, 3);
  PickChoice(1);
  EXPECT_EQ(script::Script.Slots[0].pc, 200);
}

TEST_F(ClickMapTest, MissingListsSectionsAndAreasChangeNothingOrOfferNoPick) {
  // With no "_MAP" entry at all, ShowClickMap leaves the game in script mode.
  OpenPictures({});
  Choices.HoveredChoice = 2;
  ShowClickMap("ROOM");  // no "_MAP"
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  OpenRoom();
  // A section that is not found also stays in script mode and clears the earlier hover of 2.
  ShowClickMap("NOWHERE");
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  EXPECT_EQ(Choices.HoveredChoice, 0);

  // Without "#RULE_MAP_OLD" the map opens but holds no areas, so a click picks nothing.
  OpenMap({"#RULE_ETC", ":ROOM", "GRA:BASE,MISSING", "*,0,0,16,16"});
  ShowClickMap("ROOM");
  EXPECT_EQ(core::g.GameMode, core::kModeClickMap);
  EXPECT_EQ(Choices.ShownChoiceCount, 0);
  MoveMouse(5, 5);
  PickChoice(1);
  EXPECT_EQ(core::g.GameMode, core::kModeClickMap);
  Draw();  // the missing hover picture draws nothing
  EXPECT_EQ(ScreenPixel(5, 5), kBlue);
}

TEST_F(ClickMapTest, ASecondPictureLineAndASecondMapFreeTheFirstPictures) {
  // The second picture line wins, so the grey OTHER picture is drawn as the base.
  OpenMap({"#RULE_MAP_OLD", ":ROOM", "GRA:BASE,HOVER", "GRA:OTHER,HOVER", "*,0,0,16,16"});
  ShowClickMap("ROOM");
  const int32_t first = Choices.MapBaseImage;
  Draw();
  EXPECT_EQ(ScreenPixel(30, 30), kGrey);
  ShowClickMap("ROOM");
  // A freed soft image reports width −1. The check is made only when the old handle was not reused
  // for the new map's pictures.
  if (first != Choices.MapBaseImage && first != Choices.MapHoverImage) {
    EXPECT_EQ(platform::GetSoftImageWidth(first), -1);
  }
  EXPECT_EQ(Choices.ShownChoiceCount, 1);
}

}  // namespace
}  // namespace scene
