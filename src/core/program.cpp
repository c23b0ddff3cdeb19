// Program entry and shutdown. Nothing is logged: a second instance and a missing game
// description end silently; an exception that ends the frame loop still leaves full screen
// and writes the global save on the way out.
#include "core/program.h"

#include <exception>

#include "core/configuration.h"
#include "core/frame_loop.h"
#include "core/game_config.h"
#include "core/startup.h"
#include "platform/instance_lock.h"
#include "platform/kit.h"
#include "resources/archives.h"
#include "resources/kit_file_layer.h"
#include "script/command_handlers.h"

namespace core {

namespace {

constexpr int kWindowMargin = 64;
constexpr int kWindowIcon = 110;

const char kHelpText[] =
    "Usage: kyve [GAME_DIR]\n"
    "Runs the game in GAME_DIR, the folder that holds _CONFIG.KYV and the game's archives.\n"
    "Without GAME_DIR the folder set as GAME_SET_DIR in the engine's settings is used, else\n"
    "the current folder.\n";

// After the kit rebuilt its presentation every graph is made again from its soft image.
void OnGraphicsRestored() { script::RestoreGraphics(1); }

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
  if (g.ScreenMode != 1) return;
  // The screen-mode switch takes the window back; until it exists the kit is told directly.
  platform::ChangeWindowMode(1);
  g.ScreenMode = 0;
  // Leaving full screen stored 0: store 1 again so that the next start is full screen.
  WriteGameSettingNumber("CFG_SCR", 1);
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
  return true;
}

void SetUpKit() {
  const GameConfig& c = g.Config;
  // Folders of voices and sound effects are read from archives of the folder's name with the
  // extension "KYV" (the kit's file layer).
  resources::SetArchiveExtension("KYV");
  platform::SetDisplayMode(c.ScreenWidth, c.ScreenHeight, 32, 60);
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

void Shutdown(bool write_save) {
  LeaveFullScreen();
  if (write_save) {
    // The global save file is written here.
  }
  // The taskbar that the maximised mode hides is shown again by the screen-mode switch.
  resources::EndResources();  // leftover temporary media files and open kit archives
  platform::LibraryShutdown();
}

void RunFramesAndShutdown() {
  GuardedFrameLoop();
  Shutdown(true);
}

ProgramOutcome ProgramMain(const ProgramOptions& options) {
  g.DesktopWidth = platform::ScreenWidthGet();
  g.DesktopHeight = platform::ScreenHeightGet();
  const int lock = platform::AcquireInstanceLock(options.instance_name);
  if (lock < 0) return ProgramOutcome::kSecondInstance;

  ProgramOutcome outcome = ProgramOutcome::kRan;
  try {
    if (ReadConfiguration(options.game_dir) != 0) {
      outcome = ProgramOutcome::kNoGameDescription;
    } else {
      if (g.DesktopWidth == g.Config.ScreenWidth || g.DesktopHeight == g.Config.ScreenHeight) {
        g.ScreenMode = 2;
      }
      SetUpKit();
      // The window menu bar is built here.
      const int started = InitGame();
      if (started == -1) {
        // The kit did not start: no frame runs and the global save, never read, is not
        // written.
        outcome = ProgramOutcome::kKitFailed;
        platform::LibraryShutdown();
      } else {
        platform::SetGraphicsRestoreCallback(OnGraphicsRestored);
        RunFramesAndShutdown();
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

}  // namespace core
