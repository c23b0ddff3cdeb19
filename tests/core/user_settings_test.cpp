// User settings under the engine's and the game's keys: missing, garbage and out-of-range
// values take their defaults; the game folder choice; CFG_SCR written back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/settings_file.h"
#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace core {
namespace {

bool WriteText(const std::string& path, std::string_view text) {
  return platform::WriteFileAtomically(
      path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

class UserSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_home_.Set(home_.path());
    g = CoreState{};
    g.Config.RegistryKey = "KyveTest";
    g.Config.RegistrySection = "Game";
    g.Config.DefaultNames[0] = "Hero";
    g.Config.Cfg[core::kCfgFontSize] = 20;
    g.Config.Cfg[core::kCfgScreenMode] = 1;  // CFG_SCR default: full screen
    g.Config.Cfg[core::kCfgSoundGlobal] = 1;  // SOUND_GLOBAL default
    g.Config.Cfg[core::kCfgTextSpeed] = 100;
  }
  platform::RegIniFile Key() { return platform::OpenRegIniKey("Software\\KyveTest"); }
  void Store(const char* name, const char* value) { Key().WriteString("Game", name, value); }

  test_files::TempFolder home_;
  test_files::EnvironmentVariable config_home_{"XDG_CONFIG_HOME"};
};

TEST_F(UserSettingsTest, MissingValuesTakeTheirDefaults) {
  ReadUserSettings();
  EXPECT_EQ(g.ScreenMode, core::kFullScreen);
  EXPECT_EQ(g.Settings.SoundGlobal, 1);
  EXPECT_EQ(g.Settings.FullScreenX, 0);
  EXPECT_EQ(g.Config.Names[0], "Hero");
  EXPECT_EQ(g.Settings.NameChanged, 0);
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
  g.Config.Cfg[core::kCfgScreenMode] = 9;
  g.Config.Cfg[core::kCfgSoundGlobal] = 4;
  ReadUserSettings();
  EXPECT_EQ(g.ScreenMode, core::kWindowed);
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
  // The disc folder is a system path: the stored CP932 text ("ディスク") comes back as UTF-8.
  Store("CDDir", "/media/\x83\x66\x83\x42\x83\x58\x83\x4E");
  ReadUserSettings();
  EXPECT_EQ(g.CDDir, "/media/\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF");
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
  // Folder names are taken as the file stores them, also with characters outside CP932.
  ASSERT_TRUE(WriteText(engine.Path(), "[KYVE]\nGAME_SET_DIR=/games/caf\xC3\xA9\n"));
  EXPECT_EQ(ChooseGameFolder(""), "/games/caf\xC3\xA9");
  platform::RegIniFile game_key = Key();
  ASSERT_TRUE(WriteText(game_key.Path(), "[Game]\nCDDir=/media/\xC3\xA9t\xC3\xA9\n"));
  ReadUserSettings();
  EXPECT_EQ(g.CDDir, "/media/\xC3\xA9t\xC3\xA9");
}

// The whole reading: GAME_SET_DIR leads to the game folder, a short description is read, and
// with no key or section in it the settings come from Software\<title>, section <caption>.
TEST_F(UserSettingsTest, ReadConfigurationFollowsGameSetDirToTheSettingsOfTheTitle) {
  test_files::TempFolder game;
  test_files::CurrentFolderGuard cwd;
  std::vector<uint8_t> description(600, 0);  // shorter than 2048: the rest reads as zeros
  std::memcpy(&description[0], "Title", 5);
  std::memcpy(&description[64], "Caption", 7);
  std::memcpy(&description[192], "Hero", 4);
  description[518] = 20;
  ASSERT_TRUE(platform::WriteFileAtomically(game.Sub("_config.kyv"), description));
  platform::RegIniFile engine = platform::OpenRegIniKey(kEngineSettingsKey);
  engine.WriteString(kEngineSettingsSection, "GAME_SET_DIR", game.path());
  platform::RegIniFile title = platform::OpenRegIniKey("Software\\Title");
  title.WriteString("Caption", "NAME1", "Other");
  title.WriteString("Caption", "FONT_ADJ", "1");

  ASSERT_EQ(ReadConfiguration(), 0);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(game.path()));
  EXPECT_EQ(g.Config.RegistryKey, "Title");
  EXPECT_EQ(g.Config.RegistrySection, "Caption");
  EXPECT_EQ(g.Config.ScreenWidth, 640);
  EXPECT_EQ(g.Config.Cfg[core::kCfgTextSpeed], 100);
  EXPECT_EQ(g.Config.Names[0], "Other");
  EXPECT_EQ(g.Settings.NameChanged, 1);
  EXPECT_EQ(g.FontSizeBase, 22);

  // A GAME_SET_DIR that does not exist leaves the current folder; without a description there
  // the reading stops before any setting of the game.
  test_files::TempFolder empty;
  std::filesystem::current_path(empty.path());
  engine.WriteString(kEngineSettingsSection, "GAME_SET_DIR", game.Sub("missing"));
  g = CoreState{};
  EXPECT_EQ(ReadConfiguration(), 1);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(empty.path()));
  EXPECT_EQ(g.Config.Names[0], "");
}

// The game starts with any description, but one that is no whole game description is said on
// stderr with what is wrong with it; a whole one starts without a word.
TEST_F(UserSettingsTest, ADescriptionKyveMakeRefusesIsSaidOnStderr) {
  test_files::TempFolder game;
  test_files::CurrentFolderGuard cwd;
  struct Case {
    size_t size;
    uint8_t wait_mode;  // byte 524
    const char* said;   // empty: nothing
  };
  const Case cases[] = {
      {kGameDescriptionSize, 2, ""},
      {1000, 0, "1000 bytes, where a game description has 2048); the bytes it lacks are read as 0"},
      {4096, 0, "4096 bytes, where a game description has 2048); the bytes past 2048 are not read"},
      {kGameDescriptionSize, 7, "its message-wait mode is 7, where the modes are 0 to 2); the game "
                                "starts with it as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<uint8_t> description(c.size, 0);
    description[524] = c.wait_mode;
    ASSERT_TRUE(platform::WriteFileAtomically(game.Sub("_CONFIG.KYV"), description));
    g = CoreState{};
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(ReadConfiguration(game.path()), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g.Config.Cfg[kCfgMessageWaitMode], c.wait_mode);  // read all the same
    if (*c.said == 0) {
      EXPECT_EQ(said, "");
      continue;
    }
    EXPECT_NE(said.find("kyve: "), std::string::npos) << said;
    EXPECT_NE(said.find("_CONFIG.KYV: not a game description kyve-make accepts ("), std::string::npos)
        << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace core
