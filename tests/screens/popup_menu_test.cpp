// The right-click menu and the top bar: disable rules, size and place, hover and its pixels,
// the presses they take, and the items' commands.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "scene/scene_fixture.h"
#include "platform/file_system.h"
#include "screens/dialog_fixture.h"
#include "screens/save_files.h"
#include "script/engine_variables.h"

namespace screens {
namespace {

using namespace testing;
using scene::testing::ScreenPixel;

class PopupTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Closed, and holding no picture handle of an earlier test's kit, which this kit may reuse.
    Popup = PopupState{};
    script::SetS(script::kSPlayState, script::kPlayGame);
    script::SetS(script::kSLineRead, 1);
    core::g.Config.Cfg[core::kCfgQuickSavePage] = 1;
  }
  static void Draw() {
    platform::ClearDrawTarget();
    DrawPopupMenu();
  }
};

struct DisableCase {
  int s0;
  int kind;
  std::array<int32_t, 6> enabled;
};

class PopupDisableRules : public PopupTest, public ::testing::WithParamInterface<DisableCase> {};

TEST_P(PopupDisableRules, SaveRestrictionGreysItems) {
  const DisableCase c = GetParam();
  script::SetS(script::kSSaveRestriction, c.s0);
  OpenPopupMenu(c.kind);
  EXPECT_EQ(Popup.PopupItemEnabled, c.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PopupDisableRules,  // no quick save to load: Ｑロード is greyed
    ::testing::Values(DisableCase{0, 1, {1, 1, 1, 1, 1, 0}}, DisableCase{1, 1, {1, 1, 1, 1, 0, 0}},
                      DisableCase{2, 1, {1, 1, 1, 1, 0, 0}}, DisableCase{3, 1, {1, 1, 1, 1, 0, 0}},
                      DisableCase{0, 2, {1, 1, 1, 1, 1, 1}}, DisableCase{1, 2, {1, 1, 0, 1, 1, 1}},
                      DisableCase{2, 2, {1, 1, 0, 0, 1, 1}}, DisableCase{3, 2, {1, 1, 0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<DisableCase>& row) {
      return std::string(row.param.kind == 1 ? "RightClickMenu" : "TopBar") + "S0Is" +
             std::to_string(row.param.s0);
    });

// Ｑロード is greyed while there is no quick save to load.
TEST_F(PopupTest, QuickLoadIsGreyedWithoutAQuickSave) {
  core::g.SaveDir = folder_.Sub("save");
  std::filesystem::create_directories(core::g.SaveDir);
  OpenPopupMenu(1);
  EXPECT_EQ(Popup.PopupItemEnabled[5], 0);
  ASSERT_TRUE(
      platform::WriteFileAtomically(SaveFilePath(FirstSlotOfPage(1)), std::vector<uint8_t>{1}));
  OpenPopupMenu(1);
  EXPECT_EQ(Popup.PopupItemEnabled[5], 1);
  ClosePopupMenu();
}

TEST_F(PopupTest, MenuNearTheCornerStaysWhollyOnTheScreen) {
  for (int quick_page : {0, 1}) {
    core::g.Config.Cfg[core::kCfgQuickSavePage] = quick_page;
    MoveMouse(kW - 1, kH - 1);
    OpenPopupMenu(1);
    const int rows = quick_page != 0 ? 6 : 4;
    const int height = 20 * rows + 2;
    EXPECT_EQ(Popup.Rows, rows);
    EXPECT_EQ(Popup.PopupX, kW - 80);
    EXPECT_EQ(Popup.PopupY, kH - height);
    Draw();
    EXPECT_EQ(ScreenPixel(kW - 80, kH - 1), 0xFF000000u);  // the frame's bottom row is shown
    EXPECT_EQ(ScreenPixel(kW - 40, kH - height), 0xFF000000u);
    EXPECT_EQ(ScreenPixel(kW - 40, kH - height + 10), 0xFFC0C0C0u);  // drawn without alpha
    ClosePopupMenu();
  }
}

TEST_F(PopupTest, HoverDrawsTheBarAndAClickRunsTheItem) {
  MoveMouse(10, 10);
  ASSERT_TRUE(HandleRightClickMenu(2));
  EXPECT_EQ(Popup.PopupKind, 1);
  EXPECT_EQ(Popup.PopupX, 10);
  MoveMouse(15, 10 + 20 * 2 + 5);  // row 2: オート
  UpdatePopupMenuHover();
  EXPECT_EQ(Popup.PopupHover, 3);
  Draw();
  EXPECT_EQ(ScreenPixel(10 + 40, 10 + 20 * 2 + 2), 0xFF3030FFu);
  EXPECT_EQ(ScreenPixel(10 + 40, 10 + 20 * 1 + 2), 0xFFC0C0C0u);
  MoveMouse(95, 10);  // outside
  UpdatePopupMenuHover();
  EXPECT_EQ(Popup.PopupHover, 0);
  MoveMouse(15, 10 + 20 * 2 + 5);  // オート
  UpdatePopupMenuHover();
  EXPECT_TRUE(HandleRightClickMenu(1));
  EXPECT_EQ(Popup.PopupKind, 0);
  EXPECT_NE(core::g.AutoMode, 0);  // auto mode is on
}

TEST_F(PopupTest, GreySkipOnAnUnreadLineLetsTheClickThrough) {
  script::SetS(script::kSLineRead, 0);
  script::SetG(script::kGSkipMode, 1);
  MoveMouse(0, 0);
  OpenPopupMenu(1);
  EXPECT_EQ(Popup.PopupItemEnabled[1], 0);
  MoveMouse(5, 25);  // on スキップ
  UpdatePopupMenuHover();
  EXPECT_EQ(Popup.PopupHover, 0);
  EXPECT_FALSE(HandleRightClickMenu(1));  // closed; the click goes on to the window
  EXPECT_EQ(Popup.PopupKind, 0);
  script::SetG(script::kGSkipMode, 2);  // skipping unread text too
  OpenPopupMenu(1);
  EXPECT_EQ(Popup.PopupItemEnabled[1], 1);
}

TEST_F(PopupTest, WhichPressesTheMenuTakes) {
  script::SetS(script::kSPlayState, script::kPlayTitle);
  EXPECT_FALSE(HandleRightClickMenu(2));  // no game in play
  script::SetS(script::kSPlayState, script::kPlayGame);
  EXPECT_FALSE(HandleRightClickMenu(1));  // not the right button
  script::SetG(script::kGRightClick, 7);
  EXPECT_FALSE(HandleRightClickMenu(2));  // an unknown right-click setting
  script::SetG(script::kGRightClick, 0);
  core::g.SystemScreen = core::kScreenSettings;
  EXPECT_FALSE(HandleRightClickMenu(2));
  core::g.SystemScreen = core::kScreenNone;
  core::g.MovieGraph = 5;
  EXPECT_FALSE(HandleRightClickMenu(2));
  core::g.MovieGraph = -1;
  EXPECT_TRUE(HandleRightClickMenu(2));
  EXPECT_TRUE(HandleRightClickMenu(2));  // a right press only closes the open menu
  EXPECT_EQ(Popup.PopupKind, 0);
  ShowSystemDialog("x", kDialogExit);
  EXPECT_FALSE(HandleRightClickMenu(2));
}

TEST_F(PopupTest, QuickSaveShowsTheNoticeOnlyWhenWritten) {
  for (int play : {1, 2}) {
    script::SetS(script::kSPlayState, play);
    MoveMouse(0, 0);
    OpenPopupMenu(1);
    MoveMouse(5, 20 * 4 + 5);  // Ｑセーブ
    UpdatePopupMenuHover();
    EXPECT_TRUE(HandleRightClickMenu(1));
    // No save is written (none in a recollection, and none without the save folder): no
    // saved notice; a save that was tried and failed is told to the player.
    EXPECT_EQ(core::g.ConfirmActive, play == 1 ? kDialogCannotSave : 0) << play;
    CloseSystemDialog();
  }
}

TEST_F(PopupTest, TopBarFollowsTheMarginAndAsksToEndARecollection) {
  core::g.ScreenMode = core::kMaximised;
  platform::MouseOffset = {133, 0};
  script::SetS(script::kSPlayState, script::kPlayRecollection);
  core::g.RawMouseX = 148;
  core::g.RawMouseY = 10;
  UpdatePopupMenuHover();
  ASSERT_EQ(Popup.PopupKind, 2);
  EXPECT_EQ(Popup.SystemMenuLabels[7], "\x8A\xD3\x8F\xDC\x8F\x49\x97\xB9");  // 鑑賞終了
  UpdatePopupMenuHover();
  EXPECT_EQ(Popup.PopupHover, 0);
  core::g.RawMouseX = 149;
  UpdatePopupMenuHover();
  EXPECT_EQ(Popup.PopupHover, 1);
  Draw();
  EXPECT_EQ(ScreenPixel(133, 5), 0xFF3030C0u);
  EXPECT_EQ(ScreenPixel(132, 5), 0xFF000000u);
  EXPECT_FALSE(HandleRightClickMenu(2));  // the bar stays
  EXPECT_EQ(Popup.PopupKind, 2);
  core::g.RawMouseX = 133 + 120 + 5;  // タイトルヘ, read as 鑑賞終了
  UpdatePopupMenuHover();
  EXPECT_TRUE(HandleRightClickMenu(1));
  EXPECT_EQ(Popup.PopupKind, 0);
  EXPECT_EQ(core::g.ConfirmActive, kDialogEndRecollection);
  CloseSystemDialog();
  UpdatePopupMenuHover();
  core::g.RawMouseY = 24;
  UpdatePopupMenuHover();
  EXPECT_EQ(Popup.PopupKind, 0);
  core::g.ScreenMode = core::kWindowed;
  core::g.RawMouseY = 0;
  UpdatePopupMenuHover();
  EXPECT_EQ(Popup.PopupKind, 0);  // the window has its menu bar
}

TEST_F(PopupTest, TopBarStandsOnThePictureOfALetterboxedDisplay) {
  // A display taller than the game screen shows bands above and below it and nothing of them.
  core::g.ScreenMode = core::kMaximised;
  platform::MouseOffset = {0, 40};
  core::g.RawMouseX = 20;
  core::g.RawMouseY = 0;  // the display's top edge, in the band
  UpdatePopupMenuHover();
  ASSERT_EQ(Popup.PopupKind, 2);
  UpdatePopupMenuHover();
  EXPECT_EQ(Popup.PopupHover, 1);
  Draw();
  // The hovered item's bar fills its 120 × 24 cell on the picture (the labels draw nothing:
  // no small font is built here), and nothing of it is in the band.
  int off_bar = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 120; ++x) off_bar += ScreenPixel(x, 40 + y) != 0xFF3030C0u;
  EXPECT_EQ(off_bar, 0);
  EXPECT_NE(ScreenPixel(20, 5), 0xFF3030C0u);
  core::g.RawMouseY = 40 + 23;  // still on the bar
  UpdatePopupMenuHover();
  EXPECT_EQ(Popup.PopupKind, 2);
  core::g.RawMouseY = 40 + 24;
  UpdatePopupMenuHover();
  EXPECT_EQ(Popup.PopupKind, 0);
}

}  // namespace
}  // namespace screens
