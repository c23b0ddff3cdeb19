// The saves chapter played end to end: a quick save at a waiting page, a shutdown that writes the
// global file, a new start in the same folder and a quick load give back the scene and the
// variables; a damaged slot is refused with the game untouched and the player told.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "program/testgame_fixture.h"
#include "resources/archives.h"
#include "scene/message_window.h"
#include "scene/scene_state.h"
#include "screens/save_files.h"
#include "screens/save_format.h"
#include "screens/screens_state.h"
#include "screens/system_dialog.h"
#include "script/engine_variables.h"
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
  // The player is told in a panel; once it is closed the game is as it was.
  EXPECT_EQ(core::g.ConfirmActive, screens::kDialogCannotSave);
  screens::CloseSystemDialog();
  ASSERT_TRUE(RunFrames(2));
  ExpectScene(before);
}

// A quick save cut off before its rename, its file still at the staged name, is finished by the
// next start: the staged save passes the check a load makes, so the scripts it names are open
// by then.
TEST_F(SavesChapter, AQuickSaveCutOffBeforeItsRenameIsFinishedByTheNextStart) {
  StartChapter("SAVES");
  ASSERT_TRUE(RunUntilClickWait(600));
  ASSERT_TRUE(screens::QuickSave());
  const std::string quick =
      screens::SaveFilePath(screens::FirstSlotOfPage(core::g.Config.Cfg[core::kCfgQuickSavePage]));
  const auto saved = platform::ReadWholeFile(quick);
  ASSERT_TRUE(saved);
  std::filesystem::rename(quick, quick + ".new");
  program::Shutdown(true);
  resources::CloseArchives();  // as in a new run
  Restart(false);
  EXPECT_EQ(platform::ReadWholeFile(quick), saved);
  EXPECT_FALSE(std::filesystem::exists(quick + ".new"));
}

TEST_F(SavesChapter, AnUnwritableGameFolderSavesInTheUserDataFolder) {
  const std::string data = copy_.Sub("data");
  const test_files::EnvironmentVariable data_home("XDG_DATA_HOME", data);
  program::Shutdown(false);
  // A file where the save folder should be, and (for a user the permissions bind) a game
  // folder that cannot be written.
  std::filesystem::remove_all(game_ / "save");
  std::ofstream(game_ / "save") << "not a folder";
  if (::geteuid() != 0) std::filesystem::permissions(game_, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  Restart(false);
  std::filesystem::permissions(game_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  data_home.Restore();
  const std::string folder = data + "/kyve/KYVE%20TEST%20GAME";
  EXPECT_EQ(core::g.SaveDir, folder);
  StartChapter("SAVES");
  ASSERT_TRUE(RunUntilClickWait(600));
  ASSERT_TRUE(screens::QuickSave());
  EXPECT_TRUE(std::filesystem::exists(screens::SaveFilePath(
      screens::FirstSlotOfPage(core::g.Config.Cfg[core::kCfgQuickSavePage]))));
  EXPECT_EQ(screens::SaveFilePath(0).rfind(folder, 0), 0u);
}

// What the engine itself reaches is loaded back: ten open blocks (nested IF blocks across a
// CALL) and a window type set by TW_MODE 3. Values no run can reach are refused, and the
// player is told.
TEST_F(SavesChapter, EveryStateTheEngineReachesLoadsAndAbsurdValuesAreRefused) {
  StartChapter("SAVES");
  ASSERT_TRUE(RunUntilClickWait(600));
  script::Script.BlockDepth = 10;
  scene::SetWindowType(3);
  ASSERT_TRUE(screens::WriteSave(1));
  const std::string path = screens::SaveFilePath(1);
  const std::vector<uint8_t> good = platform::ReadWholeFile(path).value_or(std::vector<uint8_t>{});
  script::Script.BlockDepth = 0;
  ASSERT_TRUE(screens::LoadSave(1));
  EXPECT_EQ(script::Script.BlockDepth, 10);
  EXPECT_EQ(script::GetS(script::kSWindowType), 3);
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);

  const size_t s_bank = good.size() - 4000;
  const std::pair<int, int32_t> absurd[] = {{850, INT32_MAX}, {196, INT32_MAX}, {197, -1},
                                            {192, INT32_MAX}, {193, INT32_MIN}, {801, 100000},
                                            {803, 256}};
  for (const auto& [n, value] : absurd) {
    std::vector<uint8_t> bad = good;
    platform::PutU32At(bad, s_bank + 4 * static_cast<size_t>(n), static_cast<uint32_t>(value));
    ASSERT_TRUE(platform::WriteFileAtomically(path, bad));
    EXPECT_FALSE(screens::LoadSave(1)) << n;
    EXPECT_EQ(core::g.ConfirmActive, screens::kDialogCannotSave) << n;
    screens::CloseSystemDialog();
  }
}

// A quick save made before its script grew a line (kyve-make run again in between) is found
// again after a restart by what runs around it: the scene and the variables come back, the new
// line before the place of the save does not run, and the story goes on.
TEST_F(SavesChapter, ASaveMadeBeforeItsScriptGrewResumesWhereItWasMade) {
  StartChapter("SAVES");
  ASSERT_TRUE(RunUntilClickWait(600));
  ASSERT_TRUE(screens::QuickSave());
  RebuildScripts("SAVES.S", "!D3=-77", "!V11=1");
  Restart();
  screens::QuickLoad();
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  ASSERT_TRUE(RunUntilEffectsEnd(600));
  EXPECT_EQ(scene::Scene.background.BackgroundName, "BG_SKY");
  EXPECT_EQ(scene::Scene.characters.slots[0].name, "SV_GIRL");
  EXPECT_EQ(scene::Scene.ObjectNames[0], "OB_STAR");
  EXPECT_EQ(script::Script.Vars.D[3], -77);
  EXPECT_EQ(script::Script.Vars.V[11], 0);
  for (int page = 0; page < 4 && script::Script.Vars.V[10] == 1234; ++page) {
    Click();
    ASSERT_TRUE(RunUntilClickWait(600));
  }
  EXPECT_EQ(script::Script.Vars.V[10], 5678);
}

// kyve-make run while the game plays puts a new script archive in place: the run goes on with
// the scripts it started with (the new line is not played, the chapter's jump still finds the
// menu) and says once on stderr that a restart plays the new ones.
TEST_F(SavesChapter, ScriptsRebuiltWhileTheGameRunsPlayOnAsTheyStarted) {
  RebuildScripts("SAVES.S", "!D3=-77", "!V11=1");
  ::testing::internal::CaptureStderr();
  const int loaded = script::LoadScript("SAVES", 0);
  const bool waits = RunUntilClickWait(600);
  const int16_t v11 = script::Script.Vars.V[11];
  for (int page = 0; page < 4 && script::Script.Slots[0].name == "SAVES"; ++page) {
    Click();
    RunFrames(60);
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(loaded, 0);
  EXPECT_TRUE(waits);
  EXPECT_EQ(v11, 0);
  EXPECT_EQ(script::Script.Slots[0].name, "MENU");
  const std::string replaced = "kv_scr.kyv was replaced while the game runs";
  EXPECT_NE(said.find(replaced), std::string::npos) << said;
  EXPECT_EQ(said.find(replaced), said.rfind(replaced)) << said;  // said once
  EXPECT_EQ(said.find("no script named"), std::string::npos) << said;
}

// Writes the save as the game does, saying on stderr when, so that a test sees what was said
// before.
bool SayingWriter(const std::string& path, std::span<const uint8_t> bytes) {
  std::fputs("<writing the save>\n", stderr);
  return screens::WriteSaveFileAtomically(path, bytes);
}

// A window lost from outside (another program destroyed it, or its display went) ends the game
// as a quit does: the run says why on stderr before anything of the quit can hold it up, the
// global save is written, and the run fails.
TEST_F(SavesChapter, AWindowLostFromOutsideSaysWhyFirstWritesTheGlobalSaveAndFails) {
  StartChapter("SAVES");
  ASSERT_TRUE(RunUntilClickWait(600));
  const std::filesystem::path global = std::filesystem::path(core::g.SaveDir) / "save00.sav";
  std::filesystem::remove(global);
  screens::State.saves.writer = SayingWriter;
  platform::kit_testing::InjectWindowLost("destroyed by another program");
  ::testing::internal::CaptureStderr();
  const program::ProgramOutcome outcome = program::RunFramesAndShutdown();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(outcome, program::ProgramOutcome::kWindowLost);
  EXPECT_NE(program::OutcomeExitStatus(outcome), 0);
  EXPECT_EQ(said,
            "kyve: the window was lost: destroyed by another program; the game ended as on a quit\n"
            "<writing the save>\n");
  EXPECT_EQ(program::OutcomeMessage(outcome, {}), "");  // said once
  EXPECT_TRUE(std::filesystem::exists(global));
}

// The display's connection lost while the game plays cannot be returned from: the game ends in
// the kit call that finds it, as a quit ends it, with its global save written, why on stderr,
// and exit status 1 (here in a child process).
TEST_F(SavesChapter, ALostDisplayEndsTheGameWhereItIsFoundWithTheGlobalSave) {
  StartChapter("SAVES");
  ASSERT_TRUE(RunUntilClickWait(600));
  const std::filesystem::path global = std::filesystem::path(core::g.SaveDir) / "save00.sav";
  std::filesystem::remove(global);
  platform::kit_testing::InjectDisplayLost();
  EXPECT_EXIT(program::RunFramesAndShutdown(), ::testing::ExitedWithCode(1),
              "kyve: the window was lost: the connection to the display was lost; the game ended as "
              "on a quit");
  EXPECT_TRUE(std::filesystem::exists(global));
}

bool FullDiskWriter(const std::string&, std::span<const uint8_t>) {
  errno = ENOSPC;
  return false;
}

// A global save that cannot be written at the quit is one line on stderr and a failed run.
TEST_F(SavesChapter, AGlobalSaveLostAtTheQuitIsAnError) {
  StartChapter("SAVES");
  ASSERT_TRUE(RunUntilClickWait(600));
  screens::State.saves.writer = FullDiskWriter;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(program::Shutdown(true));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("save00.sav: cannot write the save: No space left on device"), std::string::npos) << said;
  EXPECT_NE(program::OutcomeExitStatus(program::ProgramOutcome::kSaveFailed), 0);
}

}  // namespace
}  // namespace testgame
