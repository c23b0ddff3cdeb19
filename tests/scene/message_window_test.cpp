// The message window and quick buttons: fades, window types and their layout, the nine-slice
// frame, hover, zoom, the skip and auto buttons, and the faults of zero sizes.
#include <gtest/gtest.h>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/quick_buttons.h"
#include "scene/scene_fixture.h"
#include "script/compiled_format.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace scene {
namespace {

// Fixture over the picture archive tests that resets the message window and message text before
// each test, and resets the window again before the base tear-down.
class MessageWindowTest : public testing::PictureArchiveTest {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    ResetMessageWindow();
    ResetMessageText();
  }
  void TearDown() override {
    ResetMessageWindow();
    PictureArchiveTest::TearDown();
  }
  // Buttons 1, 4, 11 and 12 at x = 10 + 20 i, y = 5 in the window at (0, 0).
  void LoadButtons() {
    // Only button 1 gets a second picture (the C variant); buttons 4, 11 and 12 have only their A
    // picture, and the other buttons have none.
    OpenPictures({testing::Solid("SYS_QB01A", 16, 10, 0xFF0000FF), testing::Solid("SYS_QB01C", 16, 10, 0xFF00FF00),
                  testing::Solid("SYS_QB04A", 16, 10, 0xFF0000FF), testing::Solid("SYS_QB11A", 16, 10, 0xFFFF0000),
                  testing::Solid("SYS_QB12A", 16, 10, 0xFFFF0000), testing::Solid("win_parts", 48, 48, 0xFF808080)});
    // Config slots 53 + i and 69 + i hold the x and y of button i + 1. For example, button 4 (i =
    // 3) sits at x = 70, y = 5.
    for (int i = 0; i < kQuickButtons; ++i) {
      core::g.Config.Cfg[static_cast<size_t>(53 + i)] = 10 + 20 * i;
      core::g.Config.Cfg[static_cast<size_t>(69 + i)] = 5;
    }
    // Runs after the pictures are opened and the positions are stored, so both are in place when
    // the window parts load.
    LoadWindowParts();
    script::SetS(script::kSWindowShown, 1);
  }
  // Puts the mouse 3 pixels into the button's x and at y = 7, inside the 10-pixel-high picture.
  // Hover(4) gives x = 73. Hover(0) gives x = -7, which is on no button, and Hover(5) points at a
  // button with no picture.
  void Hover(int button) {
    core::g.MouseX = 10 + 20 * (button - 1) + 3;
    core::g.MouseY = 7;
    UpdateQuickButtonStates();
  }
};

TEST_F(MessageWindowTest, FadeStepsComeFromTheRefreshRate) {
  // The test expects 16 steps for 1000 ms at the fixture's rate, and the shown flag stays 0 until
  // all 16 draws have run.
  ShowWindowFade(1000);
  EXPECT_EQ(Window.WindowFadeSteps, 16);
  EXPECT_EQ(script::GetS(script::kSWindowShown), 0);
  for (int i = 0; i < 16; ++i) DrawMessageWindow();
  EXPECT_EQ(script::GetS(script::kSWindowShown), 1);
  EXPECT_EQ(Window.WindowLevel, kWindowLevelFull);
  HideWindowFade(0);
  EXPECT_EQ(Window.WindowLevel, 0);
  // 100 ms comes to one step, which this test expects to leave 0 pending steps and the window
  // shown at once.
  ShowWindowFade(100);  // one step: at once
  EXPECT_EQ(script::GetS(script::kSWindowShown), 1);
  EXPECT_EQ(Window.WindowFadeSteps, 0);
  // With a rate of 0, the fade must still produce a positive step count rather than divide by
  // zero.
  script::SetS(script::kSRefreshRate, 0);  // a refresh rate of 0 divides nothing
  HideWindowFade(1000);
  EXPECT_GT(Window.WindowFadeSteps, 0);
}

TEST_F(MessageWindowTest, WindowTypesSetTheLayoutAndZeroSizesDivideNothing) {
  auto& cfg = core::g.Config.Cfg;
  cfg[core::kCfgWindowX] = 40;
  cfg[core::kCfgWindowY] = 300;
  cfg[core::kCfgPitchX] = 24;
  cfg[core::kCfgPitchY] = 30;
  // a game description may hold zeros where sizes are divided
  cfg[core::kCfgType1 + core::kCfgPitchX] = 0;
  // Zero in slot 30 and in type 1's pitch, both values that the window layout divides by.
  cfg[30] = 0;
  cfg[core::kCfgGridFromTextArea] = 1;
  cfg[core::kCfgTextWidth] = 240;
  cfg[core::kCfgTextHeight] = 100;
  OpenPictures({});
  LoadWindowParts();
  EXPECT_EQ(script::GetS(script::kSWindowType), 0);
  EXPECT_EQ(script::GetS(script::kSWindowX), 40);
  // 240 / 24 - 1 = 9 columns from the text area width.
  EXPECT_EQ(script::GetS(script::kSColumns), 240 / 24 - 1);
  EXPECT_EQ(script::GetS(191), 90 / 30);
  SetWindowType(1);
  EXPECT_EQ(script::GetS(script::kSWindowX), 0);
  // Type 1's pitch of 0 yields -1 columns instead of a division fault.
  EXPECT_EQ(script::GetS(script::kSColumns), -1);
  script::CommandTable table;
  RegisterMessageCommands(table);
  // Of the ten numbers, the test reads the 5th, 7th and 10th back as text width, name plate x and
  // icon y.
  table.CommandChangeWindow("NOPIC", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(script::GetS(script::kSWindowType), 2);
  EXPECT_EQ(script::GetS(script::kSTextWidth), 5);
  EXPECT_EQ(script::GetS(script::kSNamePlateX), 7);
  EXPECT_EQ(script::GetS(script::kSIconY), 10);
  EXPECT_EQ(Window.WindowPicture, "NOPIC");
}

TEST_F(MessageWindowTest, FrameImageTilesTheInsideAndPutsTheCorners) {
  std::vector<uint8_t> parts(48 * 48 * 4, 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) parts[static_cast<size_t>(y * 48 + x) * 4] = static_cast<uint8_t>((y / 16) * 3 + x / 16 + 1);
  OpenPictures({{"win_parts", 48, 48, parts}});
  LoadWindowParts();
  // Corners keep tiles 1, 3, 7 and 9, and the top edge uses tile 2.
  const int frame = MakeFrameImage(500, 40);
  const uint8_t* px = platform::GetSoftImagePixels(frame);
  ASSERT_NE(px, nullptr);
  auto tile = [&](int x, int y) { return px[static_cast<size_t>(y * 500 + x) * 4]; };
  EXPECT_EQ(tile(0, 0), 1);
  EXPECT_EQ(tile(499, 0), 3);
  EXPECT_EQ(tile(0, 39), 7);
  EXPECT_EQ(tile(499, 39), 9);
  EXPECT_EQ(tile(20, 0), 2);
  EXPECT_EQ(tile(20, 20), 1);  // the centre tile is the 16 x 16 square at (8, 8) of the parts
  EXPECT_EQ(tile(20, 30), 8);  // the bottom edge from row h - b = 24
  platform::FreeSoftImage(frame);
}

// A parts picture narrower than 3 pixels gave a step of 0: the tiling never ended.
TEST_F(MessageWindowTest, TinyPartsPictureStillEndsTheFrame) {
  // A 2 x 2 parts picture must still yield a frame, not hang.
  OpenPictures({testing::Solid("win_parts", 2, 2, 0xFFFFFFFF)});
  LoadWindowParts();
  const int frame = MakeFrameImage(40, 20);
  EXPECT_NE(frame, -1);
  platform::FreeSoftImage(frame);
}

TEST_F(MessageWindowTest, AutoButtonSpeedFollowsG69) {
  LoadButtons();
  // G69 of 0 or below gives auto mode 16, while 255 and above give 1.
  for (const auto& [g69, mode] : {std::pair{0, 16}, std::pair{255, 1}, std::pair{9999, 1}, std::pair{-50, 16}}) {
    core::g.AutoMode = 0;
    script::SetG(script::kGAutoSpeed, g69);
    QuickButtonAction(4);
    EXPECT_EQ(core::g.AutoMode, mode) << "G69 " << g69;
  }
  // Pressed while a line is typing, the auto button turns auto mode off and moves typing to state
  // 2.
  Message.TypingState = 1;
  QuickButtonAction(4);
  EXPECT_EQ(core::g.AutoMode, 0);
  EXPECT_EQ(Message.TypingState, 2);
}

TEST_F(MessageWindowTest, SkipButtonOnAnUnreadLineFollowsTheSkipMode) {
  LoadButtons();
  script::SetS(script::kSLineRead, 0);
  Hover(1);
  EXPECT_EQ(Window.HoveredQuickButton, 0);  // G65 0: not offered on an unread line
  script::SetG(script::kGSkipMode, 1);
  Hover(1);
  ASSERT_EQ(Window.HoveredQuickButton, 1);
  // On an unread line with G65 = 1, the click returns true and sets SkipUnread rather than
  // SkipHeld.
  EXPECT_TRUE(ClickQuickButton());
  EXPECT_EQ(core::g.SkipUnread, 1);
  EXPECT_EQ(core::g.SkipHeld, 0);
  EXPECT_EQ(Window.QuickButtons[0].state, 1);  // still under the mouse
  Hover(5);
  EXPECT_EQ(Window.QuickButtons[0].state, 2);  // pressed while the skip request stands
}

TEST_F(MessageWindowTest, DictionaryButtonsShowByV100AndZoomGrowsAndShrinks) {
  LoadButtons();
  // A V100 of 1 offers button 11, 2 offers button 12, and 3 offers neither.
  for (const auto& [v100, hovered11, hovered12] : {std::tuple{1, 11, 0}, std::tuple{2, 0, 12}, std::tuple{3, 0, 0}}) {
    script::SetVariable(script::kCodeV + 100, v100);
    Hover(11);
    EXPECT_EQ(Window.HoveredQuickButton, hovered11);
    Hover(12);
    EXPECT_EQ(Window.HoveredQuickButton, hovered12);
  }
  // Zoom reaches the maximum of 20 within two draws. Once the mouse leaves, it falls 5 per draw:
  // 20, 15, 10, 5, then 0.
  core::g.Config.QuickButtonZoomMax = 20;
  Hover(4);
  DrawQuickButtons(0);
  DrawQuickButtons(0);
  EXPECT_EQ(Window.QuickButtons[3].zoom, 20);
  Hover(0);
  for (int i = 0; i < 3; ++i) DrawQuickButtons(0);
  EXPECT_EQ(Window.QuickButtons[3].zoom, 5);
  DrawQuickButtons(0);
  EXPECT_EQ(Window.QuickButtons[3].zoom, 0);
}

TEST_F(MessageWindowTest, MissingPanicPictureCancelsThePanicScreen) {
  LoadButtons();
  // With no panic picture in the archive, the button leaves no system screen open.
  QuickButtonAction(16);
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
}

// A click-wait icon with frame counts of 0 from the game description draws nothing and
// divides nothing.
TEST_F(MessageWindowTest, ClickIconWithZeroFramesIsSafe) {
  OpenPictures({testing::Solid("sys_clickw", 32, 8, 0xFFFFFFFF)});
  core::g.Config.Cfg[core::kCfgClickIconFrames] = 0;
  // Both frame counts are zero.
  core::g.Config.Cfg[86] = 0;
  LoadWindowParts();
  // Drawing three times must keep the frame at 0 without dividing by the zero counts.
  for (int i = 0; i < 3; ++i) DrawClickWaitIcon();
  EXPECT_EQ(Window.ClickIconFrame, 0);
}

}  // namespace
}  // namespace scene
