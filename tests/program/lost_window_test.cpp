// The running game as another program meets it: the program (found beside this test) plays a
// copy of the test game, in a real window on a virtual display under a window manager when
// the window matters. Its window destroyed from outside (a window tool's close, a manager's
// force-close) ends the game within seconds with the global save, every time; a second start
// of the running game says who runs it.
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
#include "support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using test_support::BesideThisTest;
using test_support::FileText;

// A destruction that hangs the game does not hang it every time.
constexpr int kCloses = 10;
// Far longer than an end takes: only a hang runs past it.
constexpr int kEndSeconds = 20;

int ExitStatus(const std::optional<int>& status) {
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

class RunningGame : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path built = BesideThisTest("testgame");
    ASSERT_TRUE(fs::exists(program_)) << program_ << " is missing: build the kyve target";
    ASSERT_TRUE(fs::exists(built / "kv_scr.kyv")) << built << " is missing: build the testgame target";
    fs::copy(built, game_, fs::copy_options::recursive);
  }
  // Plays the game copy with `settings` added; stderr goes to `said`.
  pid_t Play(std::vector<std::string> settings, const fs::path& said) {
    const std::vector<std::string> folders = test_support::UserFoldersIn(home_.path());
    settings.insert(settings.end(), folders.begin(), folders.end());
    settings.push_back("SDL_AUDIODRIVER=dummy");
    return test_support::StartProgram({program_.string(), game_.string()}, settings, said.string());
  }

  const fs::path program_ = BesideThisTest("kyve");
  test_files::TempFolder home_;
  const fs::path game_ = home_.Sub("game");
};

// Closes come at two moments: the window's map, the earliest it can be seen, while the game is
// still starting; and once the manager framed it, later in the start or in play.
TEST_F(RunningGame, AWindowDestroyedFromOutsideEndsTheGameWithItsGlobalSave) {
  const test_support::VirtualDisplay display(true);
  if (display.Name().empty()) GTEST_SKIP() << display.Problem();
  const fs::path said = home_.Sub("said.txt");
  const fs::path global = game_ / "save" / "save00.sav";
  for (int close = 0; close < kCloses; ++close) {
    const bool at_the_map = close % 2 == 0;
    SCOPED_TRACE("close " + std::to_string(close + 1) + (at_the_map ? " at the map" : " once framed"));
    fs::remove(global);
    const pid_t game = Play({"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.Name()}, said);
    ASSERT_GT(game, 0);
    unsigned long window = 0;
    if (at_the_map) {
      window = test_support::DestroyWindowOfProcessOnceMapped(display.Name(), game, 60);
    } else {
      window = test_support::ShownWindowOfProcess(display.Name(), game, 60);
      if (window) test_support::DestroyWindowFromOutside(display.Name(), window);
    }
    const std::optional<int> status = test_support::WaitFor(game, kEndSeconds);
    const std::string text = FileText(said);
    ASSERT_NE(window, 0u) << "the game showed no window: " << text;
    ASSERT_TRUE(status) << "the game hung after its window was destroyed: " << text;
    EXPECT_EQ(ExitStatus(status), 1) << text;
    EXPECT_NE(text.find("kyve: the window was lost: "), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(global));
  }
}

TEST_F(RunningGame, ASecondStartSaysTheGameIsAlreadyRunningAndWhere) {
  const std::vector<std::string> headless = {"SDL_VIDEODRIVER=dummy"};
  const pid_t first = Play(headless, home_.Sub("first.txt"));
  ASSERT_GT(first, 0);
  // It runs once its lock names it.
  const std::string holder = "process " + std::to_string(first) + " in " + game_.string();
  const fs::path lock = home_.Sub("config/kyve/KYVE_EXEC.lock");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (FileText(lock).find(holder) == std::string::npos &&
         std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const fs::path said = home_.Sub("second.txt");
  const std::optional<int> second = test_support::WaitFor(Play(headless, said), kEndSeconds);
  ::kill(first, SIGTERM);
  const std::optional<int> first_status = test_support::WaitFor(first, kEndSeconds);
  EXPECT_EQ(ExitStatus(second), 0);
  EXPECT_EQ(FileText(said), "kyve: the game is already running (" + holder + ")\n");
  EXPECT_EQ(ExitStatus(first_status), 0) << FileText(home_.Sub("first.txt"));
}

}  // namespace
