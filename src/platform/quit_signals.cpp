// The quit-signal flag: set from the signal handler, read by the frame loop.
#include "platform/quit_signals.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t quit_signalled = 0;

void OnQuitSignal(int) { quit_signalled = 1; }

}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A closed terminal or a logout: the game quits as on any other request.
  sigaction(SIGHUP, &action, nullptr);
}

bool QuitSignalled() { return quit_signalled != 0; }

}  // namespace platform
