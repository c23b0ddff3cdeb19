// The desktop as the class library's screen object reports it: its size and work area (those a
// headless run describes when there is no display), its display modes, the installed Japanese
// faces, and the exception box.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/kit.h"
#include "platform/kit_sdl.h"
#include "platform/text_encoding.h"

namespace platform {

using kit_internal::KitState;
using kit_internal::State;
using kit_internal::S;
using kit_internal::StartVideo;
using kit_internal::VideoDriverIsHeadless;

namespace {

// Fills both rects and returns true only when video starts on a non-headless driver and reports a
// positive desktop size; on false the rects are untouched, so each caller below falls back to the
// headless values in State().
bool RealDesktop(SDL_Rect* bounds, SDL_Rect* usable) {
  if (!StartVideo() || VideoDriverIsHeadless()) return false;
  // The display holding the window, or display 0 with no window; a negative index from a failed
  // lookup is clamped to 0.
  int display = S().window ? std::max(0, SDL_GetWindowDisplayIndex(S().window)) : 0;
  SDL_DisplayMode m{};
  if (SDL_GetDesktopDisplayMode(display, &m) != 0 || m.w <= 0 || m.h <= 0) return false;
  *bounds = {0, 0, m.w, m.h};
  // A failed or zero-height work-area query falls back to the whole desktop, so the work area is
  // never empty.
  if (SDL_GetDisplayUsableBounds(display, usable) != 0 || usable->h <= 0) *usable = *bounds;
  return true;
}

}  // namespace

int ScreenWidthGet() {
  SDL_Rect b{}, u{};
  return RealDesktop(&b, &u) ? b.w : State().headless_desktop_width;
}

int ScreenHeightGet() {
  SDL_Rect b{}, u{};
  return RealDesktop(&b, &u) ? b.h : State().headless_desktop_height;
}

int ScreenWorkAreaHeightGet() {
  SDL_Rect b{}, u{};
  return RealDesktop(&b, &u) ? u.h : State().headless_work_area_height;
}

int ScreenDotsPerInch() { return 96; }

std::vector<AnsiString> ScreenFaceList() { return ListJapaneseFontFaces(); }

std::vector<DisplayModeInfo> ListDisplayModes() {
  std::vector<DisplayModeInfo> modes;
  // Headless or without video, the configured mode list is returned, or else one mode of the
  // headless desktop size at 32 bits and 60.
  if (!StartVideo() || VideoDriverIsHeadless()) {
    const KitState& s = State();
    if (!s.headless_modes.empty()) return s.headless_modes;
    modes.push_back({s.headless_desktop_width, s.headless_desktop_height, 32, 60});
    return modes;
  }
  int display = S().window ? std::max(0, SDL_GetWindowDisplayIndex(S().window)) : 0;
  int count = SDL_GetNumDisplayModes(display);
  // At most 1000 modes are read.
  for (int i = 0; i < count && i < 1000; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
    // Depth folds to two values: a 24-bit format reports 32, a 15-bit format reports 16.
    modes.push_back({m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format)) >= 24 ? 32 : 16,
                     m.refresh_rate});
  }
  return modes;
}

void ShowExceptionBox(const AnsiString& message) {
  std::string text = Cp932ToUtf8(message);
  std::fprintf(stderr, "kyve: %s\n", text.c_str());
  const KitState& s = State();
  // The message always goes to stderr; the box appears only with a window and not headless.
  if (S().window && !s.headless)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "kyve", text.c_str(), S().window);
}

}  // namespace platform
