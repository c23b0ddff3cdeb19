// Program entry and shutdown. No log is kept: a second instance, a failed start and a lost
// window say why in one line on stderr; an exception that ends the frame loop still leaves full
// screen and writes the global save on the way out.
#include "program/program.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/file_system.h"
#include "platform/instance_lock.h"
#include "platform/kit.h"
#include "platform/quit_signals.h"
#include "program/frame_loop.h"
#include "program/startup.h"
#include "resources/archives.h"
#include "resources/kit_file_layer.h"
#include "scene/glyph_cache.h"
#include "screens/save_files.h"
#include "screens/screen_modes.h"
#include "screens/window_menu.h"
#include "script/command_handlers.h"

namespace program {

using namespace core;  // the shared state every step of the program reads

namespace {

constexpr int kWindowMargin = 64;
constexpr int kWindowIcon = 110;

const char kHelpText[] =
    "Usage: kyve [GAME_DIR]\n"
    "Runs the game in GAME_DIR, the folder that holds _CONFIG.KYV and the game's archives.\n"
    "Without GAME_DIR the folder set as GAME_SET_DIR in the engine's settings is used, else\n"
    "the current folder.\n";

// After the kit rebuilt its presentation every graph is made again from its soft image.
void OnGraphicsRestored() { script::Commands.RestoreGraphics(1); }

void ShowException(const char* what) { platform::ShowExceptionBox(what ? what : ""); }

// Runs frames; an exception ends the loop but not the program.
void GuardedFrameLoop() {
  try {
    RunFrameLoop();
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("");
  }
}

void LeaveFullScreen() {
  // A window lost from outside has no screen mode to leave.
  if (g.ScreenMode != kFullScreen || !platform::WindowLostReason().empty()) return;
  screens::SetScreenMode(kWindowed);
  // Leaving full screen stored 0: store 1 again so that the next start is full screen.
  WriteGameSettingNumber("CFG_SCR", kFullScreen);
}

// Why a window lost from outside ended the game: said as soon as it is known, before the steps
// of the quit, so that a player learns it whatever those steps meet.
void SayWhyTheWindowWasLost() {
  const std::string line =
      "kyve: the window was lost: " + platform::WindowLostReason() + "; the game ended as on a quit\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// The display's connection went while the game was in play: the kit cannot go on, and the
// process ends in the kit call that found it. The quit's own steps are taken here: why on
// stderr, the global save and the temporary media files.
void LastWordsWithoutTheDisplay() {
  SayWhyTheWindowWasLost();
  screens::WriteSave(0);
  resources::EndResources();
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, ProgramOptions& options, std::string& message,
                      int& exit_code) {
  exit_code = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      message = kHelpText;
      return false;
    }
    if (!options.game_dir.empty() || (arg.size() > 1 && arg[0] == '-')) {
      message = "kyve: unexpected argument '" + arg + "'\n" + kHelpText;
      exit_code = 2;
      return false;
    }
    options.game_dir = arg;
  }
  // The start-up enters the game folder: a relative spelling is kept relative to this one.
  options.start_folder = platform::CurrentFolder();
  return true;
}

void SetUpKit() {
  const GameConfig& c = g.Config;
  // Folders of voices and sound effects are read from archives of the folder's name with the
  // extension "KYV" (the kit's file layer).
  resources::SetArchiveExtension("KYV");
  platform::SetDisplayMode(c.ScreenWidth, c.ScreenHeight, 32, 60);
  platform::SetGameScreenSize(c.ScreenWidth, c.ScreenHeight);
  platform::SetWindowSizingMode(c.WindowResizeMode == 1 ? 0 : 1, 1);
  platform::SetFullscreenMenuAutoHide(0);
  platform::SetWindowIconResource(kWindowIcon);
  g.WindowScale = 1.0;
  const int work_area = platform::ScreenWorkAreaHeightGet();
  if (c.WindowResizeMode == 0 && work_area < c.ScreenHeight + kWindowMargin) {
    g.WindowScale = static_cast<double>(work_area) / (c.ScreenHeight + kWindowMargin);
    platform::SetWindowScale(g.WindowScale, -1.0);
  }
  platform::ChangeWindowMode(1);
  platform::SetRunInBackground(1);
  platform::SetMainWindowTitle(c.WindowCaption);
}

bool Shutdown(bool write_save) {
  LeaveFullScreen();
  // A global save that could not be written has said why on stderr.
  const bool saved = !write_save || screens::WriteSave(0);
  scene::DropGlyphCacheBuild();  // a first start's build cut short leaves no temporary
  resources::EndResources();  // leftover temporary media files and open kit archives
  platform::LibraryShutdown();
  return saved;
}

ProgramOutcome RunFramesAndShutdown() {
  platform::SetDisplayLostHandler(LastWordsWithoutTheDisplay);
  GuardedFrameLoop();
  // A window lost from outside ends the game as a quit does, the global save written, but the
  // run did not end as the player chose.
  const bool lost = !platform::WindowLostReason().empty();
  if (lost) SayWhyTheWindowWasLost();
  const bool saved = Shutdown(true);
  platform::SetDisplayLostHandler(nullptr);
  if (lost) return ProgramOutcome::kWindowLost;
  return saved ? ProgramOutcome::kRan : ProgramOutcome::kSaveFailed;
}

// What is wrong with a game folder that offered no game description.
std::string DescribeFolderProblem(const std::string& folder) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(folder, ec);
  if (ec == std::errc::filename_too_long) return "the path is longer than the system allows";
  if (!std::filesystem::exists(status)) return "no such folder";
  if (!std::filesystem::is_directory(status)) return "not a folder";
  return std::string("no ") + core::kGameDescriptionFile + " (the game description)";
}

// The game folder as the start-up will choose it (from the command line or the settings), or
// "." for the current one.
std::string ChosenFolder(const ProgramOptions& options) {
  const std::string chosen = core::ChooseGameFolder(options.game_dir);
  return chosen.empty() ? std::string(".") : chosen;
}

// The game a run plays, recorded in the lock for a second start to name: its folder, whole,
// before the start-up enters it.
std::string GamePlace(const ProgramOptions& options) {
  return platform::AbsolutePath(ChosenFolder(options), options.start_folder);
}

// The command-line folder as the start-up takes it: from the folder the program started in,
// whatever folder the start-up has entered since.
std::string GameFolderArgument(const ProgramOptions& options) {
  if (options.game_dir.empty()) return {};
  return platform::AbsolutePath(options.game_dir, options.start_folder);
}

// The required archive that is missing, by its file name; a folder, FIFO or device at its
// name is said to be no regular file.
std::string MissingArchiveText(const std::string& file) {
  if (file.empty()) return "the script or picture archive is missing";
  const bool script = file.starts_with("kv_scr");
  return std::string("the ") + (script ? "script" : "picture") + " archive " + file +
         (resources::MissingArchiveNotRegular() ? " is not a regular file" : " is missing");
}

std::string OutcomeMessage(ProgramOutcome outcome, const ProgramOptions& options) {
  const std::string folder = ChosenFolder(options);
  std::string_view subject = folder;
  std::string what;
  switch (outcome) {
    // Said where they were found.
    case ProgramOutcome::kRan:
    case ProgramOutcome::kSaveFailed:
    case ProgramOutcome::kWindowLost: return {};
    case ProgramOutcome::kSecondInstance: {
      const std::string holder = platform::InstanceLockHolder(options.instance_name);
      return "kyve: the game is already running" + (holder.empty() ? "" : " (" + holder + ")") + "\n";
    }
    case ProgramOutcome::kNoGameDescription:
      what = DescribeFolderProblem(options.game_dir.empty() ? folder : GameFolderArgument(options));
      break;
    case ProgramOutcome::kKitFailed:
      subject = "cannot start";
      what = platform::KitErrorText();
      break;
    case ProgramOutcome::kMissingArchives:
      what = MissingArchiveText(resources::MissingRequiredArchive());
      break;
    case ProgramOutcome::kMissingStartScript:
      what = "the start script _start is in no script archive";
      if (const std::string damage = resources::ScriptArchiveDamage(); !damage.empty())
        what += "; " + damage;
      break;
  }
  std::string line = "kyve: ";
  line.append(subject).append(": ").append(what).append("\n");
  return line;
}

int OutcomeExitStatus(ProgramOutcome outcome) {
  return outcome == ProgramOutcome::kRan || outcome == ProgramOutcome::kSecondInstance ? 0 : 1;
}

ProgramOutcome ProgramMain(const ProgramOptions& options) {
  // A quit signal from here on ends the program cleanly, the start-up included.
  platform::InstallQuitSignals();
  ResetUnitStates();
  g.DesktopWidth = platform::ScreenWidthGet();
  g.DesktopHeight = platform::ScreenHeightGet();
  const int lock = platform::AcquireInstanceLock(options.instance_name, GamePlace(options));
  if (lock == platform::kInstanceLockHeld) return ProgramOutcome::kSecondInstance;
  // A lock that cannot be made says nothing about another instance: the game runs.
  if (lock == platform::kInstanceLockUnavailable) {
    const std::string path = platform::InstanceLockPath(options.instance_name);
    std::fprintf(stderr, "kyve: warning: cannot make the lock file %s; not checking for "
                 "another running instance\n", path.c_str());
  }

  ProgramOutcome outcome = ProgramOutcome::kRan;
  try {
    if (ReadConfiguration(GameFolderArgument(options)) != 0) {
      outcome = ProgramOutcome::kNoGameDescription;
    } else {
      ApplySettingsToVariables();
      if (g.DesktopWidth == g.Config.ScreenWidth || g.DesktopHeight == g.Config.ScreenHeight) {
        g.ScreenMode = kMaximised;
      }
      SetUpKit();
      screens::BuildWindowMenu(1);
      const int started = InitGame();
      if (started == -1) {
        // The kit did not start: no frame runs and the global save, never read, is not
        // written.
        outcome = ProgramOutcome::kKitFailed;
        platform::LibraryShutdown();
      } else {
        if (started == 1) outcome = ProgramOutcome::kMissingArchives;
        if (started == 2) outcome = ProgramOutcome::kMissingStartScript;
        platform::SetGraphicsRestoreCallback(OnGraphicsRestored);
        const ProgramOutcome ended = RunFramesAndShutdown();
        if (outcome == ProgramOutcome::kRan) outcome = ended;
      }
    }
  } catch (const std::exception& e) {
    // A failure during the start-up: the global save may not have been read, so it is not
    // written; the window is still taken out of full screen.
    ShowException(e.what());
    LeaveFullScreen();
    platform::LibraryShutdown();
  } catch (...) {
    ShowException("");
    LeaveFullScreen();
    platform::LibraryShutdown();
  }
  platform::ReleaseInstanceLock(lock);
  return outcome;
}

}  // namespace program
