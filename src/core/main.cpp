// Program entry of the kyve engine: `kyve [GAME_DIR]`.
#include <cstdio>
#include <string>

#include "core/program.h"

int main(int argc, char** argv) {
  core::ProgramOptions options;
  std::string message;
  int exit_code = 0;
  if (!core::ParseCommandLine(argc, argv, options, message, exit_code)) {
    // Help (--help or -h) leaves exit_code 0 and goes to stdout; a bad argument sets 2 and goes to
    // stderr.
    std::fputs(message.c_str(), exit_code == 0 ? stdout : stderr);
    return exit_code;
  }
  const core::ProgramOutcome outcome = core::ProgramMain(options);
  if (outcome == core::ProgramOutcome::kNoGameDescription) {
    std::fputs("kyve: no _CONFIG.KYV in the game folder\n", stderr);
  }
  // Every ProgramMain outcome exits with 0.
  return 0;
}
