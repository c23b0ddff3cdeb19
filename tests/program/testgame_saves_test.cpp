// The saves chapter played end to end: a quick save at a waiting page, a shutdown that writes the
// global file, a new start in the same folder and a quick load give back the scene and the
// variables; a damaged slot is refused with the game untouched.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "program/testgame_fixture.h"
#include "scene/scene_state.h"
#include "screens/save_files.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace testgame {
namespace {

class SavesChapter : public TestGame {
 protected:
  // The program's own shutdown, then a fresh start on the same game folder.
  void Restart(bool shutdown = true) {
    if (shutdown) program::Shutdown(true);
    std::filesystem::current_path(here_);
    core::g = core::CoreState{};
    ASSERT_EQ(core::ReadConfiguration(game_.string()), 0);
    program::SetUpKit();
    ASSERT_EQ(program::InitGame(), 0);
  }
  static void ExpectScene(const Frame& frame) {
    EXPECT_EQ(scene::Scene.background.BackgroundName, "BG_SKY");
    EXPECT_EQ(scene::Scene.characters.slots[0].name, "SV_GIRL");
    EXPECT_EQ(scene::Scene.ObjectNames[0], "OB_STAR");
    EXPECT_EQ(script::Script.Vars.V[10], 1234);
    EXPECT_EQ(script::Script.Vars.D[3], -77);
    // The click-wait icon turns with the clock: the frame comes back within one of its turns.
    int differences = Differences(Screen(), frame);
    for (int i = 0; i < 120 && differences != 0; ++i) {
      ASSERT_TRUE(RunFrames(1));
      differences = Differences(Screen(), frame);
    }
    EXPECT_EQ(differences, 0);
  }
};

TEST_F(SavesChapter, AQuickSaveComesBackAfterARestart) {
  StartChapter("SAVES");
  ASSERT_TRUE(RunUntilClickWait(600));
  ASSERT_TRUE(RunFrames(2));
  const Frame before = Screen();
  ASSERT_TRUE(screens::QuickSave());
  const std::string quick = screens::SaveFilePath(screens::FirstSlotOfPage(10));
  ASSERT_TRUE(std::filesystem::exists(quick));

  Click();
  ASSERT_TRUE(RunUntilClickWait(600));
  EXPECT_EQ(script::Script.Vars.V[10], 5678);
  Restart();
  EXPECT_TRUE(std::filesystem::exists(screens::SaveFilePath(0)));

  screens::QuickLoad();
  ASSERT_TRUE(RunUntilEffectsEnd(600));
  ASSERT_TRUE(RunFrames(2));
  ExpectScene(before);

  // A damaged copy of the save in slot 1 is refused: nothing of the game changes.
  const std::string damaged = screens::SaveFilePath(1);
  std::filesystem::copy_file(quick, damaged);
  std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) - 1);
  EXPECT_FALSE(screens::LoadSave(1));
  ASSERT_TRUE(RunFrames(2));
  ExpectScene(before);
}

TEST_F(SavesChapter, AnUnwritableGameFolderSavesInTheUserDataFolder) {
  const std::string data = copy_.Sub("data");
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  program::Shutdown(false);
  // A file where the save folder should be, and (for a user the permissions bind) a game
  // folder that cannot be written.
  std::filesystem::remove_all(game_ / "save");
  std::ofstream(game_ / "save") << "not a folder";
  if (::geteuid() != 0) std::filesystem::permissions(game_, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  Restart(false);
  std::filesystem::permissions(game_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  ::unsetenv("XDG_DATA_HOME");
  const std::string folder = data + "/kyve/KYVE%20TEST%20GAME";
  EXPECT_EQ(core::g.SaveDir, folder);
  StartChapter("SAVES");
  ASSERT_TRUE(RunUntilClickWait(600));
  ASSERT_TRUE(screens::QuickSave());
  EXPECT_TRUE(std::filesystem::exists(screens::SaveFilePath(screens::FirstSlotOfPage(core::g.Config.Cfg[180]))));
  EXPECT_EQ(screens::SaveFilePath(0).rfind(folder, 0), 0u);
}

}  // namespace
}  // namespace testgame
