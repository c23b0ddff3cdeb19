// Headless runs and tests, kept apart from the real window as a dummy driver is: the manual
// clock, the desktop and display modes a run describes, refused depths and window changes, a
// simulated vertical blank, events injected through the same path as real ones, and what the
// window shows.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/keyboard_map.h"
#include "platform/kit.h"
#include "platform/kit_sdl.h"

namespace platform {

using kit_internal::KitState;
using kit_internal::State;
using kit_internal::Sdl;
using kit_internal::S;
using kit_internal::DrawTexture;
using kit_internal::PushEvent;
using kit_internal::WindowId;

namespace {

// Maps a bit index (0 left, 1 right, 2 middle, 3 and 4 the side buttons) to an SDL button, so
// HandleEvent's ButtonBit turns index 0 back into mask 1 and index 2 into mask 4; any other index,
// negative ones included, becomes the second side button.
uint8_t SdlButtonFromBit(int bit) {
  switch (bit) {
    case 0: return SDL_BUTTON_LEFT;
    case 1: return SDL_BUTTON_RIGHT;
    case 2: return SDL_BUTTON_MIDDLE;
    case 3: return SDL_BUTTON_X1;
    default: return SDL_BUTTON_X2;
  }
}

}  // namespace

namespace kit_testing {

// Setting a source turns the manual clock off, and UseManualClock clears the source, so only one
// of the two is ever in force.
void SetClockSource(std::function<uint32_t()> source) {
  State().clock_source = std::move(source);
  State().manual_clock = false;
}

void UseManualClock(uint32_t start) {
  State().clock_source = nullptr;
  State().manual_clock = true;
  State().manual_clock_ms = start;
}

void AdvanceClock(uint32_t milliseconds) { State().manual_clock_ms += milliseconds; }

void SetHeadlessDesktop(int width, int height, int work_area_height) {
  State().headless_desktop_width = width;
  State().headless_desktop_height = height;
  State().headless_work_area_height = work_area_height;
}

// The DirectInput code goes out as an SDL scancode and HandleEvent maps it back. Like every
// injection here, the event is dropped unless video has started, and it is handled only at the
// next ProcessEvents.
void InjectKey(int scan_code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = WindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(SdlScancodeFromDirectInput(scan_code));
  PushEvent(e);
}

// The position is in window pixels: HandleEvent gives it to the menu bar or converts it to
// back-buffer pixels. It is kept for later button events.
void InjectMouseMove(int window_x, int window_y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = WindowId();
  e.motion.x = window_x;
  e.motion.y = window_y;
  S().injected_x = window_x;
  S().injected_y = window_y;
  PushEvent(e);
}

// button_bit is an index for SdlButtonFromBit, not a mask.
void InjectMouseButton(int button_bit, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = WindowId();
  e.button.button = SdlButtonFromBit(button_bit);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  // The button event carries the position: the one of the last injected move.
  e.button.x = S().injected_x;
  e.button.y = S().injected_y;
  PushEvent(e);
}

void InjectMouseWheel(int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = WindowId();
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  PushEvent(e);
}

// The path is copied with SDL_strdup because HandleEvent frees it with SDL_free. The video check
// is made here because PushEvent would drop the event silently and the copy would never be freed;
// a failed push frees it at once.
void InjectDroppedFile(const std::string& utf8_path) {
  if (!S().video_started) return;
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.windowID = WindowId();
  e.drop.file = SDL_strdup(utf8_path.c_str());
  if (SDL_PushEvent(&e) != 1) SDL_free(e.drop.file);
}

void InjectWindowActive(bool active) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = WindowId();
  e.window.event = active ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  PushEvent(e);
}

void InjectQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  PushEvent(e);
}

// Only the first reason is kept; the next WindowGone turns it into a closed window.
void InjectWindowLost(const std::string& reason) { kit_internal::NoteWindowLost(reason); }

// The next ProcessEvents ends the whole process through EndWithoutTheDisplay, with exit status 1.
void InjectDisplayLost() { State().display_lost_pending = true; }

void InjectTextInput(const std::string& utf8_text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = WindowId();
  // Longer text is cut to the event's fixed buffer.
  SDL_strlcpy(e.text.text, utf8_text.c_str(), sizeof e.text.text);
  PushEvent(e);
}

void InjectTextEditing(const std::string& utf8_text) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  e.edit.windowID = WindowId();
  SDL_strlcpy(e.edit.text, utf8_text.c_str(), sizeof e.edit.text);
  e.edit.length = static_cast<Sint32>(utf8_text.size());
  PushEvent(e);
}

void SetHeadlessDisplayModes(const std::vector<DisplayModeInfo>& modes) { State().headless_modes = modes; }

void RefuseDisplayDepths(int depth_bits) { State().refused_depths = depth_bits; }

void RefuseWindowModeChanges(int count) { State().refused_window_changes = count; }

// A device reset rebuilds the presentation and applies the vsync choice again; a targets reset
// only remakes the texture. Both then call the restore callback.
void InjectRenderReset(bool device) {
  SDL_Event e{};
  e.type = device ? SDL_RENDER_DEVICE_RESET : SDL_RENDER_TARGETS_RESET;
  PushEvent(e);
}

// Every PresentScreen call counts, even one that returns -1; ShownFrameCount counts only frames
// put on screen, so the difference is the frames skipped as unchanged.
int64_t PresentedFrameCount() { return State().presented_frames; }

int64_t ShownFrameCount() { return State().shown_frames; }

// A rate of zero or less turns the simulated display off.
void SimulateVsync(double hz) {
  KitState& s = State();
  s.simulated_vsync_hz = hz > 0.0 ? hz : 0.0;
  // Like the real clock it has run a while: 0 stands for "no frame yet".
  if (s.simulated_ns == 0) s.simulated_ns = 1000000000ull;
}

uint64_t SimulatedPresentationNs() { return State().simulated_ns; }

// Without a window both outputs are 0; neither pointer may be null.
void WindowPlace(int* x, int* y) {
  const SDL_Point place = S().window ? kit_internal::WindowPlace() : SDL_Point{};
  *x = place.x;
  *y = place.y;
}

// The pushed MOVED event takes the same path as one from the window system, so HandleEvent hands
// the new place to WindowMoved.
void MoveWindowFromOutside(int x, int y) {
  if (!S().window) return;
  SDL_SetWindowPosition(S().window, x, y);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = WindowId();
  e.window.event = SDL_WINDOWEVENT_MOVED;
  e.window.data1 = x;
  e.window.data2 = y;
  PushEvent(e);
}

void ResizeWindowFromOutside(int w, int h) {
  if (S().window) SDL_SetWindowSize(S().window, w, h);
}

// The software path is reported even when a renderer also exists.
std::string PresentationPath() {
  if (S().surface_path) return "software";
  return S().renderer ? "accelerated" : "";
}

// Only the menu bar's picture is counted, at 4 bytes a pixel of its capacity.
size_t PresentationBytes() {
  const KitState& s = State();
  return s.menu_picture.capacity() * 4;
}

// On -1 the vector may already be resized and partly filled.
int ReadShownPicture(std::vector<uint32_t>* pixels, int* width, int* height) {
  Sdl& sdl = S();
  int w = 0, h = 0;
  if (sdl.surface_path) {
    SDL_Surface* window = SDL_GetWindowSurface(sdl.window);
    if (!window) return -1;
    w = window->w;
    h = window->h;
    pixels->assign(static_cast<size_t>(w) * h, 0);
    if (SDL_ConvertPixels(w, h, window->format->format, window->pixels, window->pitch,
                          SDL_PIXELFORMAT_ARGB8888, pixels->data(), w * 4) != 0)
      return -1;
  } else if (sdl.renderer) {
    // The last frame drawn again, read before it is presented.
    SDL_GetRendererOutputSize(sdl.renderer, &w, &h);
    pixels->assign(static_cast<size_t>(w) * h, 0);
    DrawTexture();
    if (SDL_RenderReadPixels(sdl.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), w * 4) != 0)
      return -1;
  } else {
    return -1;
  }
  // Alpha is forced opaque so that the pixels compare the same whichever path produced them.
  for (uint32_t& p : *pixels) p |= 0xFF000000u;
  *width = w;
  *height = h;
  return 0;
}

// The expose sets force_present, so the next PresentScreen shows the frame even when the back
// buffer is unchanged.
void InjectExpose() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = WindowId();
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  PushEvent(e);
}

bool IsHeadless() { return State().headless; }

// True only after DecidePresentationRate measured a rate near 60 or 50 Hz; PaceFrame turns it off
// after 30 shown frames that each came in under three quarters of a period.
bool HasVsync() { return State().vsync; }

}  // namespace kit_testing

}  // namespace platform
