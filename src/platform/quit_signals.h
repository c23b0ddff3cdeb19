// SIGINT, SIGTERM and SIGHUP as a request to close the window: the handler only raises a flag, which
// the frame loop polls, so the shutdown (and the global save) runs on the engine's thread. They
// are taken from the program's start: the start-up's long steps (a glyph cache build, a notice
// waiting for a key) and blocking animations stop on the flag too.
#pragma once

namespace platform {

// Installed before the kit starts, so that it keeps them (it takes only signals nobody handles).
void InstallQuitSignals();
// True once any of them arrived.
bool QuitSignalled();

}  // namespace platform
