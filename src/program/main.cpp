// Program entry of the kyve engine: `kyve [GAME_DIR]`.
#include <malloc.h>

#include <cstdio>
#include <string>

#include "program/program.h"

int main(int argc, char** argv) {
  // Pictures, screens and sounds are large blocks that come and go: served by their own
  // mappings at a fixed threshold, each goes back to the system when freed, instead of
  // raising the threshold and leaving a fragmented heap that only grows over long play.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  program::ProgramOptions options;
  std::string message;
  int exit_code = 0;
  if (!program::ParseCommandLine(argc, argv, options, message, exit_code)) {
    std::fputs(message.c_str(), exit_code == 0 ? stdout : stderr);
    return exit_code;
  }
  const program::ProgramOutcome outcome = program::ProgramMain(options);
  std::fputs(program::OutcomeMessage(outcome, options).c_str(), stderr);
  return program::OutcomeExitStatus(outcome);
}
