// The screen-modes chapter end to end: the window menu's "最大化" chosen on the kit's own menu
// bar, the W key back to the window, full screen left at shutdown; CFG_SCR in the settings file
// after each switch and clicks mapped through the letterbox.
#include "platform/settings_file.h"
#include "program/program.h"
#include "program/testgame_fixture.h"
#include "screens/screen_modes.h"
#include "screens/window_menu.h"

namespace {

using namespace testgame;
namespace kt = platform::kit_testing;

int StoredScreenMode() {
  platform::RegIniFile key("Software\\" + core::g.Config.RegistryKey);
  return platform::RegIniReadNumber(key, core::g.Config.RegistrySection, "CFG_SCR", -1);
}

// A press and release at a window position, one frame each.
void PressAt(int x, int y) {
  kt::InjectMouseMove(x, y);
  kt::InjectMouseButton(0, true);
  ASSERT_TRUE(program::RunFrameLoopOnce());
  kt::InjectMouseButton(0, false);
  ASSERT_TRUE(program::RunFrameLoopOnce());
}

TEST_F(TestGame, MenuAndKeysSwitchScreenModes) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  // The program entry builds the menu bar once the kit is set up.
  screens::BuildWindowMenu(1);
  ASSERT_EQ(platform::MenuBarHeight(), 20);
  int x1, y1, x2, y2;
  ASSERT_TRUE(kt::MenuItemBox(screens::kMenuMaximise, &x1, &y1, &x2, &y2));
  // A desktop of 16:10, of another shape than the 1280 × 720 screen.
  struct DesktopBack {
    ~DesktopBack() { kt::SetHeadlessDesktop(1920, 1080, 1040); }  // the kit's default desktop
  } desktop_back;
  kt::SetHeadlessDesktop(1920, 1200, 1160);
  PressAt((x1 + x2) / 2, (y1 + y2) / 2);
  ASSERT_EQ(core::g.ScreenMode, core::kMaximised);
  EXPECT_EQ(StoredScreenMode(), 2);
  EXPECT_EQ(platform::MenuBarHeight(), 0);
  // On the 1920 × 1200 desktop the 1280 × 720 picture is letterboxed: 40 rows above and below.
  EXPECT_EQ(platform::MouseOffset.x, 0);
  EXPECT_EQ(platform::MouseOffset.y, 40);
  EXPECT_EQ(platform::GetBackBuffer().height, 800);
  // A click on the picture reaches the page through the letterbox: game (400, 100).
  const double scale = core::g.WindowScale;
  PressAt(static_cast<int>(400 * scale), static_cast<int>((100 + 40) * scale));
  EXPECT_NEAR(core::g.MouseX, 400, 1);
  EXPECT_NEAR(core::g.MouseY, 100, 1);

  // W goes back to the window, with its menu bar.
  kt::InjectKey(0x11, true);
  ASSERT_TRUE(RunFrames(1));
  kt::InjectKey(0x11, false);
  ASSERT_TRUE(RunFrames(1));
  EXPECT_EQ(core::g.ScreenMode, core::kWindowed);
  EXPECT_EQ(StoredScreenMode(), 0);
  EXPECT_EQ(platform::MenuBarHeight(), 20);
  EXPECT_EQ(platform::MouseOffset.x, 0);

  // Full screen, left at shutdown: the next start is full screen again.
  ASSERT_EQ(screens::SetScreenMode(core::kFullScreen), 0);
  EXPECT_EQ(StoredScreenMode(), 1);
  ASSERT_TRUE(RunFrames(2));
  program::Shutdown(false);
  EXPECT_EQ(core::g.ScreenMode, core::kWindowed);
  EXPECT_EQ(StoredScreenMode(), 1);
}

// A start with a stored maximised mode, as the program makes it: the menu bar built for the
// stored mode before the kit runs, then the start-up, which reads the left Shift key. Shift
// keeps the window, and a refused switch leaves it: both with the window's menu bar.
TEST_F(TestGame, AWindowAtTheStartHasItsMenuBar) {
  const struct {
    const char* name;
    bool shift;
    int refused_depths;
    int mode;
  } cases[] = {
      {"stored maximised", false, 0, 2},
      {"Shift held", true, 0, 0},
      {"the display refused", false, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::WriteGameSettingNumber("CFG_SCR", 2);
    platform::LibraryShutdown();
    program::ResetUnitStates();
    ASSERT_EQ(core::ReadConfiguration(game_.string()), 0);
    ASSERT_EQ(core::g.ScreenMode, core::kMaximised);
    program::SetUpKit();
    screens::BuildWindowMenu(1);
    ASSERT_EQ(platform::LibraryInitialize(), 0);
    if (c.shift) kt::InjectKey(0x2A, true);
    kt::RefuseDisplayDepths(c.refused_depths);
    ASSERT_EQ(program::InitGame(), 0);
    kt::RefuseDisplayDepths(0);
    EXPECT_EQ(core::g.ScreenMode, c.mode);
    EXPECT_EQ(platform::MenuBarHeight(), c.mode == 0 ? 20 : 0);
    int x1, y1, x2, y2;
    EXPECT_EQ(kt::MenuItemBox(screens::kMenuMaximise, &x1, &y1, &x2, &y2), c.mode == 0);
    EXPECT_EQ(StoredScreenMode(), 2);  // the stored mode changes only when the player switches
    if (c.shift) kt::InjectKey(0x2A, false);
  }
}

}  // namespace
