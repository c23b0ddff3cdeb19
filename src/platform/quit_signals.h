// SIGINT, SIGTERM and SIGHUP as a request to close the window: the handler only raises a flag, which
// the frame loop polls, so the shutdown (and the global save) runs on the engine's thread.
#pragma once

namespace platform {

void InstallQuitSignals();
// True once any of them arrived.
bool QuitSignalled();

}  // namespace platform
