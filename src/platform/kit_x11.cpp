// The kit's watch on the X display. Xlib ends the program on the spot at an X error it is not
// told to expect (a request on a window that another program destroyed, as a window manager's
// force-close does) and when the display's connection is lost, so the game would go without
// its global save. An X error is taken here as the window lost: the pump reports the window
// closed and the game ends as on a quit. A lost connection cannot be returned to, so the game
// ends where it is found (EndWithoutTheDisplay): on the kit's own connection, and on any other
// of the process (SDL's message box opens its own), since Xlib's handlers serve them all. SDL's
// own short-lived handlers for the requests it expects to fail come and go around ours.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <string>

#include "platform/kit_sdl.h"

namespace platform::kit_internal {

namespace {

int OnXError(Display* display, XErrorEvent* error) {
  char name[80] = {};
  XGetErrorText(display, error->error_code, name, sizeof name);
  NoteWindowLost(std::string("the display refused a request on it (") + name + ")");
  return 0;
}

// Never returns: Xlib would end the program after it.
int OnConnectionLost(Display*) { EndWithoutTheDisplay(); }

}  // namespace

void WatchDisplay() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!S().window || !SDL_GetWindowWMInfo(S().window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  S().x11_display = info.info.x11.display;
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnConnectionLost);
}

void StopWatchingDisplay() {
  auto* display = static_cast<Display*>(S().x11_display);
  if (display) XSync(display, False);
  S().x11_display = nullptr;
}

}  // namespace platform::kit_internal
