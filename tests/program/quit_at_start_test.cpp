// The quit signals during the start-up, as a player's session sends them: the program (found
// beside this test) runs a copy of the test game with no glyph cache, and a hang-up arrives
// while the cache is being built.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::BesideThisTest;

// The temporaries of a cache build in `folder`.
std::vector<std::string> CacheTemporaries(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& item : fs::recursive_directory_iterator(folder, error)) {
    const std::string name = item.path().filename().string();
    if (name.find("_FONTSET.KYV.tmp-") != std::string::npos) found.push_back(item.path().string());
  }
  return found;
}

// A hang-up during the glyph cache build ends the program as any quit does: exit status 0, the
// global save written, and no temporary left of the cache it was building.
TEST(QuitAtStart, AHangUpDuringTheGlyphCacheBuildEndsCleanly) {
  const fs::path program = BesideThisTest("kyve");
  const fs::path built = BesideThisTest("testgame");
  ASSERT_TRUE(fs::exists(program)) << program << " is missing: build the kyve target";
  ASSERT_TRUE(fs::exists(built / "kv_scr.kyv"))
      << built << " is missing: build the testgame target";
  test_files::TempFolder home;
  const fs::path game = home.Sub("game");
  fs::copy(built, game, fs::copy_options::recursive);
  fs::remove(game / "_FONTSET.KYV");
  fs::remove_all(game / "save");

  // The child's own environment: headless, and every user folder inside the test's folder.
  std::vector<std::string> settings = test_support::UserFoldersIn(home.path());
  settings.insert(settings.end(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  const pid_t child = test_support::StartProgram({program.string(), game.string()}, settings);
  ASSERT_GE(child, 0);
  // The build is under way once its temporary is there.
  bool building = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!building && std::chrono::steady_clock::now() < end) {
    building = !CacheTemporaries(home.path()).empty();
    if (!building) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::kill(child, SIGHUP);
  const std::optional<int> status = test_support::WaitFor(child, 60);
  ASSERT_TRUE(building) << "no glyph cache build was seen";
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
  EXPECT_EQ(WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, 0);
  EXPECT_EQ(CacheTemporaries(home.path()), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(game / "save" / "save00.sav"));
}

}  // namespace
