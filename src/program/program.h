// Program entry: the single-instance check, the configuration, the kit set-up, the start-up,
// the frame loop and the shutdown.
#pragma once

#include <string>

namespace program {

struct ProgramOptions {
  std::string game_dir;                  // the command-line folder; empty: GAME_SET_DIR
  std::string start_folder;              // the folder game_dir is relative to (empty: current)
  std::string instance_name = "KYVE_EXEC";
};

// How a run of ProgramMain ended.
enum class ProgramOutcome {
  kRan,             // frames ran (or the start-up quit after its notice) and the shutdown ran
  kSecondInstance,  // another instance holds the lock: nothing was touched
  kNoGameDescription,  // no "_CONFIG.KYV" in the game folder
  kKitFailed,       // the kit did not start: no frame, no global save written
  kMissingArchives,     // a script or picture archive is missing: notice, then shutdown
  kMissingStartScript,  // the start script "_start" is missing: notice, then shutdown
  kSaveFailed,      // frames ran, but the global save could not be written at the shutdown
  kWindowLost,      // the window was lost from outside (destroyed, or its display gone): the
                    // shutdown ran as at a quit
};

// Reads the command line. False (with the help text or an error in `message`) when the
// program should only print the message and end; `exit_code` is its status.
bool ParseCommandLine(int argc, char** argv, ProgramOptions& options, std::string& message,
                      int& exit_code);

ProgramOutcome ProgramMain(const ProgramOptions& options);

// The line for stderr that says why a run could not play, or that the game already runs (empty
// when it played, or when the run said why itself: a lost window, a global save not written),
// and the exit status that goes with the outcome.
std::string OutcomeMessage(ProgramOutcome outcome, const ProgramOptions& options);
int OutcomeExitStatus(ProgramOutcome outcome);

// The kit settings recorded before the start: screen size, sizing, icon, window scale,
// window mode, running in the background and the caption.
void SetUpKit();

// Runs the frame loop and then the shutdown; an exception that ends the loop is shown and
// the shutdown still runs. kWindowLost when the window was lost from outside, kSaveFailed when
// the shutdown could not write the global save, else kRan.
ProgramOutcome RunFramesAndShutdown();

// Leaves full screen (remembering it for the next start), writes the global save and ends
// the kit. `write_save` is false when the global save was never read. False when the global
// save was to be written and could not be (a line on stderr says why).
bool Shutdown(bool write_save);

}  // namespace program
