// Screen modes on a headless kit: the letterbox of the maximised mode, the full-screen display
// choice, the fallbacks, MouseOffset, S16 and CFG_SCR; the window menu's items and greying.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "platform/web_browser.h"
#include "screens/screen_modes.h"
#include "screens/window_menu.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "support/temp_folder.h"

namespace screens {
namespace {

namespace kt = platform::kit_testing;
using core::g;

int restores = 0;

class ScreenModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_home_.Set(folder_.Sub("config"));
    video_driver_.Set("dummy");
    kt::SetHeadlessDisplayModes({});
    kt::RefuseDisplayDepths(0);
    kt::RefuseWindowModeChanges(0);
    g = core::CoreState{};
    g.Config.RegistryKey = "KyveScreenModeTest";
    g.Config.RegistrySection = "Test";
    Modes = ScreenModeState{};
    platform::MouseOffset = {};
    for (int n = 0; n < script::kSCount; ++n) script::SetS(n, 0);
    script::SetS(script::kSPlayState, script::kPlayGame);
    saved_commands_ = script::Commands;
    restores = 0;
    script::Commands.RestoreGraphics = [](int) { ++restores; };
  }
  void TearDown() override {
    script::Commands = saved_commands_;
    platform::LibraryShutdown();
    kt::SetHeadlessDisplayModes({});
    kt::RefuseDisplayDepths(0);
    kt::RefuseWindowModeChanges(0);
    kt::SetHeadlessDesktop(1920, 1080, 1040);
  }
  // The kit started in a window of the screen's size, the window menu built.
  void Start(int screen_w, int screen_h, int desktop_w, int desktop_h, int work_area = 1040) {
    kt::SetHeadlessDesktop(desktop_w, desktop_h, work_area);
    g.ScreenMode = core::kWindowed;
    g.WindowScale = 1.0;
    Modes = ScreenModeState{};
    platform::MouseOffset = {};
    restores = 0;
    g.Config.ScreenWidth = screen_w;
    g.Config.ScreenHeight = screen_h;
    g.DesktopWidth = desktop_w;
    g.DesktopHeight = desktop_h;
    platform::SetDisplayMode(screen_w, screen_h, 32, 60);
    platform::SetGameScreenSize(screen_w, screen_h);
    platform::SetWindowScale(1.0);
    platform::ChangeWindowMode(1);
    platform::SetWindowStyleIndex(0);
    ASSERT_EQ(platform::LibraryInitialize(), 0) << platform::KitErrorText();
    BuildWindowMenu(1);
  }
  // CFG_SCR as the next start reads it; -1 when never written.
  static int StoredMode() {
    const int32_t kept = g.ScreenMode;
    g.Config.Cfg[core::kCfgScreenMode] = 0;
    core::ReadUserSettings();
    const int32_t stored = g.ScreenMode;
    g.ScreenMode = kept;
    return stored;
  }
  static std::pair<int, int> BackBufferSize() {
    const platform::BackBufferView view = platform::GetBackBuffer();
    return {view.width, view.height};
  }
  test_files::TempFolder folder_;
  test_files::EnvironmentVariable config_home_{"XDG_CONFIG_HOME"};
  test_files::EnvironmentVariable video_driver_{"SDL_VIDEODRIVER"};
  script::CommandTable saved_commands_;
};

struct MaximiseCase {
  int screen_w, screen_h, desktop_w, desktop_h;
  int display_w, display_h, offset_x, offset_y;
  double scale;
};

TEST_F(ScreenModeTest, MaximisedLetterboxesToTheDesktopAspect) {
  const MaximiseCase cases[] = {
      {800, 600, 1920, 1080, 1067, 600, 133, 0, 1920.0 / 1067},  // pillarbox
      {800, 600, 1280, 1024, 800, 640, 0, 20, 1.6},              // letterbox
      {1280, 720, 1366, 768, 1280, 720, 0, 0, 1366.0 / 1280},    // within 5/100: as it is
  };
  for (const MaximiseCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.desktop_w) + "x" + std::to_string(c.desktop_h));
    Start(c.screen_w, c.screen_h, c.desktop_w, c.desktop_h);
    EXPECT_EQ(SetScreenMode(core::kMaximised), 0);
    EXPECT_EQ(g.ScreenMode, core::kMaximised);
    EXPECT_EQ(BackBufferSize(), std::make_pair(c.display_w, c.display_h));
    EXPECT_EQ(Modes.DisplayWidth, c.display_w);
    EXPECT_EQ(platform::MouseOffset.x, c.offset_x);
    EXPECT_EQ(platform::MouseOffset.y, c.offset_y);
    EXPECT_DOUBLE_EQ(g.WindowScale, c.scale);
    EXPECT_DOUBLE_EQ(platform::GetWindowScale(), c.scale);
    EXPECT_EQ(platform::MenuBarHeight(), 0);  // no menu bar
    EXPECT_EQ(StoredMode(), 2);
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(SetScreenMode(core::kMaximised), 0);  // already there: nothing happens
    EXPECT_EQ(restores, 1);
    platform::LibraryShutdown();
  }
}

TEST_F(ScreenModeTest, MousePositionsMapBackThroughTheLetterbox) {
  Start(800, 600, 1920, 1080);
  ASSERT_EQ(SetScreenMode(core::kMaximised), 0);
  // The window covers the desktop; its middle is the game picture's middle.
  kt::InjectMouseMove(960, 540);
  platform::PumpWindowMessages();
  int x = 0, y = 0;
  platform::GetMousePosition(&x, &y);
  EXPECT_NEAR(x - platform::MouseOffset.x, 400, 1);
  EXPECT_NEAR(y - platform::MouseOffset.y, 300, 1);
  // The left pillar lies left of the game picture.
  kt::InjectMouseMove(100, 540);
  platform::PumpWindowMessages();
  platform::GetMousePosition(&x, &y);
  EXPECT_LT(x - platform::MouseOffset.x, 0);
}

TEST_F(ScreenModeTest, BackToTheWindowFitsTheWorkArea) {
  const struct {
    int work_area;
    double scale;
  } cases[] = {{700, 700.0 / 784}, {784, 1.0}, {1040, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work_area);
    Start(1280, 720, 1920, 1080, c.work_area);
    ASSERT_EQ(SetScreenMode(core::kMaximised), 0);
    EXPECT_EQ(SetScreenMode(core::kWindowed), 0);
    EXPECT_EQ(g.ScreenMode, core::kWindowed);
    EXPECT_DOUBLE_EQ(g.WindowScale, c.scale);
    EXPECT_EQ(BackBufferSize(), std::make_pair(1280, 720));
    EXPECT_EQ(platform::MouseOffset.x, 0);
    EXPECT_EQ(platform::MenuBarHeight(), 20);  // the menu is back
    EXPECT_EQ(StoredMode(), 0);
    platform::LibraryShutdown();
  }
}

TEST_F(ScreenModeTest, DesktopOfTheScreenSizeGivesPlainFullScreen) {
  Start(800, 600, 800, 600);
  EXPECT_EQ(SetScreenMode(core::kMaximised), 0);
  EXPECT_EQ(g.ScreenMode, core::kFullScreenDesktop);
  EXPECT_EQ(BackBufferSize(), std::make_pair(800, 600));
  EXPECT_EQ(StoredMode(), 3);
  EXPECT_EQ(SetScreenMode(core::kWindowed), 0);
  EXPECT_EQ(g.ScreenMode, core::kWindowed);
  EXPECT_EQ(platform::MenuBarHeight(), 20);
  EXPECT_EQ(StoredMode(), 0);
}

TEST_F(ScreenModeTest, FullScreenTakesTheBestDisplayMode) {
  using Modes_ = std::vector<platform::DisplayModeInfo>;
  const struct {
    const char* name;
    Modes_ modes;
    int result, width, height, bits;
  } cases[] = {
      {"exact at 16 bits", {{800, 600, 32, 60}, {1024, 768, 16, 60}}, 0, 1024, 768, 16},
      {"smallest larger", {{1600, 1200, 32, 60}, {1280, 1024, 32, 60}, {640, 480, 32, 60}}, 0, 1280, 1024, 32},
      {"not below twice the size", {{2560, 1600, 32, 60}}, 1, 1024, 768, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kt::SetHeadlessDisplayModes(c.modes);
    Start(1024, 768, 1280, 960);
    EXPECT_EQ(SetScreenMode(core::kFullScreen), c.result);
    EXPECT_EQ(BackBufferSize(), std::make_pair(c.width, c.height));
    EXPECT_EQ(Modes.DisplayBits, c.bits);
    if (c.result == 0) {
      EXPECT_EQ(g.ScreenMode, core::kFullScreen);
      EXPECT_EQ(platform::MouseOffset.x, (c.width - 1024) / 2);
      EXPECT_EQ(platform::MouseOffset.y, (c.height - 768) / 2);
      EXPECT_EQ(platform::MenuBarHeight(), 0);
      EXPECT_EQ(StoredMode(), 1);
    } else {
      // Refused before anything changed.
      EXPECT_EQ(g.ScreenMode, core::kWindowed);
      EXPECT_EQ(restores, 0);
      EXPECT_EQ(platform::MenuBarHeight(), 20);
    }
    platform::LibraryShutdown();
  }
}

// Full screen keeps the desktop's own mode and shows the display size chosen from the modes as
// a monitor set to it would: scaled to the desktop, its shape kept, black around the game
// screen; the mouse still lands on game pixels.
TEST_F(ScreenModeTest, FullScreenShowsTheChosenDisplayScaledToTheDesktop) {
  struct Rect {
    int x1, y1, x2, y2;
  };
  const struct {
    const char* name;
    int screen_w, screen_h;
    std::vector<platform::DisplayModeInfo> modes;
    int display_w, display_h;
    Rect game;  // where the game screen lands on the 1920 × 1080 desktop
  } cases[] = {
      {"a mode of the screen's size fills the desktop", 1280, 720, {{1920, 1080, 32, 60}, {1280, 720, 32, 60}},
       1280, 720, {0, 0, 1920, 1080}},
      {"only the desktop's size: the screen at 1:1 in the middle", 1280, 720, {{1920, 1080, 32, 60}},
       1920, 1080, {320, 180, 1600, 900}},
      {"a 4:3 mode, pillarboxed and scaled by 0.9", 1024, 768, {{1600, 1200, 32, 60}},
       1600, 1200, {499, 194, 1421, 886}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kt::SetHeadlessDisplayModes(c.modes);
    Start(c.screen_w, c.screen_h, 1920, 1080);
    ASSERT_EQ(SetScreenMode(core::kFullScreen), 0);
    ASSERT_EQ(BackBufferSize(), std::make_pair(c.display_w, c.display_h));
    platform::DrawRectangle(0, 0, c.display_w, c.display_h, 0xFFFFFF, 1);
    platform::PresentScreen();
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_EQ(kt::ReadShownPicture(&shown, &w, &h), 0);
    ASSERT_EQ(std::make_pair(w, h), std::make_pair(1920, 1080));
    auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * w + x]; };
    const Rect& r = c.game;
    for (auto [x, y] : {std::pair{r.x1, r.y1}, std::pair{r.x2 - 1, r.y2 - 1}, std::pair{960, 540}})
      EXPECT_EQ(at(x, y), 0xFFFFFFFFu) << x << "," << y;
    // The bands beside the game screen, where it does not reach the desktop's edge.
    EXPECT_TRUE(r.x1 == 0 || at(r.x1 - 1, 540) == 0xFF000000u);
    EXPECT_TRUE(r.x2 == w || at(r.x2, 540) == 0xFF000000u);
    EXPECT_TRUE(r.y1 == 0 || at(960, r.y1 - 1) == 0xFF000000u);
    EXPECT_TRUE(r.y2 == h || at(960, r.y2) == 0xFF000000u);
    kt::InjectMouseMove(960, 540);
    platform::PumpWindowMessages();
    int x = 0, y = 0;
    platform::GetMousePosition(&x, &y);
    EXPECT_EQ(x - platform::MouseOffset.x, c.screen_w / 2);
    EXPECT_EQ(y - platform::MouseOffset.y, c.screen_h / 2);
    platform::LibraryShutdown();
  }
}

// Maximised, the window goes borderless to the desktop's corner; back in the window it stands
// where it stood before, each time.
TEST_F(ScreenModeTest, BackFromMaximisedTheWindowStandsWhereItStood) {
  Start(1280, 720, 1600, 1000);
  int before_x = 0, before_y = 0, x = 0, y = 0;
  kt::WindowPlace(&before_x, &before_y);
  ASSERT_NE(std::make_pair(before_x, before_y), std::make_pair(0, 0));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(SetScreenMode(core::kMaximised), 0);
    kt::WindowPlace(&x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    ASSERT_EQ(SetScreenMode(core::kWindowed), 0);
    kt::WindowPlace(&x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(before_x, before_y));
  }
}

// A window another program moved comes back where it was moved to, after any way out of the
// window and back: the place the window system reported last is the one kept. A move reported
// while the window is away (a window manager's answer to the maximised window) is not kept.
TEST_F(ScreenModeTest, AWindowMovedFromOutsideComesBackWhereItWasMoved) {
  const struct {
    const char* name;
    bool round_first;  // maximised and back once before the move
    int away;          // the mode left for
    bool moved_away;   // moved while away rather than before leaving
  } cases[] = {
      {"moved at the start, maximised", false, 2, false},
      {"moved after a round, maximised", true, 2, false},
      {"moved after a round, full screen", true, 1, false},
      {"moved while maximised", true, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(1280, 720, 1600, 1000);
    int start_x = 0, start_y = 0, x = 0, y = 0;
    kt::WindowPlace(&start_x, &start_y);
    if (c.round_first) {
      ASSERT_EQ(SetScreenMode(core::kMaximised), 0);
      ASSERT_EQ(SetScreenMode(core::kWindowed), 0);
    }
    if (!c.moved_away) kt::MoveWindowFromOutside(37, 91);
    platform::PumpWindowMessages();
    ASSERT_EQ(SetScreenMode(c.away), 0);
    if (c.moved_away) kt::MoveWindowFromOutside(37, 91);
    platform::PumpWindowMessages();
    ASSERT_EQ(SetScreenMode(core::kWindowed), 0);
    kt::WindowPlace(&x, &y);
    EXPECT_EQ(std::make_pair(x, y),
              c.moved_away ? std::make_pair(start_x, start_y) : std::make_pair(37, 91));
    platform::LibraryShutdown();
  }
}

TEST_F(ScreenModeTest, FixedFullScreenSizeAndTheEightHundredScreen) {
  g.Settings.FullScreenX = 1024;
  g.Settings.FullScreenY = 768;
  Start(640, 480, 1920, 1080);
  EXPECT_EQ(SetScreenMode(core::kFullScreen), 0);
  EXPECT_EQ(BackBufferSize(), std::make_pair(1024, 768));
  EXPECT_EQ(platform::MouseOffset.x, 192);
  platform::LibraryShutdown();
  g.Settings.FullScreenX = 0;
  kt::SetHeadlessDisplayModes({{2560, 1600, 32, 60}});  // nothing would fit 800 × 600
  Start(800, 600, 1920, 1080);
  EXPECT_EQ(SetScreenMode(core::kFullScreen), 0);
  EXPECT_EQ(BackBufferSize(), std::make_pair(800, 600));
}

TEST_F(ScreenModeTest, FailedFullScreenFallsBackToTheWindow) {
  Start(800, 600, 1920, 1080);
  kt::RefuseWindowModeChanges(3);  // neither directly nor through the window
  EXPECT_EQ(SetScreenMode(core::kFullScreen), 1);
  EXPECT_EQ(g.ScreenMode, core::kWindowed);
  EXPECT_EQ(StoredMode(), 0);
  EXPECT_EQ(BackBufferSize(), std::make_pair(800, 600));
  EXPECT_EQ(platform::MouseOffset.x, 0);
  EXPECT_EQ(platform::MenuBarHeight(), 20);
  // Full screen reached through the window when the direct change fails once.
  kt::RefuseWindowModeChanges(1);
  EXPECT_EQ(SetScreenMode(core::kFullScreen), 0);
  EXPECT_EQ(g.ScreenMode, core::kFullScreen);
  // A failing return to the window is retried through the desktop mode.
  kt::RefuseWindowModeChanges(1);
  EXPECT_EQ(SetScreenMode(core::kWindowed), 0);
  EXPECT_EQ(platform::MenuBarHeight(), 20);
  EXPECT_EQ(BackBufferSize(), std::make_pair(800, 600));
}

TEST_F(ScreenModeTest, RefusedDisplayLeavesTheWindowAsItWas) {
  Start(800, 600, 1920, 1080);
  kt::RefuseDisplayDepths(3);
  EXPECT_EQ(SetScreenMode(core::kMaximised), 1);
  EXPECT_EQ(g.ScreenMode, core::kWindowed);
  EXPECT_EQ(BackBufferSize(), std::make_pair(800, 600));
  EXPECT_EQ(platform::MouseOffset.x, 0);
  EXPECT_EQ(platform::MouseOffset.y, 0);
  // 16 bits serve when 32 are refused.
  kt::RefuseDisplayDepths(2);
  EXPECT_EQ(SetScreenMode(core::kMaximised), 0);
  EXPECT_EQ(BackBufferSize(), std::make_pair(1067, 600));
}

TEST_F(ScreenModeTest, AbsurdDesktopsAndModesNeverBreakTheSwitch) {
  for (auto [w, h] : {std::pair{0, 0}, std::pair{100000, 1}, std::pair{1, 100000}, std::pair{-5, 600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Start(800, 600, w, h);
    const int result = SetScreenMode(core::kMaximised);
    EXPECT_TRUE(result == 0 || result == 1);
    const auto [bw, bh] = BackBufferSize();
    EXPECT_GT(bw, 0);
    EXPECT_LE(bw, 16384);
    EXPECT_GT(bh, 0);
    EXPECT_GE(script::GetS(script::kSRefreshRate), 1);
    EXPECT_LE(script::GetS(script::kSRefreshRate), 1000);
    EXPECT_EQ(SetScreenMode(core::kWindowed), 0);
    platform::LibraryShutdown();
  }
  Start(800, 600, 1920, 1080);
  EXPECT_EQ(SetScreenMode(7), 1);
  EXPECT_EQ(SetScreenMode(-1), 1);
  EXPECT_EQ(g.ScreenMode, core::kWindowed);
}

TEST_F(ScreenModeTest, RefreshRateStaysWithinOneToAThousand) {
  Start(800, 600, 1920, 1080);
  for (int mode : {2, 1, 0}) {
    script::SetS(script::kSRefreshRate, 0);
    ASSERT_EQ(SetScreenMode(mode), 0);
    EXPECT_GE(script::GetS(script::kSRefreshRate), 1);
    EXPECT_LE(script::GetS(script::kSRefreshRate), 1000);
    EXPECT_EQ(g.RefreshRate, script::GetS(script::kSRefreshRate));
  }
}

// Whether an item can be chosen: a greyed one is not taken.
bool Enabled(const char* label) {
  kt::SelectMenuItem(label);
  return platform::IsMenuItemSelected(label) == 1;
}

TEST_F(ScreenModeTest, WindowMenuItemsFollowThePlay) {
  Start(800, 600, 1920, 1080);
  const std::vector<platform::AnsiString> in_play = {kMenuExit, kMenuSave, kMenuLoad, kMenuConfig,
                                                     kMenuBackToTitle, kMenuExitGame, kMenuMaximise};
  EXPECT_EQ(platform::GetMenuItemLabels(), in_play);
  EXPECT_TRUE(Enabled(kMenuSave));
  // A recollection adds its end; a scaled window its way back to the standard size.
  script::SetS(script::kSPlayState, script::kPlayRecollection);
  g.WindowScale = 0.9;
  BuildWindowMenu(1);
  const std::vector<platform::AnsiString> recollection = {
      kMenuExit, kMenuSave, kMenuLoad, kMenuConfig, kMenuBackToTitle, kMenuExitGame,
      kMenuEndRecollection, kMenuStandardSize, kMenuMaximise};
  EXPECT_EQ(platform::GetMenuItemLabels(), recollection);
  EXPECT_EQ(g.StandardSizeItemShown, 1);
  // No game in play: no saving or loading.
  EXPECT_FALSE(Enabled(kMenuSave));
  EXPECT_FALSE(Enabled(kMenuLoad));
  EXPECT_TRUE(Enabled(kMenuConfig));
  BuildWindowMenu(0);
  EXPECT_TRUE(platform::GetMenuItemLabels().empty());
  EXPECT_EQ(platform::MenuBarHeight(), 0);
}

// Under the dictionary, a page of the story, the items that open the save, load and settings
// screens do nothing and are grey; the way back to the title or out of the game stays.
TEST_F(ScreenModeTest, MenuItemsGreyByLevelRestrictionAndScreen) {
  Start(800, 600, 1920, 1080);
  const struct {
    int level, s0, system_screen;
    bool save, load, config, way_out;
  } cases[] = {
      {0, 0, 0, true, true, true, true},      {1, 0, 0, false, true, true, true},
      {2, 0, 0, false, false, true, true},    {3, 0, 0, false, false, false, false},
      {0, 1, 0, false, true, true, true},     {0, 2, 0, false, false, true, true},
      {0, 3, 0, false, false, false, false},  {0, 0, 4, false, false, false, false},
      {-1, -1, 0, true, true, true, true},    {0, 0, 6, false, false, false, true},
      {0, 3, 6, false, false, false, false},
  };
  script::CommandTable table;
  RegisterScreenModeCommands(table);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.s0) + "/" + std::to_string(c.system_screen));
    script::SetS(script::kSSaveRestriction, c.s0);
    g.SystemScreen = c.system_screen;
    table.UpdateWindowMenuItems(c.level);
    EXPECT_EQ(Enabled(kMenuSave), c.save);
    EXPECT_EQ(Enabled(kMenuLoad), c.load);
    EXPECT_EQ(Enabled(kMenuConfig), c.config);
    EXPECT_EQ(Enabled(kMenuExit), c.way_out);
    EXPECT_EQ(Enabled(kMenuBackToTitle), c.way_out);
    EXPECT_TRUE(Enabled(kMenuMaximise));
  }
}

TEST_F(ScreenModeTest, WebCommandLeavesFullScreenFirst) {
  Start(800, 600, 1920, 1080);
  ASSERT_EQ(SetScreenMode(core::kMaximised), 0);
  script::CommandTable table;
  RegisterScreenModeCommands(table);
  table.CommandWeb("http://example.invalid/");
  EXPECT_EQ(g.ScreenMode, core::kWindowed);
  EXPECT_EQ(kt::LastWebAddress(), "http://example.invalid/");
  // Text that is not a web address opens nothing.
  table.CommandWeb("/bin/sh -c true");
  EXPECT_EQ(kt::LastWebAddress(), "http://example.invalid/");
}

TEST(WebAddress, OnlyPlainHttpAddressesPass) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"http://example.invalid/", true}, {"https://example.invalid/a?b=c&d#e", true},
      {"https://", false},               {"file:///etc/passwd", false},
      {"ftp://example.invalid/", false}, {"--help", false},
      {"http://a b", false},             {"http://a;\"x\"", false},
      {"HTTP://upper.invalid", false},   {"http://\x83\x65", false},
      {"/usr/bin/xterm", false},         {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::IsWebAddress(c.text), c.ok) << c.text;
}

// A page written without a scheme opens as http; everything else is checked as before.
TEST(WebAddress, AWwwAddressOpensAsHttp) {
  const struct {
    const char* text;
    const char* opened;
  } cases[] = {
      {"www.example.invalid/page", "http://www.example.invalid/page"},
      {"WWW.Example.invalid", "http://WWW.Example.invalid"},
      {"https://www.example.invalid/", "https://www.example.invalid/"},
      {"www.", ""}, {"www.a b", ""}, {"example.invalid/page", ""}, {"wwwx.invalid", ""},
      {"file:///www.invalid", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::WebAddressToOpen(c.text), c.opened) << c.text;
}

}  // namespace
}  // namespace screens
