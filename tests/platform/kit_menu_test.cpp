// The kit's own window menu bar: its strip above the game picture, the drop-down lists, mouse
// hits, the keyboard (Alt, arrows, Enter, Esc, access letters) and greyed items.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/keyboard_map.h"
#include "platform/kit.h"

namespace platform {
namespace {

namespace kt = kit_testing;

const char* const kFile = "File";
const char* const kSave = "Save";
const char* const kLoad = "Load";
const char* const kQuit = "Quit";
const char* const kTitle = "Title";
constexpr int kAlt = 0x38, kRight = 0xCD;

class KitMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SetDisplayMode(320, 240, 32, 60), 0);
    SetWindowScale(1.0);
    ChangeWindowMode(1);
    ASSERT_EQ(LibraryInitialize(), 0) << KitErrorText();
    // A list under "File", then two items without lists.
    AddMenuItemByName("", kFile, 'F');
    AddMenuItemByName("", kSave, 'S');
    AddMenuItemByName(kFile, kTitle, 'T');
    AddMenuItemByName(kFile, kQuit, 'X');
    AddMenuItemByName("", kLoad, 'L');
  }
  void TearDown() override { LibraryShutdown(); }

  static void ClickAt(int x, int y) {
    kt::InjectMouseMove(x, y);
    kt::InjectMouseButton(0, true);
    kt::InjectMouseButton(0, false);
    PumpWindowMessages();
  }
  static void ClickItem(const char* label) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(kt::MenuItemBox(label, &x1, &y1, &x2, &y2)) << label;
    ClickAt((x1 + x2) / 2, (y1 + y2) / 2);
  }
  // The game's mouse position after a move to a window position.
  static std::pair<int, int> MouseAfterMoveTo(int window_x, int window_y) {
    kt::InjectMouseMove(window_x, window_y);
    PumpWindowMessages();
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    return {x, y};
  }
  static void Press(int code) {
    kt::InjectKey(code, true);
    kt::InjectKey(code, false);
    PumpWindowMessages();
  }
};

TEST_F(KitMenu, StripSitsAboveTheGamePicture) {
  EXPECT_EQ(MenuBarHeight(), 20);
  ClearDrawTarget();
  DrawRectangle(0, 0, 320, 240, 0xFF0000, 1);
  ASSERT_EQ(PresentScreen(), 0);
  std::vector<uint32_t> shown;
  int w = 0, h = 0;
  ASSERT_EQ(kt::ReadShownPicture(&shown, &w, &h), 0);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 260);  // the window grew by the bar
  EXPECT_EQ(shown[static_cast<size_t>(5) * w + 318], 0xFFF0F0F0u);  // the bar, right of the items
  EXPECT_EQ(shown[static_cast<size_t>(20) * w], 0xFFFF0000u);       // the picture starts below it
  // Mouse positions stay relative to the game picture.
  EXPECT_EQ(MouseAfterMoveTo(10, 30), std::make_pair(10, 10));
  // Full screen shows no bar; the picture fills the window again.
  ChangeWindowMode(0);
  EXPECT_EQ(MenuBarHeight(), 0);
  ChangeWindowMode(1);
  ResetWindowMenu();
  EXPECT_EQ(MenuBarHeight(), 0);
}

// The picture with the bar is put together in the copy kept of the screen: beside the back
// buffer the kit holds that one picture, changed or still, with a list open or not.
TEST_F(KitMenu, OnePictureWithTheBarBesideTheBackBuffer) {
  const size_t shown = size_t{320} * 260 * 4;
  const int64_t frames = kt::ShownFrameCount();
  for (uint32_t colour : {0xFF0000u, 0xFF0000u, 0x00FF00u}) {
    DrawRectangle(0, 0, 320, 240, colour, 1);
    ASSERT_EQ(PresentScreen(), 0);
    EXPECT_LE(kt::PresentationBytes(), shown);
  }
  EXPECT_EQ(kt::ShownFrameCount() - frames, 2);  // the repeated red frame is not shown again
  ClickItem(kFile);
  ASSERT_EQ(PresentScreen(), 0);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_EQ(kt::ReadShownPicture(&pixels, &w, &h), 0);
  EXPECT_EQ(pixels[static_cast<size_t>(20) * w + 318], 0xFF00FF00u);  // the picture, right of the list
  EXPECT_EQ(kt::ShownFrameCount() - frames, 3);
  EXPECT_LE(kt::PresentationBytes(), shown);
}

TEST_F(KitMenu, MouseOpensListsAndChoosesItems) {
  int x1, y1, x2, y2;
  EXPECT_FALSE(kt::MenuItemBox(kQuit, &x1, &y1, &x2, &y2));  // its list is closed
  ClickItem(kFile);
  EXPECT_EQ(kt::HotMenuLabel(), kFile);
  // The press on the bar is the menu's: the game sees no button.
  EXPECT_EQ(GetMouseButtons(), 0);
  ClickItem(kQuit);
  EXPECT_EQ(IsMenuItemSelected(kQuit), 1);
  EXPECT_EQ(kt::HotMenuLabel(), "");
  // An item without a list is chosen at once.
  ClickItem(kSave);
  EXPECT_EQ(IsMenuItemSelected(kSave), 1);
  // A greyed item stays unchosen; a press outside closes the list and goes no further.
  SetMenuItemEnabledByName(kTitle, 0);
  ClickItem(kFile);
  ClickItem(kTitle);
  EXPECT_EQ(IsMenuItemSelected(kTitle), 0);
  EXPECT_EQ(kt::HotMenuLabel(), kFile);
  ClickAt(300, 200);
  EXPECT_EQ(kt::HotMenuLabel(), "");
  EXPECT_EQ(GetMouseButtons(), 0);
  // With the menu closed a press in the picture is the game's.
  ClickAt(300, 200);
  EXPECT_EQ(GetMouseButtons(), 1);
}

TEST_F(KitMenu, HoverCarriesAnOpenListAlong) {
  ClickItem(kFile);
  int x1, y1, x2, y2;
  ASSERT_TRUE(kt::MenuItemBox(kQuit, &x1, &y1, &x2, &y2));
  kt::InjectMouseMove((x1 + x2) / 2, (y1 + y2) / 2);
  PumpWindowMessages();
  EXPECT_EQ(kt::HighlightedMenuRow(), kQuit);
  ASSERT_TRUE(kt::MenuItemBox(kSave, &x1, &y1, &x2, &y2));
  kt::InjectMouseMove(x1 + 1, y1 + 1);
  PumpWindowMessages();
  // An item without a list: nothing is chosen by hovering it, it is by a press.
  EXPECT_EQ(IsMenuItemSelected(kSave), 0);
  EXPECT_EQ(kt::HotMenuLabel(), kSave);
  ClickItem(kSave);
  EXPECT_EQ(IsMenuItemSelected(kSave), 1);
}

TEST_F(KitMenu, KeyboardWorksTheBar) {
  uint8_t keys[256];
  Press(kAlt);  // Alt alone takes the bar
  EXPECT_EQ(kt::HotMenuLabel(), kFile);
  Press(kRight);
  EXPECT_EQ(kt::HotMenuLabel(), kSave);
  Press(kRight);
  Press(kRight);  // round to the first
  EXPECT_EQ(kt::HotMenuLabel(), kFile);
  Press(dik::kDown);  // opens the list on its first row
  EXPECT_EQ(kt::HighlightedMenuRow(), kTitle);
  Press(dik::kDown);
  EXPECT_EQ(kt::HighlightedMenuRow(), kQuit);
  Press(dik::kReturn);
  EXPECT_EQ(IsMenuItemSelected(kQuit), 1);
  EXPECT_EQ(kt::HotMenuLabel(), "");
  GetKeyboardSnapshot(keys);
  EXPECT_EQ(keys[dik::kReturn], 0);  // the menu's keys are not the game's
  EXPECT_EQ(keys[dik::kDown], 0);
  // Esc closes the list, then leaves the bar.
  Press(kAlt);
  Press(dik::kDown);
  Press(dik::kEscape);
  EXPECT_EQ(kt::HotMenuLabel(), kFile);
  EXPECT_EQ(kt::HighlightedMenuRow(), "");
  Press(dik::kEscape);
  EXPECT_EQ(kt::HotMenuLabel(), "");
  GetKeyboardSnapshot(keys);
  EXPECT_EQ(keys[dik::kEscape], 0);
}

TEST_F(KitMenu, AccessLettersWithAlt) {
  uint8_t keys[256];
  kt::InjectKey(kAlt, true);
  kt::InjectKey(dik::kL, true);
  kt::InjectKey(dik::kL, false);
  kt::InjectKey(kAlt, false);
  PumpWindowMessages();
  EXPECT_EQ(IsMenuItemSelected(kLoad), 1);
  EXPECT_EQ(kt::HotMenuLabel(), "");  // Alt's release after a letter does not take the bar
  // Alt+F opens the list; its letters choose in it.
  kt::InjectKey(kAlt, true);
  kt::InjectKey(0x21, true);  // F
  kt::InjectKey(kAlt, false);
  PumpWindowMessages();
  EXPECT_EQ(kt::HotMenuLabel(), kFile);
  Press(0x14);  // T
  EXPECT_EQ(IsMenuItemSelected(kTitle), 1);
  // Without Alt a letter is the game's.
  Press(dik::kS);
  EXPECT_EQ(IsMenuItemSelected(kSave), 0);
  GetKeyboardSnapshot(keys);
  EXPECT_EQ(keys[dik::kS], 0x80);
  GetKeyboardSnapshot(keys);
  EXPECT_EQ(keys[kAlt], 0);  // no key stays held
}

// A window at twice the scale, or as a window manager's maximise leaves it: the picture is
// scaled under the bar, which keeps its own size at the top, across the window; its list too.
TEST_F(KitMenu, AScaledWindowKeepsTheBarAtItsOwnSize) {
  for (bool from_outside : {false, true}) {
    SCOPED_TRACE(from_outside);
    if (from_outside) {
      kt::ResizeWindowFromOutside(640, 500);
      PumpWindowMessages();
    } else {
      SetWindowScale(2.0);
    }
    EXPECT_EQ(GetWindowScale(), 2.0);
    DrawRectangle(0, 0, 320, 240, 0xFF0000, 1);
    ClickItem(kFile);  // at the bar's own size
    EXPECT_EQ(kt::HotMenuLabel(), kFile);
    ASSERT_EQ(PresentScreen(), 0);
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_EQ(kt::ReadShownPicture(&shown, &w, &h), 0);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 500);
    auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * w + x]; };
    EXPECT_EQ(at(630, 5), 0xFFF0F0F0u);   // the bar, right of the items
    EXPECT_EQ(at(630, 19), 0xFF808080u);  // its lower edge
    EXPECT_EQ(at(630, 20), 0xFFFF0000u);  // the picture right under it
    EXPECT_EQ(at(639, 499), 0xFFFF0000u);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(kt::MenuItemBox(kTitle, &x1, &y1, &x2, &y2));
    EXPECT_EQ(y1, 21);  // the list's first row, right under the bar
    EXPECT_NE(at(x2 - 2, y1 + 2), 0xFFFF0000u);  // the list over the picture
    EXPECT_EQ(at(x2 + 40, y1 + 2), 0xFFFF0000u);
    Press(dik::kEscape);
    Press(dik::kEscape);
    // The game's mouse: back-buffer pixels under the bar.
    EXPECT_EQ(MouseAfterMoveTo(100, 20 + 100), std::make_pair(50, 50));
    SetWindowScale(1.0);
  }
}

}  // namespace
}  // namespace platform
