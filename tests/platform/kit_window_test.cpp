#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/keyboard_map.h"
#include "platform/kit.h"

namespace platform {
namespace {

namespace kt = kit_testing;

int restores = 0;
void CountRestore() { ++restores; }

// The kit under SDL's dummy video driver, as CI runs it.
class KitHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SetDisplayMode(320, 240, 32, 60), 0);
    SetWindowScale(1.0);
    ChangeWindowMode(1);
    ASSERT_EQ(LibraryInitialize(), 0);
    ASSERT_TRUE(kt::IsHeadless());
  }
  void TearDown() override {
    LibraryShutdown();
    kt::SetClockSource(nullptr);
  }
};

TEST_F(KitHeadless, KeysButtonsWheelAndMouse) {
  uint8_t keys[256];
  kt::InjectKey(dik::kLeftShift, true);
  kt::InjectKey(dik::kUp, true);
  EXPECT_EQ(PumpWindowMessages(), 0);
  GetKeyboardSnapshot(keys);
  EXPECT_EQ(keys[42], 0x80);
  EXPECT_EQ(keys[200], 0x80);
  EXPECT_EQ(keys[1], 0);
  EXPECT_EQ(IsKeyDown(42), 1);
  kt::InjectKey(dik::kLeftShift, false);
  PumpWindowMessages();
  GetKeyboardSnapshot(keys);
  EXPECT_EQ(keys[42], 0);
  EXPECT_EQ(keys[200], 0x80);
  // A key pressed and released between two snapshots is seen once.
  kt::InjectKey(dik::kEscape, true);
  kt::InjectKey(dik::kEscape, false);
  PumpWindowMessages();
  GetKeyboardSnapshot(keys);
  EXPECT_EQ(keys[1], 0x80);
  GetKeyboardSnapshot(keys);
  EXPECT_EQ(keys[1], 0);

  kt::InjectMouseMove(100, 50);
  kt::InjectMouseButton(0, true);
  kt::InjectMouseButton(1, true);
  kt::InjectMouseWheel(2);
  kt::InjectMouseWheel(-3);
  PumpWindowMessages();
  int x = -1, y = -1;
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(GetMouseButtons(), 3);
  EXPECT_EQ(GetMouseWheelNotches(0), -1);
  EXPECT_EQ(GetMouseWheelNotches(1), -1);
  EXPECT_EQ(GetMouseWheelNotches(1), 0);
  kt::InjectMouseButton(0, false);
  kt::InjectMouseButton(2, true);
  PumpWindowMessages();
  EXPECT_EQ(GetMouseButtons(), 6);
  kt::InjectMouseButton(2, false);
  kt::InjectMouseButton(1, false);
  PumpWindowMessages();
  EXPECT_EQ(GetMouseButtons(), 0);

  // At scale 2 the window is twice the back buffer and the mouse is reported in its pixels.
  SetWindowScale(2.0);
  EXPECT_DOUBLE_EQ(GetWindowScale(), 2.0);
  kt::InjectMouseMove(201, 99);
  PumpWindowMessages();
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 49);
}

TEST_F(KitHeadless, WindowEventsDropsAndMenu) {
  EXPECT_EQ(IsWindowActive(), 1);
  kt::InjectKey(dik::kA, true);
  kt::InjectWindowActive(false);
  PumpWindowMessages();
  EXPECT_EQ(IsWindowActive(), 0);
  EXPECT_EQ(IsKeyDown(dik::kA), 1);  // pressed since the last read
  uint8_t keys[256];
  GetKeyboardSnapshot(keys);
  EXPECT_EQ(IsKeyDown(dik::kA), 0);  // nothing stays held while inactive
  kt::InjectWindowActive(true);
  PumpWindowMessages();
  EXPECT_EQ(IsWindowActive(), 1);

  kt::InjectDroppedFile("/games/first.kyv");
  kt::InjectDroppedFile("/games/\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.kyv");  // テスト.kyv
  PumpWindowMessages();
  EXPECT_EQ(GetDroppedFileCount(), 2);
  AnsiString path;
  EXPECT_EQ(PopDroppedFilePath(&path), 0);
  EXPECT_EQ(path, "/games/\x83\x65\x83\x58\x83\x67.kyv");
  ClearDroppedFiles();
  EXPECT_EQ(PopDroppedFilePath(&path), -1);

  AddMenuItemByName("", "\x83\x5A\x81\x5B\x83\x75");  // セーブ
  EXPECT_EQ(IsMenuItemSelected("\x83\x5A\x81\x5B\x83\x75"), 0);
  kt::SelectMenuItem("\x83\x5A\x81\x5B\x83\x75");
  EXPECT_EQ(IsMenuItemSelected("\x83\x5A\x81\x5B\x83\x75"), 1);
  EXPECT_EQ(IsMenuItemSelected("\x83\x5A\x81\x5B\x83\x75"), 0);  // taken once
  SetMenuItemEnabledByName("\x83\x5A\x81\x5B\x83\x75", 0);
  kt::SelectMenuItem("\x83\x5A\x81\x5B\x83\x75");
  EXPECT_EQ(IsMenuItemSelected("\x83\x5A\x81\x5B\x83\x75"), 0);  // greyed
  ResetWindowMenu();
  EXPECT_TRUE(GetMenuItemLabels().empty());

  SetGraphicsRestoreCallback(CountRestore);
  restores = 0;
  kt::InjectRenderReset(false);
  kt::InjectRenderReset(true);
  PumpWindowMessages();
  EXPECT_EQ(restores, 2);
  SetGraphicsRestoreCallback(nullptr);

  kt::InjectQuit();
  EXPECT_EQ(PumpWindowMessages(), -1);
  EXPECT_EQ(PumpWindowMessages(), -1);
}

TEST_F(KitHeadless, PresentsUnpacedWithAManualClock) {
  kt::UseManualClock(1000);
  EXPECT_FALSE(kt::HasVsync());
  int64_t before = kt::PresentedFrameCount();
  SetDrawFilterMode(1);
  for (int i = 0; i < 100; ++i) {
    ClearDrawTarget();
    DrawRectangle(i, 0, i + 1, 1, 0xFFFFFF, 1);
    ASSERT_EQ(PresentScreen(), 0);
    kt::AdvanceClock(16);
  }
  EXPECT_EQ(kt::PresentedFrameCount() - before, 100);
  EXPECT_EQ(GetMillisecondCount(), 2600);
  EXPECT_EQ(GetBackBuffer().pixels[99], 0xFFFFFFFFu);
  // The back buffer follows a new display size after the start.
  ASSERT_EQ(SetDisplayMode(400, 300, 32, 60), 0);
  EXPECT_EQ(GetBackBuffer().width, 400);
  EXPECT_EQ(PresentScreen(), 0);
  EXPECT_EQ(SetDisplayMode(400, 300, 24, 60), -1);
  EXPECT_EQ(GetDisplayRefreshRate(), 60);
}

TEST_F(KitHeadless, ScreenModeCallsKeepTheKitRunning) {
  EXPECT_EQ(ChangeWindowMode(0), 0);
  EXPECT_EQ(PresentScreen(), 0);
  EXPECT_EQ(ChangeWindowMode(1), 0);
  EXPECT_EQ(SetWindowStyleIndex(4), 0);
  EXPECT_EQ(MoveMainWindow(0, 0), 0);
  EXPECT_EQ(SetMouseCursorVisible(1), 0);
  EXPECT_EQ(SetWindowStyleIndex(0), 0);
  EXPECT_EQ(SetWindowScale(0.75, -1.0), 0);
  EXPECT_DOUBLE_EQ(GetWindowScale(), 0.75);
  EXPECT_EQ(SetWindowScale(0.0, -1.0), -1);
  EXPECT_EQ(PresentScreen(), 0);
  EXPECT_EQ(PumpWindowMessages(), 0);
  EXPECT_DOUBLE_EQ(GetWindowScale(), 0.75);  // the kit's own resize is not taken for the user's
}

TEST_F(KitHeadless, TextInputField) {
  int field = NewTextInput(6, 1, 0, 0, 0);
  ASSERT_GE(field, 0);
  ActivateTextInput(field);
  kt::InjectTextInput("ab\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86");  // abあいう: only 6 bytes fit
  PumpWindowMessages();
  AnsiString text;
  GetTextInputString(field, &text);
  EXPECT_EQ(text, "ab\x82\xA0\x82\xA2");
  kt::InjectKey(dik::kBackspace, true);
  PumpWindowMessages();
  GetTextInputString(field, &text);
  EXPECT_EQ(text, "ab\x82\xA0");
  EXPECT_EQ(GetTextInputState(field), 0);
  kt::InjectKey(dik::kReturn, true);
  PumpWindowMessages();
  EXPECT_EQ(GetTextInputState(field), 1);
  FreeTextInput(field);
  EXPECT_EQ(GetTextInputState(field), -1);
  int esc = NewTextInput(12, 1, 0, 0, 1);
  ActivateTextInput(esc);
  kt::InjectTextInput("x\xE3\x81\x82");  // a single-byte character is refused here
  kt::InjectKey(dik::kEscape, true);
  PumpWindowMessages();
  GetTextInputString(esc, &text);
  EXPECT_EQ(text, "\x82\xA0");
  EXPECT_EQ(GetTextInputState(esc), 2);
}

TEST(KitClock, ThirtyOneBitsAndDifferences) {
  kt::UseManualClock(0x7FFFFFFF - 5);
  int32_t start = GetMillisecondCount();
  EXPECT_EQ(start, 0x7FFFFFFF - 5);
  kt::AdvanceClock(10);
  int32_t now = GetMillisecondCount();
  EXPECT_EQ(now, 4);  // wrapped
  EXPECT_EQ(MillisecondsBetween(start, now), 10);
  EXPECT_EQ(MillisecondsBetween(0, 16), 16);
  EXPECT_EQ(MillisecondsBetween(0x7FFFFFF0, 0x10), 0x20);
  kt::SetClockSource([] { return 0xFFFFFFFFu; });
  EXPECT_EQ(GetMillisecondCount(), 0x7FFFFFFF);
  kt::SetClockSource(nullptr);
  int32_t a = GetMillisecondCount();
  EXPECT_GE(a, 0);
  LocalDateTime t;
  ASSERT_EQ(GetLocalDateTime(&t), 0);
  EXPECT_GE(t.year, 2020);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
}

TEST(KitScreen, HeadlessDesktop) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  kt::SetHeadlessDesktop(1366, 768, 728);
  EXPECT_EQ(ScreenWidthGet(), 1366);
  EXPECT_EQ(ScreenHeightGet(), 768);
  EXPECT_EQ(ScreenWorkAreaHeightGet(), 728);
  kt::SetHeadlessDesktop(1920, 1080, 1040);
  EXPECT_FALSE(ListDisplayModes().empty());
}

}  // namespace
}  // namespace platform
