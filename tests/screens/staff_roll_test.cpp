// The credits roll over a small screen: the ring's size and reuse, a line's life from the
// bottom to the top, the pacing of the script with lag and fast mode, hold, the pictures'
// cross-fade as drawn, and the closing fade back to normal play.
#include "screens/staff_roll.h"

#include <gtest/gtest.h>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/scene_fixture.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace screens {
namespace {

using scene::testing::KitBlend;
using scene::testing::ScreenPixel;

// Opaque colours with alpha in the top byte, so a blend result can show which picture lies on top.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

class StaffRollTest : public scene::testing::PictureArchiveTest {
 protected:
  // Screen height 600 and pitch 20 feed the ring size and the centring checked below; the command
  // table is rebuilt with the extra commands so that CommandRollMode and AddStaffRollLine reach
  // the roll.
  void SetUp() override {
    script::ResetScriptState();  // the completed game's E flag makes clicks fast
    PictureArchiveTest::SetUp();
    Roll = StaffRollState{};
    core::g.Config.ScreenHeight = 600;
    core::g.Config.Cfg[core::kCfgPitchX] = 20;
    script::Commands = script::CommandTable{};
    RegisterExtraCommands(script::Commands);
  }
  void TearDown() override {
    StartStaffRoll(0, 0, 40);  // frees whatever the test left
    PictureArchiveTest::TearDown();
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) TickStaffRoll();
  }
  // The first line added lands in slot 1, so the tests read slots from 1.
  static const StaffRollSlot& Slot(int n) { return Roll.slots[static_cast<size_t>(n)]; }
};

// The cases fit screen / line + 10, held to at most 100, with a line height of 0 counted as 1: 600
// / 40 + 10 = 25, 480 / 5 + 10 = 106 held to 100, and 48 / 0 gives 48 + 10 = 58.
TEST(StaffRollRing, SizeFollowsLineHeightWithinItsRoom) {
  struct Case {
    int32_t screen, line, slots;
  };
  for (const Case& c : {Case{600, 40, 25}, Case{480, 6, 90}, Case{480, 5, 100}, Case{600, 0, 100},
                        Case{600, 1, 100}, Case{48, 0, 58}}) {
    EXPECT_EQ(StaffRollSlotCount(c.screen, c.line), c.slots) << c.screen << " / " << c.line;
  }
}

// After any added line, empty or not, StaffRollReady drops to 0 until the pacing allows the next
// script record.
TEST_F(StaffRollTest, RollModeStartsTheRollAndEmptyLinesLeaveGaps) {
  script::Commands.CommandRollMode(1, 320, 100, 40);
  EXPECT_EQ(core::g.GameMode, core::kModeCredits);
  EXPECT_EQ(script::GetS(script::kSMusicOnce), 1);
  EXPECT_EQ(core::g.StaffRollReady, 1);
  EXPECT_EQ(Roll.slotCount, 25);
  EXPECT_EQ(Roll.interval, 1000);
  script::Commands.AddStaffRollLine("");
  EXPECT_EQ(core::g.StaffRollReady, 0);
  EXPECT_EQ(Roll.lastSlot, 1);
  EXPECT_EQ(Slot(1).graph, -1);
  script::Commands.AddStaffRollLine("AB");
  EXPECT_EQ(Roll.lastSlot, 2);
  EXPECT_NE(Slot(2).graph, -1);
  EXPECT_EQ(Slot(2).y, kStaffRollStartY);
  // Two characters at pitch 20 are 2 × 20 / 2 + 20 = 40 wide, so the line centred on 320 starts at
  // x 300.
  EXPECT_EQ(Slot(2).x, 320 - (2 * 20 / 2 + 20) / 2);
  EXPECT_EQ(Slot(2).alpha, 1);
}

// With no line height the ring takes its largest size, and 250 lines wrap so that lastSlot stays
// inside it.
TEST_F(StaffRollTest, ALineHeightOfZeroKeepsTheRingInItsRoom) {
  script::Commands.CommandRollMode(1, 0, 10, 0);
  EXPECT_EQ(Roll.slotCount, kStaffRollMaxSlots);
  for (int i = 0; i < 250; ++i) AddStaffRollLine("A");
  EXPECT_LT(Roll.lastSlot, kStaffRollMaxSlots);
}

// Once the ring is full, the next line wraps to slot 1, frees the graph there (its size query then
// returns -1) and starts again at the bottom.
TEST_F(StaffRollTest, TheTwentySixthLineReusesTheFirstSlot) {
  StartStaffRoll(0, 100, 40);
  for (int i = 0; i < 25; ++i) AddStaffRollLine("A");
  Ticks(5);
  const int32_t old_graph = Slot(1).graph;
  EXPECT_EQ(Slot(1).y, kStaffRollStartY - 5);
  AddStaffRollLine("B");
  EXPECT_EQ(Roll.lastSlot, 1);
  EXPECT_EQ(Slot(1).y, kStaffRollStartY);
  EXPECT_EQ(platform::GetGraphSize(old_graph, nullptr, nullptr), -1);
}

// An interval of 100000 keeps the script from pacing, so only the line's motion is tested. Alpha
// rises 2 per tick from 1 (1 + 2 × 127 = 255) while y falls 1 per tick. The fade-out also goes 2
// per tick (200 − 2 × 99 = 2), and the next tick frees the image and the graph.
TEST_F(StaffRollTest, ALineFadesInRisesFadesOutAndGoes) {
  StartStaffRoll(0, 100000, 40);
  AddStaffRollLine("A");
  Ticks(127);
  EXPECT_EQ(Slot(1).alpha, 255);
  EXPECT_EQ(Slot(1).y, kStaffRollStartY - 127);
  Ticks(kStaffRollStartY - 127 - 100);
  EXPECT_EQ(Slot(1).y, 100);
  EXPECT_EQ(Slot(1).alpha, 200);
  Ticks(99);
  EXPECT_EQ(Slot(1).alpha, 2);
  EXPECT_NE(Slot(1).image, -1);
  TickStaffRoll();
  EXPECT_EQ(Slot(1).image, -1);
  EXPECT_EQ(Slot(1).graph, -1);
}

// Each tick adds 166. Six ticks give 996, below 1000, and the seventh gives 1162, which makes the
// script ready and sets the accumulator back to 0 without keeping the remainder. Lag frames are
// spent as extra steps (7 + 1 + 2 = 10 pixels) and then cleared.
TEST_F(StaffRollTest, PacingFollowsTheRefreshRateLagAndFastMode) {
  StartStaffRoll(0, 100, 40);  // 1000 tenths of a millisecond between records
  AddStaffRollLine("A");
  Ticks(6);  // 6 × 166 = 996
  EXPECT_EQ(core::g.StaffRollReady, 0);
  TickStaffRoll();
  EXPECT_EQ(core::g.StaffRollReady, 1);
  EXPECT_EQ(Roll.accumulator, 0);

  core::g.LagFrames = 2;
  TickStaffRoll();
  EXPECT_EQ(core::g.LagFrames, 0);
  EXPECT_EQ(Slot(1).y, kStaffRollStartY - 10);

  // Clicks turn on fast mode only once the E flag is set; one fast tick takes the line from 10 to
  // 40 above the start.
  ClickStaffRoll(1);  // the game is not completed yet: nothing changes
  EXPECT_EQ(Roll.fast, 0);
  script::SetEFlag(999);
  ClickStaffRoll(1);
  core::g.LagFrames = 3;
  TickStaffRoll();
  EXPECT_EQ(Slot(1).y, kStaffRollStartY - 40);
  EXPECT_EQ(core::g.LagFrames, 3);  // not added in fast mode

  script::SetS(script::kSRefreshRate, 0);  // a display without a rate counts as 60 Hz
  core::g.LagFrames = 0;
  Roll.fast = 0;
  Roll.accumulator = 0;
  TickStaffRoll();
  EXPECT_EQ(Roll.accumulator, 166);
}

// Pictures fade by 1 per tick. After the hold, the new picture goes to slot 0. The old one keeps
// 255 until the new one reaches 255 at its 255th tick, then falls 45 more: 255 − 45 = 210.
TEST_F(StaffRollTest, HoldStopsTheLinesButPicturesStillCrossFade) {
  OpenPictures({scene::testing::Solid("PICA", 64, 48, kRed), scene::testing::Solid("PICB", 64, 48, kBlue)});
  StartStaffRoll(0, 100, 40);
  AddStaffRollLine("A");
  SetStaffRollPicture("PICA");
  EXPECT_EQ(Roll.currentPicture, 1);
  Ticks(255);
  EXPECT_EQ(Roll.pictures[1].alpha, 255);
  script::Commands.HoldStaffRoll();
  const int32_t y = Slot(1).y;
  SetStaffRollPicture("PICB");
  Ticks(100);
  EXPECT_EQ(Slot(1).y, y);
  EXPECT_EQ(Roll.pictures[0].alpha, 100);
  EXPECT_EQ(Roll.pictures[1].alpha, 255);
  Ticks(200);
  EXPECT_EQ(Roll.pictures[0].alpha, 255);
  EXPECT_EQ(Roll.pictures[1].alpha, 210);

  // Picture 0 draws without its alpha channel, picture 1 over it with its own.
  platform::ClearDrawTarget();
  DrawStaffRoll();
  // Blue at full alpha over black, then red at 210 over that.
  EXPECT_EQ(ScreenPixel(5, 5), KitBlend(kRed, KitBlend(kBlue, 0xFF000000u, 255 * 256 / 256), 210));
}

// A graphics restore in the middle of the roll (a screen-mode switch) keeps its lines and
// pictures on screen.
TEST_F(StaffRollTest, TheGraphicsRestoreMakesTheLinesAndPicturesAgain) {
  OpenPictures({scene::testing::Solid("PICA", 64, 48, kRed)});
  script::Commands.CommandRollMode(1, 320, 100, 40);
  AddStaffRollLine("A");
  SetStaffRollPicture("PICA");
  Ticks(255);
  platform::ClearDrawTarget();
  DrawStaffRoll();
  const uint32_t before = ScreenPixel(5, 5);
  EXPECT_EQ(before, kRed);
  // Freeing every graph stands for the loss a screen-mode switch causes; the recreate call must
  // bring back both the line and the picture.
  platform::FreeAllGraphs();
  RecreateStaffRollTextures();
  EXPECT_NE(Slot(1).graph, -1);
  EXPECT_NE(Roll.pictures[1].graph, -1);
  platform::ClearDrawTarget();
  DrawStaffRoll();
  EXPECT_EQ(ScreenPixel(5, 5), before);
}

// A picture name missing from the archive leaves graph -1, and drawing it shows the cleared black.
TEST_F(StaffRollTest, AMissingPictureLeavesItsBackgroundEmpty) {
  OpenPictures({});
  StartStaffRoll(0, 100, 40);
  SetStaffRollPicture("NOPE");
  EXPECT_EQ(Roll.pictures[1].graph, -1);
  platform::ClearDrawTarget();
  DrawStaffRoll();
  EXPECT_EQ(ScreenPixel(5, 5), 0xFF000000u);
}

// The ending is counted by DrawStaffRoll calls, not ticks. After 255 draws the game mode is still
// credits, and the 256th draw returns to script mode, clears MusicOnce and the input wait, and
// frees the picture and line graphs.
TEST_F(StaffRollTest, TheEndingFadesOutOverTwoHundredFiftySixFrames) {
  OpenPictures({scene::testing::Solid("PICA", 64, 48, kRed)});
  StartStaffRoll(0, 100, 40);
  SetStaffRollPicture("PICA");
  AddStaffRollLine("A");
  Ticks(300);
  core::g.InputWait = core::kWaitClick;
  script::Commands.CommandRollMode(0, 0, 0, 0);
  const int32_t y = Slot(1).y;
  const int32_t line_graph = Slot(1).graph;
  TickStaffRoll();
  EXPECT_EQ(Slot(1).y, y);  // still, and still shown
  EXPECT_EQ(core::g.StaffRollReady, 0);
  AddStaffRollLine("B");    // ignored while ending
  EXPECT_EQ(Roll.lastSlot, 1);
  for (int frame = 1; frame < 256; ++frame) {
    platform::ClearDrawTarget();
    DrawStaffRoll();
    if (frame == 128) {
      // Halfway through, the red is drawn at 128 × 255 / 256 over black.
      EXPECT_EQ(ScreenPixel(5, 5), KitBlend(kRed, 0xFF000000u, 128 * 255 / 256));
    }
  }
  EXPECT_EQ(core::g.GameMode, core::kModeCredits);
  DrawStaffRoll();
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  EXPECT_EQ(script::GetS(script::kSMusicOnce), 0);
  EXPECT_EQ(core::g.InputWait, core::kWaitNone);
  EXPECT_EQ(Roll.ending, 0);
  EXPECT_EQ(Roll.pictures[1].graph, -1);
  EXPECT_EQ(platform::GetGraphSize(line_graph, nullptr, nullptr), -1);
}

}  // namespace
}  // namespace screens
