// User settings under the engine's and the game's keys: missing, garbage and out-of-range
// values take their defaults; the game folder choice; CFG_SCR written back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/settings_file.h"
#include "script/variables.h"
#include "temp_folder.h"

namespace core {
namespace {

class UserSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
    g = CoreState{};
    g.Config.RegistryKey = "KyveTest";
    g.Config.RegistrySection = "Game";
    g.Config.DefaultNames[0] = "Hero";
    g.Config.Cfg[16] = 20;
    g.Config.Cfg[209] = 1;  // CFG_SCR default: full screen
    g.Config.Cfg[215] = 1;  // SOUND_GLOBAL default
    g.Config.Cfg[221] = 100;
  }
  platform::RegIniFile Key() { return platform::OpenRegIniKey("Software\\KyveTest"); }
  void Store(const char* name, const char* value) { Key().WriteString("Game", name, value); }

  test_files::TempFolder home_;
};

TEST_F(UserSettingsTest, MissingValuesTakeTheirDefaults) {
  ReadUserSettings();
  EXPECT_EQ(g.ScreenMode, 1);
  EXPECT_EQ(g.Settings.SoundGlobal, 1);
  EXPECT_EQ(script::GetG(57), 1);
  EXPECT_EQ(script::GetG(58), 100);
  EXPECT_EQ(g.Settings.FullScreenX, 0);
  EXPECT_EQ(g.Config.Names[0], "Hero");
  EXPECT_EQ(g.Settings.NameChanged, 0);
  EXPECT_EQ(script::GetS(6), 0);
  EXPECT_EQ(g.FontName, "");
  EXPECT_EQ(g.FontSizeBase, 20);
  EXPECT_EQ(g.CDDir, "");
}

TEST_F(UserSettingsTest, NumbersOutsideTheirRangeOrNotNumbersTakeTheDefault) {
  struct Case { const char* name; const char* stored; int32_t* field; int want; };
  const Case cases[] = {
      {"CFG_SCR", "3", &g.ScreenMode, 3},     {"CFG_SCR", "0", &g.ScreenMode, 0},
      {"CFG_SCR", "4", &g.ScreenMode, 1},     {"CFG_SCR", "-1", &g.ScreenMode, 1},
      {"CFG_SCR", "two", &g.ScreenMode, 1},   {"CFG_SCR", "99999999999", &g.ScreenMode, 1},
      {"SOUND_GLOBAL", "0", &g.Settings.SoundGlobal, 0},
      {"SOUND_GLOBAL", "7", &g.Settings.SoundGlobal, 1},
      {"FS_X", "1920", &g.Settings.FullScreenX, 1920},
      {"FS_X", "-640", &g.Settings.FullScreenX, 0},
      {"FS_Y", "100000", &g.Settings.FullScreenY, 0},
      {"FONT_ADJ", "1", &g.FontSizeBase, 22}, {"FONT_ADJ", "2", &g.FontSizeBase, 18},
      {"FONT_ADJ", "3", &g.FontSizeBase, 20}, {"FONT_ADJ", "x", &g.FontSizeBase, 20},
  };
  for (const Case& c : cases) {
    Store(c.name, c.stored);
    ReadUserSettings();
    EXPECT_EQ(*c.field, c.want) << c.name << "=" << c.stored;
    Key().WriteString("Game", c.name, "");  // back to garbage, i.e. the default
  }
}

TEST_F(UserSettingsTest, DescriptionDefaultsOutOfRangeFallBackToo) {
  g.Config.Cfg[209] = 9;
  g.Config.Cfg[215] = 4;
  ReadUserSettings();
  EXPECT_EQ(g.ScreenMode, 0);
  EXPECT_EQ(g.Settings.SoundGlobal, 0);
}

TEST_F(UserSettingsTest, StoredNameDecidesNameChanged) {
  struct Case { const char* stored; const char* name; int changed; };
  const Case cases[] = {
      {"Hero", "Hero", 0},
      {"hero", "hero", 1},                         // any difference, letter case too
      {"\x83\x41\x83\x43", "\x83\x41\x83\x43", 1},  // a Japanese name
      {"ABCDEFGHIJKLMNOPQ", "Hero", 0},            // longer than any name: the default
      {"Tab\tName", "Hero", 0},                    // control bytes: the default
  };
  for (const Case& c : cases) {
    Store("NAME1", c.stored);
    ReadUserSettings();
    EXPECT_EQ(g.Config.Names[0], c.name) << c.stored;
    EXPECT_EQ(g.Settings.NameChanged, c.changed) << c.stored;
    EXPECT_EQ(script::GetS(6), c.changed) << c.stored;
  }
}

TEST_F(UserSettingsTest, TextsAndTheFontName) {
  Store("CDDir", "/media/disc");
  Store("FONT_NAME", "IPAGothic");
  ReadUserSettings();
  EXPECT_EQ(g.CDDir, "/media/disc");
  EXPECT_EQ(g.FontName, "IPAGothic");
  Store("FONT_NAME", "A face name far longer than any font layer accepts");
  ReadUserSettings();
  EXPECT_EQ(g.FontName, "");
}

TEST_F(UserSettingsTest, ScreenModeIsWrittenUnderTheGamesKey) {
  WriteGameSettingNumber("CFG_SCR", 1);
  EXPECT_EQ(Key().ReadInteger("Game", "CFG_SCR", -5), 1);
}

TEST_F(UserSettingsTest, TheArgumentWinsOverGameSetDir) {
  platform::RegIniFile engine = platform::OpenRegIniKey(kEngineSettingsKey);
  EXPECT_EQ(ChooseGameFolder(""), "");
  engine.WriteString(kEngineSettingsSection, "GAME_SET_DIR", "/games/one");
  EXPECT_EQ(ChooseGameFolder(""), "/games/one");
  EXPECT_EQ(ChooseGameFolder("/games/two"), "/games/two");
}

}  // namespace
}  // namespace core
