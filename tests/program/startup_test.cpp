// Start-up decisions: the installed Japanese fonts, the message font choice and its glyph cell,
// the disc folder check and the refresh rate.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/game_config.h"
#include "program/startup.h"
#include "screens/screen_modes.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "support/temp_folder.h"

namespace program {
using namespace core;
namespace {

// "ＭＳ 明朝", "ＭＳ ゴシック", "メイリオ", "ＩＰＡゴシック"
const char* const kMincho = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";
const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
const char* const kMeiryo = "\x83\x81\x83\x43\x83\x8A\x83\x49";
const char* const kIpa = "\x82\x68\x82\x6F\x82\x60\x83\x53\x83\x56\x83\x62\x83\x4E";

// Of six faces only the Meiryo and IPA names are kept, in their given order: a plain Latin name,
// the "@" vertical variant, a lead byte standing last and the empty name are all dropped.
TEST(Startup, JapaneseFontNamesWithoutVerticalVariants) {
  const std::vector<platform::AnsiString> faces = {
      // A lead byte only as the last byte does not make a Japanese name.
      "DejaVu Sans", kMeiryo, std::string("@") + kMeiryo, "A\x83", kIpa, ""};
  const platform::StringList fonts = CollectJapaneseFonts(faces);
  ASSERT_EQ(fonts.Count(), 2);
  EXPECT_EQ(fonts.items[0], kMeiryo);
  EXPECT_EQ(fonts.items[1], kIpa);
}

// Preferring Meiryo while it is installed raises the size from 20 to 21, giving a 33 × 41 glyph
// cell of 33 × 41 × 2 = 2706 bytes; a stored face name wins over the choice, and face 5 leaves
// both names empty.
TEST(Startup, MessageFontChoice) {
  struct Case {
    int face; int prefer; bool installed; const char* stored; const char* want_default;
    const char* want_name; int want_size;
  };
  const Case cases[] = {
      {0, 0, true, "", kMincho, kMincho, 20},
      {1, 0, true, "", kGothic, kGothic, 20},
      {5, 0, true, "", "", "", 20},
      {0, 1, false, "", kMincho, kMincho, 20},  // preferred but not installed
      {0, 1, true, "", kMeiryo, kMeiryo, 21},   // installed: one size larger
      {1, 1, true, kIpa, kMeiryo, kIpa, 20},    // the stored face wins
      {0, 0, true, kMeiryo, kMincho, kMeiryo, 21},
  };
  for (const Case& c : cases) {
    g = CoreState{};
    g.Config.Cfg[kCfgFontFace] = c.face;
    g.Config.Cfg[kCfgPreferMeiryo] = c.prefer;
    // Adding Meiryo to InstalledFonts is what counts as installed for ChooseMessageFont.
    if (c.installed) g.InstalledFonts.Add(kMeiryo);
    g.FontName = c.stored;
    g.FontSizeBase = 20;
    ChooseMessageFont();
    EXPECT_EQ(g.DefaultFontFace, c.want_default);
    EXPECT_EQ(g.FontName, c.want_name);
    EXPECT_EQ(g.FontSizeBase, c.want_size);
    // The cell is always 12 wider and 20 taller than the font size, at two bytes per pixel.
    EXPECT_EQ(g.GlyphCellWidth, c.want_size + 12);
    EXPECT_EQ(g.GlyphCellHeight, c.want_size + 20);
    EXPECT_EQ(g.GlyphCellBytes, (c.want_size + 12) * (c.want_size + 20) * 2);
  }
}

// A save folder the game folder cannot hold sends the saves to the user's data folder for the
// run, and stderr says where and why (and that the saves already there are not shown).
TEST(Startup, ASaveFolderThatCannotBeUsedIsToldOnStderr) {
  namespace fs = std::filesystem;
  const test_files::EnvironmentVariable data_home("XDG_DATA_HOME");
  struct Case { const char* what; const char* said; bool moved; };
  // Permissions do not bind root, so the read-only case is skipped for root.
  const bool root = ::geteuid() == 0;  // permissions do not bind root
  for (const Case& c : {Case{"writable", "", false},
                        Case{"a file in its place", "cannot be made: something else stands there; saves are read from and written to ", true},
                        Case{"read-only", "cannot be written: Permission denied; saves are read from and written to ", true},
                        Case{"nowhere", "nor can ", true},
                        Case{"a link", "is a symbolic link; nothing is written through it; saves are read from ", true}}) {
    const std::string what = c.what;
    if (root && what == "read-only") continue;
    test_files::TempFolder folder;
    g = CoreState{};
    g.CurrentDir = folder.Sub("game");
    const std::string own = g.CurrentDir + "/save";
    // Only the writable and read-only cases make the save folder itself; in the others just the
    // game folder is made, so a file or a link can stand at the save folder's name.
    const bool folder_there = what == "writable" || what == "read-only";
    fs::create_directories(folder_there ? own : g.CurrentDir);
    if (what == "a link") {
      fs::create_directories(folder.Sub("elsewhere"));
      fs::create_symlink(folder.Sub("elsewhere"), own);
    } else if (!folder_there) {
      std::ofstream(own) << "not a folder";
    }
    if (what == "read-only") fs::permissions(own, fs::perms::owner_write, fs::perm_options::remove);
    // In the "nowhere" case the data folder is the file that blocks the save folder, so the
    // fallback cannot be made either.
    const std::string data = what == "nowhere" ? own : folder.Sub("data");
    data_home.Set(data);
    ::testing::internal::CaptureStderr();
    PrepareSaveFolder();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Write permission is given back so the temporary folder can be removed.
    if (what == "read-only") fs::permissions(own, fs::perms::owner_write, fs::perm_options::add);
    // Moved saves go under the data folder's "kyve/" subfolder; saves that stay go under the
    // game's own save folder.
    EXPECT_EQ(g.SaveDir.rfind(c.moved ? data + "/kyve/" : own, 0), 0u) << what << g.SaveDir;
    if (!c.moved) {
      EXPECT_EQ(said, "") << what;
      continue;
    }
    EXPECT_EQ(said.rfind("kyve: " + own + ": the save folder ", 0), 0u) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    // "not shown" appears only where a save folder already stands (read-only or a link), since it
    // may already hold saves.
    EXPECT_EQ(said.find("not shown") != std::string::npos, what == "read-only" || what == "a link") << said;
  }
}

// Both an existing folder on the hard disk and a missing folder leave CDDir empty.
TEST(Startup, DiscFolderOnAHardDiskIsCleared) {
  test_files::TempFolder folder;
  g = CoreState{};
  g.CDDir = folder.path();
  ValidateDiscFolder();
  EXPECT_EQ(g.CDDir, "");
  g.CDDir = folder.Sub("missing");
  ValidateDiscFolder();
  EXPECT_EQ(g.CDDir, "");
}

// Settings and config values are copied into the G and S variable banks that scripts read.
TEST(Startup, SettingsAreMirroredIntoTheGBank) {
  g = CoreState{};
  g.Settings.SoundGlobal = 1;
  g.Settings.NameChanged = 1;
  g.Config.Cfg[core::kCfgTextSpeed] = 100;  // the default voice volume
  ApplySettingsToVariables();
  EXPECT_EQ(script::GetG(script::kGSoundGlobal), 1);
  EXPECT_EQ(script::GetG(script::kGTextSpeed), 100);
  EXPECT_EQ(script::GetS(script::kSPlayerNameChanged), 1);
}

// Even on freshly reset state the rate comes out at least 1, and the same value is mirrored into
// the S bank.
TEST(Startup, RefreshRateIsNeverZero) {
  g = CoreState{};
  screens::ReadRefreshRate();
  EXPECT_GE(g.RefreshRate, 1);
  EXPECT_EQ(script::GetS(script::kSRefreshRate), g.RefreshRate);
}

}  // namespace
}  // namespace program
