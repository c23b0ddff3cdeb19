// The kit's window on SDL2: the video driver's start (headless only when the user asks for the
// dummy or offscreen driver), the settings recorded before the kit starts, the window's size,
// place, border and full screen after it, and the kit's start and end. Presentation is
// kit_present.cpp, frames kit_frames.cpp, events kit_events.cpp, the menu bar kit_menu.cpp.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "platform/kit.h"
#include "platform/kit_audio.h"
#include "platform/kit_sdl.h"
#include "platform/text_encoding.h"

namespace platform {

using kit_internal::KitState;
using kit_internal::State;
using kit_internal::Sdl;
using kit_internal::S;
using kit_internal::StartVideo;
using kit_internal::VideoDriverIsHeadless;
using kit_internal::WindowPlace;
using kit_internal::MakeTexture;
using kit_internal::DestroyPresentation;
using kit_internal::MakePresentation;
using kit_internal::ApplyWindowSize;

Sdl& kit_internal::S() {
  static Sdl sdl;
  return sdl;
}

namespace {

bool IsHeadlessDriver(const char* driver) {
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// Headless only when the user asked for it: SDL falls back to its offscreen driver by itself
// when there is no display, and that must not pass for a headless run.
bool HeadlessRequested() { return IsHeadlessDriver(SDL_getenv("SDL_VIDEODRIVER")); }

}  // namespace

bool kit_internal::VideoDriverIsHeadless() {
  return HeadlessRequested() || IsHeadlessDriver(SDL_GetCurrentVideoDriver());
}

namespace {

constexpr const char* kNoDisplay = "no display: set DISPLAY or WAYLAND_DISPLAY";

bool Fail(const std::string& cause) {
  State().error_text = cause;
  return false;
}

bool DisplayNamed() {
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void StopVideo() {
  Sdl& sdl = S();
  // SDL would destroy a window left behind, and wait as CloseWindow does not.
  if (!sdl.video_started || sdl.window_left) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  sdl.video_started = false;
}

}  // namespace

bool kit_internal::StartVideo() {
  Sdl& sdl = S();
  if (sdl.video_started) return true;
  // Any driver the user names is tried; left to itself SDL needs a display to open.
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if (!(wanted && *wanted) && !DisplayNamed())
    return Fail(kNoDisplay);
  // The window framebuffer is written by the kit itself: SDL must not route it through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return Fail(std::string("cannot start video: ") + SDL_GetError());
  sdl.video_started = true;
  if (!HeadlessRequested() && IsHeadlessDriver(SDL_GetCurrentVideoDriver())) {
    StopVideo();
    return Fail(kNoDisplay);
  }
  return true;
}

namespace {

int ScaledSize(int size, double scale) {
  return std::max(1, static_cast<int>(std::lround(size * scale)));
}

}  // namespace

// ----- The window's place --------------------------------------------------------------------

SDL_Point kit_internal::WindowPlace() {
  SDL_Point place{};
  SDL_GetWindowPosition(S().window, &place.x, &place.y);
  return place;
}

namespace {

// The window's place and the frame around it as SDL last heard of them.
struct Placement {
  SDL_Point place{};
  int top = 0, left = 0;
  bool operator==(const Placement& o) const {
    return place.x == o.place.x && place.y == o.place.y && top == o.top && left == o.left;
  }
};

Placement CurrentPlacement() {
  Placement p{WindowPlace()};
  if (SDL_GetWindowBordersSize(S().window, &p.top, &p.left, nullptr, nullptr) != 0) p.top = p.left = 0;
  return p;
}

// A placement the window system has not finished. A window manager answers a move, a new
// window or a border taken off or put back in its own time, and SDL moves by the frame it last
// heard of: once the place and the frame have stayed the same a while (or a third of a second
// passed), a move that landed elsewhere is corrected by what it missed. Followed from the
// events between frames, so that nothing waits; without a window manager the first move lands.
constexpr int kCorrections = 2;
constexpr uint64_t kSteadyMs = 50, kMaxStepMs = 300;

struct Placing {
  SDL_Point corner{};   // the client area's place, or the outer corner of a framed window
  bool outer = false;   // the frame, as it is when checked, stands between them
  SDL_Point asked{};    // last asked of SDL
  int corrections_left = kCorrections;
  Placement seen{};
  uint64_t changed_ms = 0, step_ms = 0;
};
std::optional<Placing> placing;

SDL_Point PlacingTarget(const Placing& p) {
  if (!p.outer) return p.corner;
  const Placement now = CurrentPlacement();
  return {p.corner.x + now.left, p.corner.y + now.top};
}

void Ask(Placing& p, SDL_Point asked) {
  p.asked = asked;
  SDL_SetWindowPosition(S().window, asked.x, asked.y);
  p.seen = CurrentPlacement();
  p.changed_ms = p.step_ms = SDL_GetTicks64();
}

// Puts the window's client area at `corner`, or a framed window's outer corner there (`outer`).
// Headless the dummy window lands at once.
void PlaceWindow(SDL_Point corner, bool outer = false) {
  placing.reset();
  Placing p{corner, outer};
  Ask(p, PlacingTarget(p));
  if (!State().headless) placing = p;
}

// Where the window is, or is going when a placement is under way.
SDL_Point PlaceNow() { return placing ? PlacingTarget(*placing) : WindowPlace(); }

}  // namespace

// A framed window in window mode that the user or another program moved stands where the
// window system reports it: a place kept earlier no longer holds. Moves the kit is still making,
// a window manager's maximise, and the moves of a window as large as the desktop (a window
// manager's answer) are not such.
void kit_internal::WindowMoved(SDL_Point place) {
  const KitState& s = State();
  Sdl& sdl = S();
  if (!sdl.window || placing || !s.windowed || s.borderless) return;
  if (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_MAXIMIZED) return;
  if (sdl.expected_width >= ScreenWidthGet() || sdl.expected_height >= ScreenHeightGet()) return;
  sdl.framed_place.reset();
  sdl.reported_place = place;
}

void kit_internal::FollowPlacement() {
  if (!placing || !S().window) return;
  Placing& p = *placing;
  const uint64_t now = SDL_GetTicks64();
  const Placement seen = CurrentPlacement();
  if (!(seen == p.seen)) {
    p.seen = seen;
    p.changed_ms = now;
  }
  if (now - p.changed_ms < kSteadyMs && now - p.step_ms < kMaxStepMs) return;
  const SDL_Point target = PlacingTarget(p);
  if ((seen.place.x == target.x && seen.place.y == target.y) || p.corrections_left == 0) {
    placing.reset();
    return;
  }
  // SDL knows the frame by now: the place is asked again, and only then corrected by the miss.
  const bool first = p.corrections_left == kCorrections;
  --p.corrections_left;
  Ask(p, first
             ? target
             : SDL_Point{p.asked.x + target.x - seen.place.x, p.asked.y + target.y - seen.place.y});
}

namespace {

// The framed window's place is kept once, when it first leaves it for the maximised mode or
// for full screen; a window a window manager maximised stood where it was before.
void KeepFramedPlace() {
  Sdl& sdl = S();
  if (State().borderless || !State().windowed || sdl.framed_place) return;
  const bool managed = (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_MAXIMIZED) != 0;
  sdl.framed_place = managed && sdl.reported_place ? *sdl.reported_place : PlaceNow();
}

// A borderless window goes to the corner asked for; a framed one back to where it stood framed,
// which is then forgotten.
void ReturnToPlace() {
  Sdl& sdl = S();
  const bool borderless = State().borderless;
  const std::optional<SDL_Point> place = borderless ? sdl.asked_place : sdl.framed_place;
  if (place) PlaceWindow(*place);
  if (!borderless) {
    sdl.framed_place.reset();
    sdl.asked_place.reset();
  }
}

}  // namespace

// ----- The window's size ---------------------------------------------------------------------

namespace {

// The back buffer at the window scale, with the menu bar at its own height above it.
SDL_Point WindowSizeWanted() {
  const KitState& s = State();
  return {ScaledSize(s.display_width, s.window_scale_x),
          ScaledSize(s.display_height, s.window_scale_y) + kit_internal::MenuBarHeightNow()};
}

}  // namespace

void kit_internal::ApplyWindowSize() {
  Sdl& sdl = S();
  if (!sdl.window || !State().windowed) return;
  const SDL_Point size = WindowSizeWanted();
  // A framed window as large as the desktop (about to be maximised) does not fit on it, and a
  // window manager may move it: its place is kept before.
  if (size.x >= ScreenWidthGet() || size.y >= ScreenHeightGet()) KeepFramedPlace();
  // A window the window manager maximised keeps its size whatever is asked, while SDL takes the
  // size asked for and draws the picture that small in its corner: it is restored first.
  if (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(sdl.window);
  sdl.expected_width = size.x;
  sdl.expected_height = size.y;
  SDL_SetWindowSize(sdl.window, size.x, size.y);
}

// ----- Settings before the start, window control after it ------------------------------------

int SetDisplayMode(int width, int height, int bits, int refresh_rate) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return -1;
  if (bits != 16 && bits != 32) return -1;
  KitState& s = State();
  if (s.refused_depths & (bits == 16 ? 1 : 2)) return -1;
  s.display_bits = bits;
  if (width != s.display_width || height != s.display_height || s.back_buffer.empty()) {
    kit_internal::ResizeBackBuffer(width, height);
    if (s.initialized) {
      if (S().renderer) MakeTexture();
      ApplyWindowSize();
    }
  }
  return 0;
}

int SetGameScreenSize(int width, int height) {
  if (width < 0 || height < 0) return -1;
  KitState& s = State();
  s.game_screen_width = width;
  s.game_screen_height = height;
  s.force_present = true;
  return 0;
}

int SetWindowSizingMode(int resizable, int /*keep_scaled*/) {
  State().resizable = resizable != 0;
  if (S().window) SDL_SetWindowResizable(S().window, resizable ? SDL_TRUE : SDL_FALSE);
  return 0;
}

int SetFullscreenMenuAutoHide(int) { return 0; }

int SetWindowIconResource(int) { return 0; }

int SetWindowScale(double x, double y) {
  if (!(x > 0.0)) return -1;
  if (!(y > 0.0)) y = x;
  KitState& s = State();
  s.window_scale_x = x;
  s.window_scale_y = y;
  ApplyWindowSize();
  return 0;
}

double GetWindowScale() { return State().window_scale_x; }

namespace {

// Under X a full-screen window is what a window manager makes of it; without one it keeps its
// size and place while SDL takes it for the desktop's size, and the picture is cut. So the
// window covers the desktop by itself first (borderless at the corner, the desktop's size), and
// takes its border back on the way out.
void CoverDesktopByHand(bool cover) {
  SDL_Window* window = S().window;
  if (cover) {
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowSize(window, ScreenWidthGet(), ScreenHeightGet());
    PlaceWindow({0, 0});
  } else {
    SDL_SetWindowBordered(window, State().borderless ? SDL_FALSE : SDL_TRUE);
  }
}

bool DriverIsX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

// Full screen covers the desktop in its own mode; the picture is scaled into it. Headless there
// is no desktop but the one the run describes, and the window takes its size.
bool CoverDesktop(bool cover) {
  Sdl& sdl = S();
  const KitState& s = State();
  if (!s.headless) {
    const bool by_hand = DriverIsX11();
    if (cover && by_hand) CoverDesktopByHand(true);
    const int refused =
        SDL_SetWindowFullscreen(sdl.window, cover ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // A full-screen window stands where the window system puts it.
    if (cover && refused == 0) placing.reset();
    if (refused != 0) {
      if (cover && by_hand) {
        CoverDesktopByHand(false);
        kit_internal::ApplyWindowSize();
        ReturnToPlace();
      }
      return false;
    }
    if (!cover && by_hand) CoverDesktopByHand(false);
    return true;
  }
  if (cover) {
    sdl.expected_width = s.headless_desktop_width;
    sdl.expected_height = s.headless_desktop_height;
    SDL_SetWindowSize(sdl.window, sdl.expected_width, sdl.expected_height);
  }
  return true;
}

}  // namespace

int ChangeWindowMode(int windowed) {
  KitState& s = State();
  if (s.refused_window_changes > 0) {
    --s.refused_window_changes;
    return -1;
  }
  bool want = windowed != 0;
  const bool leaving_full_screen = S().window && want && !s.windowed;
  if (S().window && want != s.windowed) {
    if (!want) KeepFramedPlace();
    if (!CoverDesktop(!want)) return -1;
    // A full screen may run at another rate: decided again when next asked or presented.
    s.rate_stale = true;
  }
  s.windowed = want;
  // The menu bar is shown in a window only.
  kit_internal::CloseMenuBar();
  if (want) ApplyWindowSize();
  if (leaving_full_screen) ReturnToPlace();
  return 0;
}

int SetRunInBackground(int run) {
  State().run_in_background = run != 0;
  return 0;
}

int SetMainWindowTitle(const AnsiString& caption) {
  State().caption = caption;
  if (S().window) SDL_SetWindowTitle(S().window, Cp932ToUtf8(caption).c_str());
  return 0;
}

int SetLogFileOutput(int) { return 0; }

int SetAllowMultipleInstances(int) { return 0; }

// A border taken off leaves the window at the place asked for (a window manager keeps the
// frame's corner, which the client area then takes or not); a border put back returns the
// window to where it stood framed. In full screen the window is placed when it leaves it.
int SetWindowStyleIndex(int style) {
  KitState& s = State();
  Sdl& sdl = S();
  const bool borderless = style == 4;
  if (!sdl.window || borderless == s.borderless) {
    s.borderless = borderless;
    return 0;
  }
  if (borderless) KeepFramedPlace();
  SDL_SetWindowBordered(sdl.window, borderless ? SDL_FALSE : SDL_TRUE);
  s.borderless = borderless;
  if (!s.windowed) return 0;
  ReturnToPlace();
  return 0;
}

// Like the system's own move, the window's outer corner goes to (x, y): a framed window's
// client area stands below and right of it by the frame.
int MoveMainWindow(int x, int y) {
  Sdl& sdl = S();
  if (!sdl.window) return 0;
  KeepFramedPlace();
  sdl.asked_place = SDL_Point{x, y};
  PlaceWindow({x, y}, !State().borderless);
  return 0;
}

int SetMouseCursorVisible(int visible) {
  State().cursor_visible = visible != 0;
  if (S().video_started) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  return 0;
}

// ----- Life cycle ----------------------------------------------------------------------------

// A window lost from outside under X may be gone already, and SDL, taking it down, waits for
// the display's word about it, which then never comes: it is left to the process's end instead,
// with everything made for it, and the display is not asked about it again.
void CloseWindow() {
  Sdl& sdl = S();
  if (sdl.window && sdl.x11_display && !State().window_lost.empty()) {
    sdl = Sdl{};  // forgotten, not taken down
    sdl.video_started = true;
    sdl.window_left = true;
    return;
  }
  DestroyPresentation();
  if (sdl.window) SDL_DestroyWindow(sdl.window);
  sdl.window = nullptr;
  kit_internal::StopWatchingDisplay();
}

int LibraryInitialize() {
  KitState& s = State();
  if (s.initialized) return 0;
  s.error_text.clear();
  s.window_lost.clear();
  if (!StartVideo()) return -1;
  s.headless = VideoDriverIsHeadless();
  if (s.back_buffer.empty()) kit_internal::ResizeBackBuffer(s.display_width, s.display_height);
  Sdl& sdl = S();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Hidden until the display is watched and the presentation made: Xlib would end the program
  // at an error on a window destroyed from outside meanwhile.
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (!s.windowed && !s.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (s.borderless) flags |= SDL_WINDOW_BORDERLESS;
  // The window opens at the size of what it shows: the game screen and the menu bar above it.
  const SDL_Point size = WindowSizeWanted();
  sdl.expected_width = size.x;
  sdl.expected_height = size.y;
  sdl.window = SDL_CreateWindow(Cp932ToUtf8(s.caption).c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, sdl.expected_width, sdl.expected_height, flags);
  kit_internal::WatchDisplay();
  if (!sdl.window || !MakePresentation()) {
    Fail(std::string(sdl.window ? "cannot present in the window: " : "cannot open the window: ") +
         SDL_GetError());
    CloseWindow();
    StopVideo();
    return -1;
  }
  if (!s.windowed && s.headless) CoverDesktop(true);
  // A window already lost is not shown: SDL would wait for ever for its map.
  if (s.window_lost.empty()) SDL_ShowWindow(sdl.window);
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_StopTextInput();
  SDL_ShowCursor(s.cursor_visible ? SDL_ENABLE : SDL_DISABLE);
  s.window_closed = false;
  s.window_active = true;
  s.initialized = true;
  s.rate_stale = true;
  s.force_present = true;
  s.vsync = false;
  s.presentation_rate = 60;
  s.last_frame_ns = 0;
  s.last_frame_shown = false;
  return 0;
}

const std::string& KitErrorText() { return State().error_text; }

bool IsLibraryInitialized() { return State().initialized; }

namespace {

void ResetKitState(KitState& s) {
  KitState fresh;
  fresh.error_text = std::move(s.error_text);
  fresh.window_lost = std::move(s.window_lost);
  fresh.display_lost_handler = s.display_lost_handler;
  fresh.clock_source = std::move(s.clock_source);
  fresh.manual_clock = s.manual_clock;
  fresh.manual_clock_ms = s.manual_clock_ms;
  fresh.simulated_vsync_hz = s.simulated_vsync_hz;
  fresh.simulated_ns = s.simulated_ns;
  fresh.headless_modes = std::move(s.headless_modes);
  fresh.refused_depths = s.refused_depths;
  fresh.refused_window_changes = s.refused_window_changes;
  fresh.headless_desktop_width = s.headless_desktop_width;
  fresh.headless_desktop_height = s.headless_desktop_height;
  fresh.headless_work_area_height = s.headless_work_area_height;
  fresh.soft_images = std::move(s.soft_images);
  fresh.graphs = std::move(s.graphs);
  fresh.text_inputs = std::move(s.text_inputs);
  s = std::move(fresh);
  MouseOffset = {};
}

}  // namespace

int LibraryShutdown() {
  KitState& s = State();
  Sdl& sdl = S();
  FreeAllSoftImages();
  FreeAllGraphs();
  FreeAllTextInputs();
  ShutdownAudio();
  s.menu.clear();
  s.dropped_files.clear();
  CloseWindow();
  StopVideo();
  ResetKitState(s);
  std::memset(sdl.keys_pressed_since_read, 0, sizeof sdl.keys_pressed_since_read);
  sdl.buttons_pressed_since_read = 0;
  sdl.framed_place.reset();
  sdl.asked_place.reset();
  sdl.reported_place.reset();
  placing.reset();
  return 0;
}

}  // namespace platform
