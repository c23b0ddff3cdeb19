// Program entry decisions against the headless kit: a second instance and a folder without a
// game description end at once; a folder without archives shows the start-up notice and ends;
// the window-scale rule; an exception in the frame loop still runs the shutdown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/configuration.h"
#include "program/frame_loop.h"
#include "core/game_config.h"
#include "program/program.h"
#include "program/startup.h"
#include "platform/instance_lock.h"
#include "platform/kit.h"
#include "platform/settings_file.h"
#include "support/temp_folder.h"
#include "writers/engine_archive_writer.h"
#include "writers/game_description_writer.h"

namespace program {
using namespace core;
namespace {

namespace kt = platform::kit_testing;

// Every test gets new temporary home and game folders, and the settings and runtime folders point
// into the home folder, so lock and settings files made by ProgramMain never touch the user's own.
class ProgramTest : public ::testing::Test {
 protected:
  // Overwrite flag 0 keeps a driver already chosen in the environment; otherwise the dummy drivers
  // let the kit run with no display or sound device.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    config_home_.Set(home_.path());
    runtime_dir_.Set(home_.path());
    // g is the global state that ProgramMain and the start-up fill, so it is reset to keep one
    // test's values out of the next.
    g = CoreState{};
    // A test-only name keeps this lock apart from the lock of a game that is really running.
    options_.instance_name = "KYVE_EXEC_TEST";
    // The game folder exists but is empty: ProgramMain finds no game description until
    // WriteDescription writes one.
    std::filesystem::create_directory(game_.path() + "/game");
    options_.game_dir = game_.path() + "/game";
  }
  // The clock source is emptied so the throwing clock of the exception test cannot reach a later
  // test; the kit is ended for tests that started it.
  void TearDown() override {
    kt::SetClockSource({});
    platform::LibraryShutdown();
  }
  // Writes a default game description with its own registry key, so the settings it stores stay
  // apart from any other game's; later tests expect a 640-wide screen and the title "KYVE TEST"
  // from it.
  void WriteDescription() {
    writers::GameDescription d = writers::DefaultGameDescription();
    d.config.RegistryKey = "KyveProgramTest";
    d.screen_preset = 0;
    ASSERT_TRUE(writers::WriteGameDescriptionFile(options_.game_dir, d));
  }

  test_files::TempFolder home_;
  test_files::TempFolder game_;
  test_files::EnvironmentVariable config_home_{"XDG_CONFIG_HOME"};
  test_files::EnvironmentVariable runtime_dir_{"XDG_RUNTIME_DIR"};
  test_files::CurrentFolderGuard cwd_;
  ProgramOptions options_;
};

// With no description the program ends before the kit starts; taking the lock again proves it was
// released.
TEST_F(ProgramTest, AFolderWithoutAGameDescriptionEndsSilently) {
  EXPECT_EQ(ProgramMain(options_), ProgramOutcome::kNoGameDescription);
  EXPECT_FALSE(platform::IsLibraryInitialized());
  // The lock is released on the way out.
  const int lock = platform::AcquireInstanceLock(options_.instance_name);
  EXPECT_GE(lock, 0);
  platform::ReleaseInstanceLock(lock);
}

// The current folder holds a valid game, yet a named folder that does not exist must end as
// kNoGameDescription and not fall back to it.
TEST_F(ProgramTest, AGameFolderThatDoesNotExistIsNotReplacedByTheCurrentOne) {
  WriteDescription();
  std::filesystem::current_path(options_.game_dir);  // a game in the current folder
  options_.game_dir = game_.path() + "/missing";
  EXPECT_EQ(ProgramMain(options_), ProgramOutcome::kNoGameDescription);
}

// Only the message and exit status are built here, without running ProgramMain; the folder is set
// for each case because the message names it.
TEST_F(ProgramTest, AFailedStartSaysWhyOnStderrAndExitsNonZero) {
  struct Case {
    std::string folder; ProgramOutcome outcome; const char* says; int status;
  };
  const std::string missing = game_.path() + "/missing";
  // A name of 5000 characters is longer than the system allows for a path.
  const std::string too_long = game_.path() + "/" + std::string(5000, 'a');
  const Case cases[] = {
      {missing, ProgramOutcome::kNoGameDescription, ": no such folder", 1},
      {too_long, ProgramOutcome::kNoGameDescription, "longer than the system allows", 1},
      {options_.game_dir, ProgramOutcome::kNoGameDescription, ": no _CONFIG.KYV", 1},
      {options_.game_dir, ProgramOutcome::kMissingArchives, " is missing", 1},
      {options_.game_dir, ProgramOutcome::kMissingStartScript, "start script _start", 1},
      {options_.game_dir, ProgramOutcome::kKitFailed, "kyve: cannot start: ", 1},
  };
  for (const Case& c : cases) {
    options_.game_dir = c.folder;
    const std::string line = OutcomeMessage(c.outcome, options_);
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    // rfind from position 0 finds the text only at the start, so this checks that every line
    // begins with "kyve: ".
    EXPECT_EQ(line.rfind("kyve: ", 0), 0u) << line;
    EXPECT_EQ(OutcomeExitStatus(c.outcome), c.status) << line;
  }
  // A second instance leaves the running game alone: no failure.
  EXPECT_EQ(OutcomeExitStatus(ProgramOutcome::kSecondInstance), 0);
  EXPECT_EQ(OutcomeExitStatus(ProgramOutcome::kRan), 0);
}

// A start that ends for want of an archive or of the start script names the archive at fault
// and, for a damaged one, what is wrong with it.
TEST_F(ProgramTest, AStartWithoutItsArchivesNamesTheArchiveAtFault) {
  WriteDescription();
  // A script archive with one _START record one byte long; the picture archive holds no pictures.
  const std::vector<uint8_t> scripts = writers::BuildScriptArchive({{"_START", {0}}});
  const std::vector<uint8_t> pictures = writers::BuildEngineArchive(writers::kKindPicture, {});
  struct Case {
    const char* what;
    std::vector<uint8_t> script_archive;  // empty: none
    bool picture_archive;
    ProgramOutcome outcome;
    const char* says;
    const char* in_place = "";  // "fifo" or "folder": stands at kv_scr.kyv instead
  };
  const Case cases[] = {
      {"no archives", {}, false, ProgramOutcome::kMissingArchives,
       ": the script archive kv_scr.kyv is missing\n"},
      {"a FIFO at the script archive", {}, true, ProgramOutcome::kMissingArchives,
       ": the script archive kv_scr.kyv is not a regular file\n", "fifo"},
      {"a folder at the script archive", {}, true, ProgramOutcome::kMissingArchives,
       ": the script archive kv_scr.kyv is not a regular file\n", "folder"},
      {"no picture archive", scripts, false, ProgramOutcome::kMissingArchives,
       ": the picture archive kv_gra.kyv is missing\n"},
      {"a cut script archive", std::vector<uint8_t>(scripts.begin(), scripts.end() - 1), true,
       ProgramOutcome::kMissingStartScript,
       ": the start script _start is in no script archive; kv_scr.kyv is damaged: 1 record "
       "reaches past the end of the file and is left out (_START)\n"},
  };
  const std::string folder = options_.game_dir;
  for (const Case& c : cases) {
    // Both archives are removed before each case so nothing left by the previous case stands in
    // the folder.
    std::filesystem::remove(folder + "/kv_scr.kyv");
    std::filesystem::remove(folder + "/kv_gra.kyv");
    // In the cut case the last byte is dropped, so the _START record reaches past the end of the
    // file.
    if (!c.script_archive.empty()) {
      ASSERT_TRUE(writers::WriteBytes(folder + "/kv_scr.kyv", c.script_archive));
    }
    // The FIFO and folder cases write no script archive first, so the name is free for mkfifo and
    // create_directory.
    if (std::string(c.in_place) == "fifo") {
      ASSERT_EQ(::mkfifo((folder + "/kv_scr.kyv").c_str(), 0600), 0);
    }
    if (std::string(c.in_place) == "folder") std::filesystem::create_directory(folder + "/kv_scr.kyv");
    if (c.picture_archive) {
      ASSERT_TRUE(writers::WriteBytes(folder + "/kv_gra.kyv", pictures));
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ProgramMain(options_), c.outcome) << c.what;
    ::testing::internal::GetCapturedStderr();
    const std::string line = OutcomeMessage(c.outcome, options_);
    // The whole line is compared, so the folder must appear exactly as options_.game_dir.
    EXPECT_EQ(line, "kyve: " + folder + c.says) << c.what;
  }
}

// A folder named relative to the start folder (".." included) is the one the start-up enters
// and the one the message describes, although the start-up changed the current folder.
TEST_F(ProgramTest, ARelativeGameFolderIsTakenFromTheStartFolder) {
  std::filesystem::create_directories(game_.path() + "/empty");
  // sub is the start folder for the cases that name their folder through "..".
  std::filesystem::create_directories(game_.path() + "/sub");
  struct Case { std::string from; std::string folder; ProgramOutcome outcome; const char* says; };
  const Case cases[] = {
      {game_.path(), "empty", ProgramOutcome::kNoGameDescription, ": no _CONFIG.KYV"},
      {game_.path() + "/sub", "../empty", ProgramOutcome::kNoGameDescription, ": no _CONFIG.KYV"},
      {game_.path() + "/sub", "../nothing", ProgramOutcome::kNoGameDescription, ": no such folder"},
      {game_.path() + "/sub", "../game", ProgramOutcome::kMissingArchives, ": the script archive kv_scr.kyv is missing"},
  };
  // The description goes into game_/game, so "../game" from sub reaches a game that has a
  // description but no archives.
  WriteDescription();
  for (const Case& c : cases) {
    // ProgramMain changes the current folder, so each case sets its own start folder again.
    std::filesystem::current_path(c.from);
    const char* argv[] = {"kyve", c.folder.c_str()};
    ProgramOptions options;
    std::string message;
    int status = 0;
    ASSERT_TRUE(ParseCommandLine(2, const_cast<char**>(argv), options, message, status));
    // A freshly parsed options object lacks the fixture's test instance name.
    options.instance_name = options_.instance_name;
    EXPECT_EQ(ProgramMain(options), c.outcome) << c.folder;
    const std::string line = OutcomeMessage(c.outcome, options);
    // The message must name the folder as it was typed, followed by the reason.
    EXPECT_NE(line.find(c.folder + c.says), std::string::npos) << line;
  }
}

TEST_F(ProgramTest, ALockThatCannotBeMadeIsNoSecondInstance) {
  WriteDescription();
  // The settings folder is a file: no lock file can be made there.
  std::filesystem::create_directories(home_.Sub("cfg"));
  { std::ofstream(home_.Sub("cfg/kyve")) << "not a folder"; }
  // With cfg/kyve a file, no lock file can be made under the settings folder.
  config_home_.Set(home_.Sub("cfg"));
  ASSERT_EQ(platform::AcquireInstanceLock(options_.instance_name), platform::kInstanceLockUnavailable);
  // A lock that cannot be made is not read as a second instance: start-up runs on and stops for
  // want of archives.
  EXPECT_EQ(ProgramMain(options_), ProgramOutcome::kMissingArchives);  // it ran its start-up
  EXPECT_EQ(g.Config.GameTitle, "KYVE TEST");
}

TEST_F(ProgramTest, ASecondInstanceTouchesNothing) {
  WriteDescription();
  // The test holds the lock itself, acting as the first instance.
  const int lock = platform::AcquireInstanceLock(options_.instance_name);
  ASSERT_GE(lock, 0);
  const auto before = std::filesystem::current_path();
  EXPECT_EQ(ProgramMain(options_), ProgramOutcome::kSecondInstance);
  // An unchanged current folder and an empty title show the second instance returned before
  // start-up.
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(g.Config.GameTitle, "");
  // It says so, and who holds the lock.
  EXPECT_EQ(OutcomeMessage(ProgramOutcome::kSecondInstance, options_),
            "kyve: the game is already running (process " + std::to_string(::getpid()) + ")\n");
  platform::ReleaseInstanceLock(lock);
  // Once the first instance is gone the lock can be taken again.
  const int again = platform::AcquireInstanceLock(options_.instance_name);
  EXPECT_GE(again, 0);
  platform::ReleaseInstanceLock(again);
}

// QuitRequested 1 with FrameCounter 0 means the notice ended the run before any frame, and the kit
// was shut down afterwards.
TEST_F(ProgramTest, MissingArchivesShowTheNoticeAndRunNoFrame) {
  WriteDescription();
  EXPECT_EQ(ProgramMain(options_), ProgramOutcome::kMissingArchives);
  EXPECT_EQ(g.QuitRequested, 1);
  EXPECT_EQ(g.FrameCounter, 0);
  EXPECT_EQ(g.Config.GameTitle, "KYVE TEST");
  EXPECT_EQ(g.Config.ScreenWidth, 640);
  // Start-up made the save folder in the game folder.
  EXPECT_TRUE(std::filesystem::is_directory(options_.game_dir + "/save"));
  EXPECT_FALSE(platform::IsLibraryInitialized());
}

TEST_F(ProgramTest, TheNoticeIsAGreyBoxWithWhiteText) {
  // On a 640 × 480 back buffer the screen centre is (320, 240).
  g.Config.ScreenWidth = 640;
  g.Config.ScreenHeight = 480;
  platform::SetDisplayMode(640, 480, 32, 60);
  ASSERT_EQ(platform::LibraryInitialize(), 0);
  ShowStartupNotice(kNoticeNoDisclessStart);
  const platform::BackBufferView view = platform::GetBackBuffer();
  ASSERT_EQ(view.width, 640);
  auto at = [&](int x, int y) { return view.pixels[y * view.width + x] & 0xFFFFFFu; };
  // 45 rows above the centre lies inside the box but above the text.
  EXPECT_EQ(at(320, 240 - 45), 0x808080u);  // inside the box, above the text
  EXPECT_EQ(at(5, 5), 0x000000u);           // outside it
  int white = 0;
  for (int x = 0; x < 640; ++x) white += at(x, 240) == 0xFFFFFFu;
  EXPECT_GT(white, 0);                      // the text crosses the middle line
}

// With a 720-row screen these cases put the full-size limit at a 784-row work area: 760 rows in
// mode 0 gives a scale of 760 / 784, about 0.969, while 784 or more gives 1.0, and modes 1 and 2
// keep 1.0 even at 760 rows.
TEST_F(ProgramTest, WindowScaleFollowsTheWorkArea) {
  struct Case { int work_area; int resize_mode; double scale; };
  const Case cases[] = {
      {760, 0, 760.0 / 784.0}, {784, 0, 1.0}, {2000, 0, 1.0}, {760, 1, 1.0}, {760, 2, 1.0},
  };
  for (const Case& c : cases) {
    kt::SetHeadlessDesktop(1920, 1080, c.work_area);
    g.Config.ScreenWidth = 1280;
    g.Config.ScreenHeight = 720;
    g.Config.WindowResizeMode = c.resize_mode;
    // SetUpKit derives g.WindowScale from the work area, the screen size and the resize mode.
    SetUpKit();
    EXPECT_DOUBLE_EQ(g.WindowScale, c.scale) << c.work_area << " mode " << c.resize_mode;
  }
  // Puts back the kit's default desktop for later tests.
  kt::SetHeadlessDesktop(1920, 1080, 1040);
}

// An exception that ends the frame loop (here from the clock) still leaves full screen,
// storing CFG_SCR = 1 for the next start, and ends the kit.
TEST_F(ProgramTest, AnExceptionInTheFrameLoopStillRunsTheShutdown) {
  // CFG_SCR is stored under this key and section and read back below through the key path with
  // "Software\\" before it.
  g.Config.RegistryKey = "KyveProgramTest";
  g.Config.RegistrySection = "Game";
  platform::SetDisplayMode(320, 240, 32, 60);
  ASSERT_EQ(platform::LibraryInitialize(), 0);
  g.ScreenMode = core::kFullScreen;
  // The first clock read throws, so the frame loop ends by exception at once.
  kt::SetClockSource([]() -> uint32_t { throw std::runtime_error("clock failed"); });
  // RunFramesAndShutdown returns normally here, so the exception is handled inside it and the
  // shutdown still runs.
  RunFramesAndShutdown();
  EXPECT_EQ(g.ScreenMode, core::kWindowed);
  EXPECT_FALSE(platform::IsLibraryInitialized());
  const platform::RegIniFile key = platform::OpenRegIniKey("Software\\KyveProgramTest");
  // The default of -1 tells a missing value from a stored one.
  EXPECT_EQ(key.ReadInteger("Game", "CFG_SCR", -1), 1);
}

// No folder runs with an empty game_dir, one folder runs with that folder, --help stops with
// status 0, and a second folder or an unknown option stops with status 2; every stop prints the
// usage text.
TEST(CommandLine, HelpAndOneFolder) {
  struct Case { std::vector<const char*> args; bool run; int exit_code; const char* dir; };
  const Case cases[] = {
      {{"kyve"}, true, 0, ""},
      {{"kyve", "games/one"}, true, 0, "games/one"},
      {{"kyve", "--help"}, false, 0, ""},
      {{"kyve", "a", "b"}, false, 2, ""},
      {{"kyve", "--fast"}, false, 2, ""},
  };
  for (const Case& c : cases) {
    ProgramOptions options;
    std::string message;
    int exit_code = -1;
    std::vector<char*> argv;
    // The arguments are copied into a vector of char* because ParseCommandLine takes char**.
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, message,
                               exit_code), c.run);
    EXPECT_EQ(exit_code, c.exit_code);
    if (c.run) {
      EXPECT_EQ(options.game_dir, c.dir);
    } else {
      EXPECT_NE(message.find("kyve [GAME_DIR]"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace program
