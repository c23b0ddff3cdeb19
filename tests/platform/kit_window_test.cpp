#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keyboard_map.h"
#include "platform/kit.h"
#include "platform/kit_state.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

namespace kt = kit_testing;

int restores = 0;
void CountRestore() { ++restores; }

// Starts the kit under the dummy driver at 320 × 240 with the given presentation path
// ("" automatic).
void StartHeadless(const char* renderer) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (*renderer) {
    setenv("KYVE_RENDERER", renderer, 1);
  } else {
    unsetenv("KYVE_RENDERER");
  }
  ASSERT_EQ(SetDisplayMode(320, 240, 32, 60), 0);
  SetWindowScale(1.0);
  ChangeWindowMode(1);
  ASSERT_EQ(LibraryInitialize(), 0) << KitErrorText();
  SetBlendMode(0, 255);  // the tests' rectangles are drawn as they are
}

void StopKit() {
  LibraryShutdown();
  kt::SimulateVsync(0);
  unsetenv("KYVE_RENDERER");
}

// A new picture each frame: one pixel moves along the top row.
void PresentChangingFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    ClearDrawTarget();
    DrawRectangle(i % 320, 0, i % 320 + 1, 1, 0xFFFFFF, 1);
    ASSERT_EQ(PresentScreen(), 0);
  }
}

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

// A key held before any event was handled (Shift at start) is seen without a pump.
TEST_F(KitHeadless, IsKeyDownSeesAKeyBeforeAnyPump) {
  kt::InjectKey(dik::kLeftShift, true);
  EXPECT_EQ(IsKeyDown(dik::kLeftShift), 1);
  kt::InjectKey(dik::kLeftShift, false);
  PumpWindowMessages();
  uint8_t keys[256];
  GetKeyboardSnapshot(keys);
  EXPECT_EQ(IsKeyDown(dik::kLeftShift), 0);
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

// A window lost from outside is closed for the pump and the key wait; why stays told after the
// kit's end, until its next start.
TEST_F(KitHeadless, AWindowLostFromOutsideIsClosedAndSaysWhy) {
  EXPECT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(WindowLostReason(), "");
  kt::InjectWindowLost("gone");
  kt::InjectWindowLost("gone again");  // the first reason is kept
  EXPECT_EQ(WaitForAnyKey(), 0);
  EXPECT_EQ(PumpWindowMessages(), -1);
  LibraryShutdown();
  EXPECT_EQ(WindowLostReason(), "gone");
  ASSERT_EQ(LibraryInitialize(), 0);
  EXPECT_EQ(WindowLostReason(), "");
  EXPECT_EQ(PumpWindowMessages(), 0);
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

// The input method's text: a piece with no CP932 form is refused whole; the composition is
// shown apart from the field and its keys do not confirm the field.
TEST_F(KitHeadless, TextInputRefusesUnconvertibleTextAndKeepsTheComposition) {
  int field = NewTextInput(12, 1, 0, 0, 0);
  ActivateTextInput(field);
  kt::InjectTextInput("\xE5\xA4\xAA\xF0\x9F\x98\x80");  // 太 and an emoji: no CP932 form
  kt::InjectTextEditing("\xE3\x81\x9F\xE3\x82\x8D");     // たろ being composed
  kt::InjectKey(dik::kReturn, true);                          // the input method's own Enter
  PumpWindowMessages();
  AnsiString text, composing;
  GetTextInputString(field, &text);
  GetTextInputComposition(&composing);
  EXPECT_EQ(text, "");
  EXPECT_EQ(composing, "\x82\xBD\x82\xEB");
  EXPECT_EQ(GetTextInputState(field), 0);
  kt::InjectKey(dik::kReturn, false);
  kt::InjectTextInput("\xE5\xA4\xAA\xE9\x83\x8E");  // 太郎 handed over
  PumpWindowMessages();
  GetTextInputString(field, &text);
  GetTextInputComposition(&composing);
  EXPECT_EQ(text, "\x91\xBE\x98\x59");
  EXPECT_EQ(composing, "");
  EXPECT_EQ(DrawTextInput(0, 0, field), 0);
  FreeAllTextInputs();
}

// The name field stands in a framed box wide enough for its bytes, and the typed name is drawn
// at the field's size: rows of it span most of the box's height.
TEST_F(KitHeadless, TextFieldDrawsItsBoxAndTheNameAtItsSize) {
  int field = NewTextInput(12, 1, 0, 0, 0);
  ActivateTextInput(field);
  kt::InjectTextInput("\xE5\xA4\xAA\xE9\x83\x8E");  // 太郎
  PumpWindowMessages();
  ClearDrawTarget();
  ASSERT_EQ(DrawTextInput(20, 20, field), 0);
  const BackBufferView b = GetBackBuffer();
  const auto at = [&](int x, int y) { return b.pixels[static_cast<size_t>(y) * b.width + x] | 0xFF000000u; };
  const uint32_t frame = at(16, 16);
  EXPECT_NE(frame, 0xFF000000u) << "the box's frame";
  EXPECT_EQ(at(16, 30), frame);
  EXPECT_EQ(at(20 + 6 * 24, 16), frame) << "room for 12 bytes";
  int top = -1, bottom = -1;
  for (int y = 18; y < 48; ++y)
    for (int x = 20; x < 68; ++x)
      if ((at(x, y) & 0xFF) > 0xC0) {
        if (top < 0) top = y;
        bottom = y;
      }
  EXPECT_GE(bottom - top, 16) << "the name at the field's size";
  FreeAllTextInputs();
}

// The rate the kit reports (S16) is the rate at which frames really follow each other on the
// presentation clock, whatever the vertical blank of the display does.
struct RateCase {
  double vblank_hz;
  int reported;
  bool vsync_paces;
};

class KitPresentationRate : public ::testing::TestWithParam<RateCase> {
 protected:
  void TearDown() override { StopKit(); }
};

TEST_P(KitPresentationRate, ReportedRateIsThePresentedRate) {
  const RateCase c = GetParam();
  kt::SimulateVsync(c.vblank_hz);
  StartHeadless("accelerated");
  EXPECT_EQ(GetDisplayRefreshRate(), c.reported);
  EXPECT_EQ(kt::HasVsync(), c.vsync_paces);
  PresentChangingFrames(1);
  // Changing and unchanged frames alike keep the rhythm.
  const uint64_t start = kt::SimulatedPresentationNs();
  PresentChangingFrames(60);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(PresentScreen(), 0);
  const double seconds = static_cast<double>(kt::SimulatedPresentationNs() - start) / 1e9;
  EXPECT_NEAR(120.0 / seconds, c.reported, c.reported * 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, KitPresentationRate,
    ::testing::Values(RateCase{60.0, 60, true}, RateCase{59.94, 60, true},
                      RateCase{50.0, 50, true},
                      // a virtual display's wait at an odd rate, faster displays
                      RateCase{63.0, 60, false}, RateCase{75.0, 60, false},
                      RateCase{144.0, 60, false}, RateCase{40.0, 60, false}),
    [](const ::testing::TestParamInfo<RateCase>& row) {
      std::string hz = std::to_string(static_cast<int>(row.param.vblank_hz * 100));
      return "Vblank" + hz.insert(hz.size() - 2, "_") + "Hz";
    });

TEST(KitPresentation, ADisplayTurnedFasterUnderTheKitIsPacedByTheClock) {
  kt::SimulateVsync(60.0);
  StartHeadless("accelerated");
  ASSERT_EQ(GetDisplayRefreshRate(), 60);
  ASSERT_TRUE(kt::HasVsync());
  kt::SimulateVsync(144.0);  // the window moved to a faster display
  PresentChangingFrames(40);
  EXPECT_FALSE(kt::HasVsync());
  const uint64_t start = kt::SimulatedPresentationNs();
  PresentChangingFrames(60);
  EXPECT_NEAR(static_cast<double>(kt::SimulatedPresentationNs() - start) / 1e9, 1.0, 0.01);
  EXPECT_EQ(GetDisplayRefreshRate(), 60);
  StopKit();
}

TEST(KitPresentation, TheFramebufferPathPacesByTheClock) {
  kt::SimulateVsync(60.0);
  StartHeadless("software");
  EXPECT_EQ(kt::PresentationPath(), "software");
  EXPECT_EQ(GetDisplayRefreshRate(), 60);
  EXPECT_FALSE(kt::HasVsync());
  PresentChangingFrames(1);
  const uint64_t start = kt::SimulatedPresentationNs();
  PresentChangingFrames(60);
  EXPECT_NEAR(static_cast<double>(kt::SimulatedPresentationNs() - start) / 1e9, 1.0, 0.01);
  StopKit();
}

TEST(KitPresentation, UnchangedFramesAreNotShownAgain) {
  for (const char* path : {"", "accelerated"}) {
    SCOPED_TRACE(path);
    StartHeadless(path);
    PresentChangingFrames(1);
    const int64_t shown = kt::ShownFrameCount();
    for (int i = 0; i < 10; ++i) {
      ClearDrawTarget();
      DrawRectangle(0, 0, 1, 1, 0xFFFFFF, 1);  // the same picture drawn again
      ASSERT_EQ(PresentScreen(), 0);
    }
    EXPECT_EQ(kt::ShownFrameCount(), shown);
    EXPECT_EQ(kt::PresentationBytes(), 0u);  // without the menu bar no copy of the screen is kept
    DrawRectangle(319, 239, 320, 240, 0x010000, 1);  // one pixel, one step of red
    PresentScreen();
    EXPECT_EQ(kt::ShownFrameCount(), shown + 1);
    PresentScreen();
    EXPECT_EQ(kt::ShownFrameCount(), shown + 1);
    // The window lost its contents, or changed size: the picture is shown again.
    kt::InjectExpose();
    PresentScreen();
    EXPECT_EQ(kt::ShownFrameCount(), shown + 2);
    SetWindowScale(2.0);
    PresentScreen();
    EXPECT_EQ(kt::ShownFrameCount(), shown + 3);
    SetDisplayMode(200, 100, 32, 60);
    ClearDrawTarget();
    PresentScreen();
    EXPECT_EQ(kt::ShownFrameCount(), shown + 4);
    // Over a back buffer nobody wrote, the menu bar appearing or lighting an item is shown.
    AddMenuItemByName("", "File", 'F');
    PresentScreen();
    PresentScreen();
    EXPECT_EQ(kt::ShownFrameCount(), shown + 5);
    constexpr int kAlt = 0x38;  // alone, it gives the bar the keyboard's focus
    kt::InjectKey(kAlt, true);
    kt::InjectKey(kAlt, false);
    PumpWindowMessages();
    ASSERT_EQ(kt::HotMenuLabel(), "File");
    PresentScreen();
    PresentScreen();
    EXPECT_EQ(kt::ShownFrameCount(), shown + 6);
    ResetWindowMenu();
    StopKit();
  }
}

// What the window shows, in both paths: the back buffer's colours exactly at its own size;
// scaled and centred with black around it in a window of another shape.
TEST(KitPresentation, TheWindowShowsTheBackBuffer) {
  for (const char* path : {"", "accelerated"}) {
    SCOPED_TRACE(path);
    StartHeadless(path);
    EXPECT_EQ(kt::PresentationPath(), *path ? "accelerated" : "software");
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; x += 4) {
        DrawRectangle(x, y, x + 4, y + 1, static_cast<uint32_t>(x * 0x10203 + y * 0x30107), 1);
      }
    }
    PresentScreen();
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_EQ(kt::ReadShownPicture(&shown, &w, &h), 0);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    BackBufferView back = GetBackBuffer();
    int differ = 0;
    for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != (back.pixels[i] | 0xFF000000u);
    EXPECT_EQ(differ, 0);

    // A window twice as wide as its height allows: the picture fills the height, centred.
    SetWindowScale(2.0, 1.0);
    ClearDrawTarget();
    DrawRectangle(0, 0, 160, 240, 0x3050F0, 1);
    DrawRectangle(160, 0, 320, 240, 0xF05030, 1);
    PresentScreen();
    ASSERT_EQ(kt::ReadShownPicture(&shown, &w, &h), 0);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 240);
    auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * w + x]; };
    EXPECT_EQ(at(10, 120), 0xFF000000u);
    EXPECT_EQ(at(630, 120), 0xFF000000u);
    EXPECT_EQ(at(240, 120), 0xFF3050F0u);
    EXPECT_EQ(at(400, 120), 0xFFF05030u);
    // Twice the size: each pixel twice as wide and high.
    SetWindowScale(2.0);
    PresentScreen();
    ASSERT_EQ(kt::ReadShownPicture(&shown, &w, &h), 0);
    ASSERT_EQ(w, 640);
    EXPECT_EQ(at(100, 300), 0xFF3050F0u);
    EXPECT_EQ(at(500, 300), 0xFFF05030u);
    StopKit();
  }
}

// A menu bar built before the start: the first window is the game screen plus the bar, and the
// picture is shown at 1:1 below the bar, not shrunk into the screen's size. At twice the scale
// the picture doubles under the bar, which keeps its own height, on both presentation paths.
TEST(KitPresentation, TheFirstWindowHoldsTheScreenAndTheMenuBar) {
  for (const char* path : {"", "accelerated"}) {
    for (double scale : {1.0, 2.0}) {
      SCOPED_TRACE(std::string(path) + " " + std::to_string(scale));
      AddMenuItemByName("", "File");
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      if (*path) setenv("KYVE_RENDERER", path, 1);
      ASSERT_EQ(SetDisplayMode(320, 240, 32, 60), 0);
      SetWindowScale(scale);
      ChangeWindowMode(1);
      ASSERT_EQ(LibraryInitialize(), 0) << KitErrorText();
      const int bar = MenuBarHeight();
      ASSERT_GT(bar, 0);
      SetBlendMode(0, 255);
      for (int y = 0; y < 240; ++y) DrawRectangle(0, y, 320, y + 1, static_cast<uint32_t>(y * 0x10101), 1);
      DrawRectangle(0, 100, 320, 140, 0xFF0000, 1);
      PresentScreen();
      std::vector<uint32_t> shown;
      int w = 0, h = 0;
      ASSERT_EQ(kt::ReadShownPicture(&shown, &w, &h), 0);
      EXPECT_EQ(w, static_cast<int>(320 * scale));
      EXPECT_EQ(h, static_cast<int>(240 * scale) + bar);
      auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * w + x]; };
      EXPECT_EQ(at(w - 3, bar / 2), 0xFFF0F0F0u);  // the bar across the window
      EXPECT_EQ(at(w - 3, bar - 1), 0xFF808080u);
      EXPECT_EQ(at(w / 2, bar + static_cast<int>(120 * scale)), 0xFFFF0000u);
      int differ = 0;
      for (int y = 0; y < 240 && scale == 1.0 && h == 240 + bar; ++y) {
        const uint32_t row = y >= 100 && y < 140 ? 0xFFFF0000u : 0xFF000000u | static_cast<uint32_t>(y * 0x10101);
        for (int x = 0; x < 320; ++x) differ += at(x, bar + y) != row;
      }
      EXPECT_EQ(differ, 0);
      ResetWindowMenu();
      StopKit();
      SetWindowScale(1.0);
    }
  }
}

// A display letterboxed around a 320 × 200 game screen: what is drawn in the bands above and
// below the screen (a tall background, rows laid out below it) is not shown, on both
// presentation paths and in a window at twice the size.
TEST(KitPresentation, OnlyTheGameScreenShowsInALetterboxedDisplay) {
  for (const char* path : {"", "accelerated"}) {
    SCOPED_TRACE(path);
    SetGameScreenSize(320, 200);
    StartHeadless(path);  // a 320 × 240 display
    MouseOffset = {0, 20};
    DrawRectangle(0, 0, 320, 240, 0xFFFFFF, 1);
    PresentScreen();
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_EQ(kt::ReadShownPicture(&shown, &w, &h), 0);
    ASSERT_EQ(h, 240);
    auto row_is = [&](int y, uint32_t colour) {
      int differ = 0;
      for (int x = 0; x < w; ++x) differ += shown[static_cast<size_t>(y) * w + x] != colour;
      return differ == 0;
    };
    for (int y : {0, 19, 220, 239}) EXPECT_TRUE(row_is(y, 0xFF000000u)) << y;
    for (int y : {20, 120, 219}) EXPECT_TRUE(row_is(y, 0xFFFFFFFFu)) << y;
    SetWindowScale(2.0);
    PresentScreen();
    ASSERT_EQ(kt::ReadShownPicture(&shown, &w, &h), 0);
    ASSERT_EQ(h, 480);
    for (int y : {0, 39, 440, 479}) EXPECT_TRUE(row_is(y, 0xFF000000u)) << y;
    for (int y : {41, 240, 438}) EXPECT_TRUE(row_is(y, 0xFFFFFFFFu)) << y;
    StopKit();
    SetWindowScale(1.0);
  }
}

// Without a display the start fails with a reason instead of running unseen and unpaced.
TEST(KitStart, FailsWithAReasonWithoutADisplay) {
  LibraryShutdown();  // a kit still running from before would not start again
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::vector<std::pair<std::string, bool>> saved;
  for (const char* name : names) {
    const char* value = getenv(name);
    saved.emplace_back(value ? value : "", value != nullptr);
    unsetenv(name);
  }
  EXPECT_EQ(LibraryInitialize(), -1);
  EXPECT_EQ(KitErrorText(), "no display: set DISPLAY or WAYLAND_DISPLAY");
  EXPECT_FALSE(IsLibraryInitialized());
  LibraryShutdown();  // the program ends the kit before it prints the reason
  EXPECT_EQ(KitErrorText(), "no display: set DISPLAY or WAYLAND_DISPLAY");
  setenv("WAYLAND_DISPLAY", "", 1);  // empty names no display either
  EXPECT_EQ(LibraryInitialize(), -1);
  EXPECT_EQ(KitErrorText(), "no display: set DISPLAY or WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);  // a driver the user names is tried
  EXPECT_EQ(LibraryInitialize(), -1);
  EXPECT_EQ(KitErrorText().rfind("cannot start video: ", 0), 0u) << KitErrorText();
  EXPECT_GT(KitErrorText().size(), std::string("cannot start video: ").size());
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i].second) {
      setenv(names[i], saved[i].first.c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
  StartHeadless("");
  EXPECT_TRUE(KitErrorText().empty());
  StopKit();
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

// The automatic path makes an OpenGL context only where a graphics processor's device exists:
// a machine without one never loads a software rasteriser to learn that it is one.
TEST(KitWindow, AGpuIsKnownByItsDeviceNodeWithoutAContext) {
  struct Case {
    std::vector<const char*> files;
    bool gpu;
  };
  for (const Case& c : {Case{{}, false}, Case{{"null", "dri/"}, false}, Case{{"dri/by-path/"}, false},
                        Case{{"dri/card0"}, true}, Case{{"dri/renderD128"}, true}, Case{{"nvidia0"}, true}}) {
    test_files::TempFolder dev;
    std::string listed;
    for (const char* file : c.files) {
      const std::string path = dev.Sub(file);
      listed += std::string(file) + " ";
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      if (path.back() != '/') std::ofstream(path).put('\n');
    }
    EXPECT_EQ(kit_internal::GpuDeviceIn(dev.path()), c.gpu) << listed;
  }
  EXPECT_FALSE(kit_internal::GpuDeviceIn("/no/such/folder"));
}

}  // namespace
}  // namespace platform
