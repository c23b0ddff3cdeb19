// Program entry of the kyve engine: `kyve [GAME_DIR]`.
#include <cstdio>
#include <string>

#include "program/program.h"

int main(int argc, char** argv) {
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
