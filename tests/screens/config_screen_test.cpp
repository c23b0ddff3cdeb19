// The settings screen and its font chooser: regions acting on their settings, sliders and
// arrows, cancel and defaults, the composed screen, and settings out of every range.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/byte_reader.h"
#include "platform/fonts.h"
#include "platform/kit.h"
#include "platform/settings_file.h"
#include "resources/archives.h"
#include "scene/glyph_cache.h"
#include "scene/message_window.h"
#include "scene/scene_fixture.h"
#include "scene/small_font.h"
#include "scene/soft_image_ops.h"
#include "screens/config_screen.h"
#include "screens/font_chooser.h"
#include "screens/system_dialog.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "support/temp_folder.h"
#include "writers/engine_archive_writer.h"
#include "writers/engine_picture_encoder.h"
#include "writers/script_builder.h"

namespace screens {
namespace {

using core::g;
using scene::testing::ScreenPixel;

constexpr int kW = 640;
constexpr int kH = 480;
constexpr uint32_t kBack = 0xFF102030u, kSelected = 0xFF40C040u, kHover = 0xFFC04040u;
constexpr uint32_t kKnob = 0xFFFFFFFFu, kTw = 0xFF808080u;
constexpr int kKnobW = 20, kKnobH = 10;
// "ＭＳ ゴシック" and "ＭＳ 明朝".
const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
const char* const kMincho = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";

int typing_delay = -1;

// A look's colour as the screen shows it: blended over the transparent snapshot, drawn opaque.
uint32_t OverSnapshot(uint32_t argb) {
  uint8_t dest[4] = {0, 0, 0, 0};
  uint8_t src[4];
  std::memcpy(src, &argb, 4);
  scene::BlendPixelRow(dest, src, 1);
  uint32_t out = 0;
  std::memcpy(&out, dest, 4);
  return out | 0xFF000000u;
}

void SetRect(int slot, int left, int top, int right, int bottom, int kind = 1) {
  g.Config.HotRects[static_cast<size_t>(slot)] = {left, top, right, bottom, kind};
}

class ConfigScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_home_.Set(folder_.Sub("config"));
    cache_home_.Set(folder_.Sub("cache"));
    platform::SetDisplayMode(kW, kH, 32, 60);
    ASSERT_EQ(platform::LibraryInitialize(), 0) << platform::KitErrorText();
    platform::MouseOffset = {};
    g = core::CoreState{};
    g.Config.ScreenWidth = kW;
    g.Config.ScreenHeight = kH;
    g.Config.RegistryKey = "KyveConfigTest";
    g.Config.RegistrySection = "Test";
    g.SaveDir = folder_.Sub("save");  // the global save written at every close
    std::filesystem::create_directories(g.SaveDir);
    g.Config.Cfg[core::kCfgFontSize] = 24;
    for (int n = 0; n < script::kSCount; ++n) script::SetS(n, 0);
    for (int n = 0; n < script::kGCount; ++n) script::SetG(n, 0);
    saved_commands_ = script::Commands;
    typing_delay = -1;
    script::Commands.SetTypingDelay = [](int32_t d) { typing_delay = d; };
    // Choices, toggles, the sliders with arrows 16 × 10 left and right of the track, buttons.
    SetRect(0, 10, 10, 30, 20);
    SetRect(1, 40, 10, 60, 20);
    SetRect(3, 10, 50, 30, 60);
    SetRect(4, 40, 50, 60, 60);
    SetRect(19, 10, 70, 30, 80);
    for (int slot = 23; slot <= 27; ++slot) SetRect(slot, 100, 20 + 20 * (slot - 23), 356, 30 + 20 * (slot - 23));
    SetRect(29, 100, 120, 356, 130);
    SetRect(30, 10, 90, 30, 100);
    SetRect(53, 70, 50, 90, 60);
    SetRect(64, 500, 440, 540, 460);
    SetRect(65, 550, 440, 590, 460);
    SetRect(66, 450, 440, 490, 460);
    SetRect(83, 10, 200, 30, 210);
    SetRect(84, 100, 200, 356, 210);
    g.Config.ConfigScreenLayout = {-20, 0, 260, 0, 16, 10};
    g.Config.HotRectGroup = {55000 + 20, 0, 0, 0};  // G20 mirrors group 0 of slots 48-51
    WriteArchive();
  }
  void TearDown() override {
    if (g.SystemScreen == core::kScreenSettings) CloseConfigScreen(1);
    CloseFontChooser();
    script::Commands = saved_commands_;
    platform::LibraryShutdown();
    resources::CloseArchives();
  }
  void WriteArchive() {
    const auto picture = scene::testing::SolidEntry;
    const std::string game = folder_.Sub("game");
    std::filesystem::create_directories(game);
    ASSERT_TRUE(writers::WriteEngineArchive(
        game + "/kv_gra.kyv", writers::kKindPicture,
        {picture("SYS_CFG1", kW, kH, kBack), picture("SYS_CFG2", kW, kH, kSelected),
         picture("SYS_CFG3", kKnobW, kKnobH, kKnob), picture("SYS_CFG4", kW, kH, kHover),
         picture("SYS_TW", 8, 8, kTw)}));
    ASSERT_TRUE(writers::WriteScriptArchive(
        game + "/kv_scr.kyv", {{"_sys_mes", writers::BuildCompiledFile({}, {}, {}, {})}}));
    ASSERT_EQ(resources::OpenArchivesIn(game, ""), 0);
  }
  static void MoveMouse(int x, int y) {
    g.MouseX = x;
    g.MouseY = y;
    UpdateConfigHover();
  }
  static void ClickAt(int x, int y) {
    MoveMouse(x, y);
    ClickConfigScreen(1);
  }
  static void DrawFrame() {
    platform::ClearDrawTarget();
    DrawConfigScreen();
  }
  std::string StoredText(const char* name) {
    return platform::OpenRegIniKey("Software\\KyveConfigTest").ReadString("Test", name, "<none>");
  }
  void UseGlyphCache(const char* face) {
    g.FontName = face;
    g.FontSizeBase = 24;
    g.GlyphCellWidth = 36;
    g.GlyphCellHeight = 44;
    g.GlyphCellBytes = 36 * 44 * 2;
    g.CurrentDir = folder_.Sub("game");
    scene::CreateGlyphBuffers();
  }
  // The face named in the header of the glyph cache file last written.
  std::string CachedFace() {
    const auto bytes = platform::ReadWholeFile(folder_.Sub("game") + "/" + scene::kGlyphCacheFileName);
    if (!bytes || bytes->size() < scene::kGlyphCacheHeaderSize) return "<none>";
    return std::string(reinterpret_cast<const char*>(bytes->data()) + 2);
  }

  test_files::TempFolder folder_;
  test_files::EnvironmentVariable config_home_{"XDG_CONFIG_HOME"};
  test_files::EnvironmentVariable cache_home_{"XDG_CACHE_HOME"};
  script::CommandTable saved_commands_;
};

TEST_F(ConfigScreenTest, OpensOnlyOverPlayAndTakesTheGroupVariables) {
  script::SetG(20, 3);
  OpenConfigScreen();
  EXPECT_EQ(g.SystemScreen, core::kScreenSettings);
  EXPECT_EQ(script::GetG(script::kGOptionGroups), 3);
  // The arrow width turns the volume sliders and slot 29 into sliders with arrows.
  EXPECT_EQ(g.Config.HotRects[23].kind, 2);
  EXPECT_EQ(g.Config.HotRects[29].kind, 2);
  EXPECT_EQ(g.Config.HotRects[71].kind, 0);
  CloseConfigScreen(0);
  g.SystemScreen = core::kScreenSaveLoad;
  OpenConfigScreen();
  EXPECT_EQ(g.SystemScreen, core::kScreenSaveLoad);
}

TEST_F(ConfigScreenTest, SlidersFollowTheMouseAndStepOnTheirArrows) {
  OpenConfigScreen();
  const struct { int x; int before; int after; } cases[] = {
      {105, 99, 0}, {346, 0, 255}, {228, 0, (228 - 110) * 255 / 236},
      {365, 250, 255}, {365, 100, 116}, {85, 10, 0}, {85, 100, 84},
  };
  for (const auto& c : cases) {
    script::SetG(script::kGMasterVolume, c.before);
    ClickAt(c.x, 25);
    EXPECT_EQ(script::GetG(script::kGMasterVolume), c.after) << c.x << " from " << c.before;
  }
  // A drag with the left button held moves the knob on every mouse move.
  g.MouseButtons = 1;
  MoveMouse(346, 25);
  EXPECT_EQ(script::GetG(script::kGMasterVolume), 255);
  g.MouseButtons = 0;
  MoveMouse(105, 25);
  EXPECT_EQ(script::GetG(script::kGMasterVolume), 255);
}

TEST_F(ConfigScreenTest, ATrackAsWideAsItsKnobGivesItsEnds) {
  OpenConfigScreen();
  g.Config.ConfigScreenLayout = {};
  for (int width : {21, 20, 5}) {
    SetRect(29, 100, 120, 100 + width, 130);
    ConfigScreen.KnobWidth = 21;
    ConfigScreen.ConfigArrow = 0;
    for (int x = 95; x < 130; ++x) {
      g.MouseX = x;
      const int v = SliderValueFromMouse(29, 7);
      EXPECT_TRUE(v == 0 || v == 255) << width << " " << x;
    }
  }
  SetRect(29, 100, 120, 100, 120, 0);
  EXPECT_EQ(SliderValueFromMouse(29, 7), 0);
}

TEST_F(ConfigScreenTest, ButtonsSetTheirSettings) {
  OpenConfigScreen();
  ClickAt(45, 55);  // slot 4: G61 := 1
  EXPECT_EQ(script::GetG(61), 1);
  ClickAt(15, 55);
  EXPECT_EQ(script::GetG(61), 0);
  ClickAt(15, 75);  // slot 19 toggles the music off and on
  EXPECT_EQ(script::GetG(95), 1);
  ClickAt(15, 75);
  EXPECT_EQ(script::GetG(95), 0);
  ClickAt(75, 55);  // slot 53: group 1 takes 1
  EXPECT_EQ(script::GetG(87), 1);
  ClickAt(15, 205);  // slot 83: colouring on
  EXPECT_EQ(script::GetG(script::kGWindowTint), 1);
  ClickAt(5, 5);  // nothing there
  EXPECT_EQ(g.SystemScreen, core::kScreenSettings);
}

TEST_F(ConfigScreenTest, CancelPutsBackEverySettingTheScreenChanged) {
  for (int n = 46; n < 100; ++n) script::SetG(n, n % 2);
  script::SetG(script::kGWindowTintBlue, 10);
  script::SetG(script::kGWindowTintGreen, 20);
  script::SetG(script::kGWindowTintRed, 30);
  script::SetG(script::kGWindowTint, 1);
  g.FontName = kGothic;
  g.FontSizeBase = 24;
  g.ScreenMode = core::kWindowed;
  OpenConfigScreen();
  ClickAt(300, 205);  // G48 by the colour slider
  for (int n = 46; n < 100; ++n) script::SetG(n, 77);
  g.ScreenMode = core::kFullScreen;  // as a screen-mode click would leave it
  EXPECT_EQ(ConfigScreen.ConfigBackup.ScreenMode, core::kWindowed);
  ClickConfigScreen(2);  // the right button cancels
  EXPECT_EQ(g.SystemScreen, core::kScreenNone);
  EXPECT_EQ(script::GetG(script::kGWindowTintBlue), 10);
  EXPECT_EQ(script::GetG(script::kGWindowTintRed), 30);
  for (int n = 50; n < 100; ++n) {
    if (n >= 86 && n <= 89) continue;  // the option groups mirror their script variables
    EXPECT_EQ(script::GetG(n), n % 2) << "G" << n;
  }
  // The window picture was tinted again with the restored colours.
  const uint8_t* px = platform::GetSoftImagePixels(scene::Window.WindowImage);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[0], 10);
  EXPECT_EQ(px[1], 20);
  EXPECT_EQ(px[2], 30);
  // The mode is switched back, and the switch stores the mode it restored.
  EXPECT_EQ(g.ScreenMode, core::kWindowed);
  EXPECT_EQ(StoredText("CFG_SCR"), "0");
}

TEST_F(ConfigScreenTest, OkStoresTheSettingsAndTheTypingPace) {
  g.Config.VolumeLink = 1;
  SetRect(81, 100, 140, 356, 150);
  OpenConfigScreen();
  script::SetG(script::kGSoundGlobal, 1);
  script::SetG(script::kGSoundVolume, 40);
  script::SetG(script::kGTextSpeed, 208);
  script::SetG(script::kGOptionGroups, 2);
  g.ScreenMode = core::kMaximised;
  ClickAt(505, 445);
  EXPECT_EQ(g.SystemScreen, core::kScreenNone);
  EXPECT_EQ(StoredText("SOUND_GLOBAL"), "1");
  EXPECT_EQ(StoredText("CFG_SCR"), "2");
  EXPECT_EQ(script::GetG(script::kGLoopSoundVolume), 40);
  EXPECT_EQ(script::GetG(20), 2);
  EXPECT_EQ(typing_delay, 0);
  // Without a text-speed slider the pace comes from G61.
  SetRect(81, 0, 0, 0, 0, 0);
  OpenConfigScreen();
  script::SetG(61, 0);
  CloseConfigScreen(0);
  EXPECT_EQ(typing_delay, 2);
}

TEST_F(ConfigScreenTest, DefaultsComeFromTheGameDescription) {
  auto& cfg = g.Config.Cfg;
  for (int i = 0; i < 5; ++i) cfg[204 + static_cast<size_t>(i)] = 100 + i;
  cfg[core::kCfgWindowOpacity] = 200;
  cfg[210] = 3;
  cfg[core::kCfgTextSpeed] = 150;
  cfg[219] = 9;
  g.FontName = g.DefaultFontFace = kGothic;
  OpenConfigScreen();
  for (int n : {61, 62, 64, 68, 70, 85, 86, 89, 95, 98}) script::SetG(n, 1);
  ClickAt(455, 445);
  EXPECT_EQ(script::GetG(script::kGMasterVolume), 100);
  EXPECT_EQ(script::GetG(script::kGLoopSoundVolume), 104);
  EXPECT_EQ(script::GetG(script::kGWindowOpacity), 200);
  EXPECT_EQ(script::GetG(script::kGRightClick), 3);
  EXPECT_EQ(script::GetG(script::kGTextSpeed), 150);
  EXPECT_EQ(script::GetG(script::kGWindowTintBlue), 9);
  for (int n : {61, 62, 64, 68, 70, 85, 86, 89, 95, 98}) EXPECT_EQ(script::GetG(n), 0) << n;
}

TEST_F(ConfigScreenTest, AScreenModeClickLocksTheScreenForTenFrames) {
  OpenConfigScreen();
  ClickAt(45, 15);
  EXPECT_EQ(ConfigScreen.ConfigLock, 10);
  ClickAt(45, 55);
  EXPECT_EQ(script::GetG(61), 0);
  for (int i = 0; i < 10; ++i) TickConfigScreen();
  ClickAt(45, 55);
  EXPECT_EQ(script::GetG(61), 1);
}

TEST_F(ConfigScreenTest, TheComposedScreenShowsSelectionHoverAndKnobs) {
  script::SetG(61, 1);
  script::SetG(script::kGMasterVolume, 128);
  OpenConfigScreen();
  MoveMouse(15, 75);  // hover slot 19
  DrawFrame();
  EXPECT_EQ(ScreenPixel(5, 5), OverSnapshot(kBack));
  EXPECT_EQ(ScreenPixel(15, 55), OverSnapshot(kBack));      // slot 3 not chosen
  EXPECT_EQ(ScreenPixel(45, 55), OverSnapshot(kSelected));  // slot 4: G61 = 1
  EXPECT_EQ(ScreenPixel(15, 15), OverSnapshot(kSelected));  // screen mode 0
  EXPECT_EQ(ScreenPixel(15, 75), OverSnapshot(kHover));     // hovered (and selected: music on)
  const int knob_x = 100 + (256 - kKnobW) * 128 / 256;
  EXPECT_EQ(ScreenPixel(knob_x, 25), kKnob);
  EXPECT_EQ(ScreenPixel(knob_x - 1, 25), OverSnapshot(kBack));
  EXPECT_EQ(ScreenPixel(100, 105), kKnob);  // G94 = 0
  // Hovering a slider's right arrow lights the arrow in the selected look.
  MoveMouse(365, 25);
  DrawFrame();
  EXPECT_EQ(ScreenPixel(365, 25), OverSnapshot(kSelected));
}

TEST_F(ConfigScreenTest, SettingsOutOfEveryRangeNeitherCrashNorIndexOutside) {
  for (int n = 46; n < 100; ++n) script::SetG(n, n % 2 ? INT_MAX : INT_MIN);
  g.ScreenMode = 99;
  g.Config.HotRectGroup = {INT_MIN, -1, INT_MAX, 55099};
  SetRect(82, -32768, -32768, 32767, 32767);
  SetRect(86, 32767, 32767, -32768, -32768, 2);
  SetRect(24, 100, 20, 100, 30, 2);
  g.Config.ConfigScreenLayout = {-32768, 32767, 32767, -32768, 32767, 32767};
  OpenConfigScreen();
  for (int x : {-40000, -1, 0, 100, 200, 639, 40000}) {
    g.MouseButtons = 1;
    MoveMouse(x, 25);
    ClickConfigScreen(1);
    DrawFrame();
  }
  g.MouseButtons = 0;
  CloseConfigScreen(1);
  EXPECT_EQ(g.SystemScreen, core::kScreenNone);
}

// ---- Font chooser ---------------------------------------------------------------------------

class FontChooserTest : public ConfigScreenTest {
 protected:
  void UseFonts(int n) {
    g.InstalledFonts.Clear();
    for (int i = 0; i < n; ++i) g.InstalledFonts.Add("\x83\x74\x83\x48\x83\x93\x83\x67" + std::to_string(100 + i));
  }
  void OpenChooser() {
    OpenConfigScreen();
    ClickAt(15, 95);
    ASSERT_EQ(FontChooser.FontChooserOpen, 1);
  }
  // The mouse over the panel at (x, y) from its top-left corner.
  static void HoverPanel(int x, int y) { MoveMouse(FontChooser.X + x, FontChooser.Y + y); }
  static void ClickPanel(int x, int y) {
    HoverPanel(x, y);
    ClickConfigScreen(1);
  }
};

TEST_F(FontChooserTest, LayoutFollowsTheNumberOfFaces) {
  const struct { int n; int columns; int rows; int pages; } cases[] = {
      {0, 1, 0, 1}, {5, 1, 5, 1}, {16, 1, 16, 1}, {20, 2, 16, 1}, {32, 3, 16, 1}, {48, 3, 16, 2},
      {200, 3, 16, 5},
  };
  for (const auto& c : cases) {
    UseFonts(c.n);
    OpenChooser();
    EXPECT_EQ(FontChooser.Columns, c.columns) << c.n;
    EXPECT_EQ(FontChooser.Rows, c.rows) << c.n;
    EXPECT_EQ(FontChooser.Pages, c.pages) << c.n;
    EXPECT_EQ(FontChooser.X, (kW - c.columns * 200 - 16) / 2);
    CloseConfigScreen(1);
  }
}

TEST_F(FontChooserTest, HoverFindsNamesOnlyWhereThereAreSome) {
  UseFonts(60);
  OpenChooser();
  HoverPanel(10, 32 + 20 * 12 + 5);
  EXPECT_EQ(FontChooser.FontChooserHover, 13);
  HoverPanel(250, 32 + 5);
  EXPECT_EQ(FontChooser.FontChooserHover, 17);
  ClickPanel(250, 10);  // next page: 12 names in the first column
  EXPECT_EQ(FontChooser.FontChooserPage, 1);
  HoverPanel(10, 32 + 20 * 11 + 5);
  EXPECT_EQ(FontChooser.FontChooserHover, 12);
  HoverPanel(10, 32 + 20 * 12 + 5);
  EXPECT_EQ(FontChooser.FontChooserHover, 0);
  ClickPanel(250, 10);  // past the last page: back to the first
  EXPECT_EQ(FontChooser.FontChooserPage, 0);
  ClickPanel(210, 10);
  EXPECT_EQ(FontChooser.FontChooserPage, 1);
  const struct { int x; int code; } strip[] = {{0, 100}, {53, 100}, {54, 101}, {100, 102}, {120, 103},
                                                 {160, 104}, {210, 105}, {283, 106}, {284, 0}};
  for (const auto& s : strip) {
    HoverPanel(s.x, 10);
    EXPECT_EQ(FontChooser.FontChooserHover, s.code) << s.x;
  }
  HoverPanel(-1, 10);
  EXPECT_EQ(FontChooser.FontChooserHover, 0);
}

// The chooser is an opaque panel over the settings drawn whole (knobs and the screen mode),
// with the face in use marked: a face name that is not installed marks the installed face it
// is drawn with, and applying that entry keeps the name.
TEST_F(FontChooserTest, AnOpaquePanelOverTheWholeSettingsMarksTheFaceInUse) {
  g.InstalledFonts.Clear();
  for (const platform::AnsiString& face : platform::ListJapaneseFontFaces())
    g.InstalledFonts.Add(face);
  ASSERT_GT(g.InstalledFonts.Count(), 0);
  g.FontName = kMincho;
  script::SetG(script::kGMasterVolume, 128);
  OpenChooser();
  DrawFrame();
  // nothing shows through
  EXPECT_EQ(ScreenPixel(FontChooser.X + 195, FontChooser.Y + 40), 0xFF404040u);
  EXPECT_EQ(ScreenPixel(15, 15), OverSnapshot(kSelected));  // screen mode 0
  EXPECT_EQ(ScreenPixel(100 + (256 - kKnobW) * 128 / 256, 25), kKnob);
  const auto drawn_with = platform::ResolveFontFace(kMincho);
  ASSERT_TRUE(drawn_with.has_value());
  ASSERT_GT(FontChooser.FontChooserSelection, 0);
  const auto marked = platform::ResolveFontFace(
      g.InstalledFonts.items[static_cast<size_t>(FontChooser.FontChooserSelection - 1)]);
  ASSERT_TRUE(marked.has_value());
  EXPECT_EQ(marked->path, drawn_with->path);
  EXPECT_EQ(marked->index, drawn_with->index);
  ClickPanel(160, 10);  // apply
  EXPECT_EQ(FontChooser.FontChooserOpen, 0);
  EXPECT_EQ(g.FontName, kMincho);
}

// The panel's letters are on the panel: what lies under it (here a red and then a blue screen)
// shows through nowhere, the letters' softened edges neither.
TEST_F(FontChooserTest, TheLettersStayOnTheOpaquePanel) {
  scene::BuildSmallFont();
  UseFonts(20);
  OpenChooser();
  const int w = 2 * 200, h = 16 * 20 + 32;
  auto panel_over = [&](uint32_t under) {
    platform::ClearDrawTarget();
    platform::DrawRectangle(0, 0, kW, kH, under, 1);
    DrawFontChooser();
    std::vector<uint32_t> shown;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) shown.push_back(ScreenPixel(FontChooser.X + x, FontChooser.Y + y));
    return shown;
  };
  const std::vector<uint32_t> over_red = panel_over(0xFF0000);
  const std::vector<uint32_t> over_blue = panel_over(0x0000FF);
  int differ = 0, lettered = 0;
  for (size_t i = 0; i < over_red.size(); ++i) {
    differ += over_red[i] != over_blue[i];
    lettered += over_red[i] != 0xFF404040u && over_red[i] != 0xFFFFFFFFu;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(lettered, 0);
}

// The chooser closed by a press on nothing over a slider of the settings: the font button is
// no longer lit, the slider under the mouse is hovered, and the press moved no slider.
TEST_F(FontChooserTest, ClosingLightsWhatIsUnderTheMouseAndDragsNothing) {
  UseFonts(20);  // two columns, the second with four names
  script::SetG(48, 50);
  OpenChooser();  // pressed on the font button: it is hovered
  ASSERT_EQ(ConfigScreen.ConfigHover, 30 + 1);
  MoveMouse(320, 205);  // the second column's sixth row: no name, over slider 84
  ASSERT_EQ(FontChooser.FontChooserHover, 0);
  g.MouseButtons = 1;
  ClickConfigScreen(1);
  g.MouseButtons = 0;
  EXPECT_EQ(FontChooser.FontChooserOpen, 0);
  EXPECT_EQ(ConfigScreen.ConfigHover, 84 + 1);
  EXPECT_EQ(script::GetG(48), 50);
  DrawFrame();
  EXPECT_EQ(ScreenPixel(15, 95), OverSnapshot(kBack));  // the font button, not lit
}

TEST_F(FontChooserTest, BoldAndSizeAreTakenBackByARightClick) {
  UseFonts(3);
  OpenChooser();
  ClickPanel(10, 10);   // bold
  ClickPanel(90, 10);   // large
  EXPECT_EQ(script::GetG(script::kGBold), 1);
  EXPECT_EQ(script::GetG(script::kGFontAdjust), 1);
  EXPECT_EQ(g.FontSizeBase, 26);
  ClickPanel(120, 10);  // small
  EXPECT_EQ(g.FontSizeBase, 22);
  ClickConfigScreen(2);
  EXPECT_EQ(FontChooser.FontChooserOpen, 0);
  EXPECT_EQ(g.SystemScreen, core::kScreenSettings);  // the right button closed only the chooser
  EXPECT_EQ(script::GetG(script::kGBold), 0);
  EXPECT_EQ(script::GetG(script::kGFontAdjust), 0);
  EXPECT_EQ(g.FontSizeBase, 24);
}

TEST_F(FontChooserTest, ApplyRebuildsTheGlyphCacheAndKeepsTheFaceWithoutASelection) {
  g.InstalledFonts.Clear();
  g.InstalledFonts.Add(kGothic);
  g.InstalledFonts.Add(kMincho);
  // The current face is not in the list: the selection names nothing and the face stays.
  UseGlyphCache("\x83\x74\x83\x48\x83\x93\x83\x67");
  OpenChooser();
  EXPECT_EQ(FontChooser.FontChooserSelection, 0);
  ClickPanel(10, 10);   // bold
  ClickPanel(160, 10);  // apply
  EXPECT_EQ(FontChooser.FontChooserOpen, 0);
  EXPECT_EQ(g.FontName, "\x83\x74\x83\x48\x83\x93\x83\x67");
  EXPECT_EQ(CachedFace(), "\x83\x74\x83\x48\x83\x93\x83\x67");
  EXPECT_EQ(script::GetG(script::kGBold), 1);
  // Choosing the second face and applying rebuilds the cache for it; OK stores it.
  ClickAt(15, 95);
  ClickPanel(10, 32 + 25);
  ClickPanel(160, 10);
  EXPECT_EQ(g.FontName, kMincho);
  EXPECT_EQ(CachedFace(), kMincho);
  CloseConfigScreen(0);
  EXPECT_EQ(StoredText("FONT_NAME"), kMincho);
  EXPECT_EQ(StoredText("FONT_ADJ"), "0");
}

TEST_F(FontChooserTest, CancelPutsBackTheFaceAndRebuildsForIt) {
  g.InstalledFonts.Clear();
  g.InstalledFonts.Add(kGothic);
  g.InstalledFonts.Add(kMincho);
  UseGlyphCache(kGothic);
  g.DefaultFontFace = kGothic;
  OpenChooser();
  ClickPanel(10, 32 + 25);
  ClickPanel(160, 10);
  ASSERT_EQ(CachedFace(), kMincho);
  CloseConfigScreen(1);
  EXPECT_EQ(g.FontName, kGothic);
  EXPECT_EQ(CachedFace(), kGothic);
  EXPECT_EQ(StoredText("FONT_NAME"), "");  // the game's default face is not stored
}

}  // namespace
}  // namespace screens
