// The kit's window on SDL2: start and end, the settings recorded before the start, presentation
// of the back buffer (an accelerated renderer's streaming texture, or the window's own
// framebuffer where OpenGL is only a software one) paced by a measured vertical blank or by the
// clock, unchanged frames not shown again, events into the input state, the clock, the desktop
// size, text input fields, and the hooks of headless runs. The window menu bar is kit_menu.cpp.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/fonts.h"
#include "platform/kit.h"
#include "platform/kit_audio.h"
#include "platform/kit_state.h"
#include "platform/keyboard_map.h"
#include "platform/quit_signals.h"
#include "platform/text_encoding.h"

namespace platform {

using kit_internal::KitState;
using kit_internal::State;

namespace {

// SDL objects live here rather than in KitState so that kit_state.h needs no SDL header.
struct Sdl {
  SDL_Window* window = nullptr;
  // The accelerated path: a renderer and its streaming texture. Without a renderer the kit
  // presents through the window's framebuffer (SDL_GetWindowSurface).
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0;
  int texture_height = 0;
  bool texture_shown = false;  // the texture holds the picture on screen
  bool surface_path = false;
  bool vsync_capable = false;  // the renderer was made with vsync
  bool vsync_on = false;       // presents wait for the vertical blank
  bool video_started = false;  // SDL_INIT_VIDEO taken by the kit (also for the desktop size)
  // The window size the kit itself asked for, so that its own resizes are not taken for the
  // user's.
  int expected_width = 0;
  int expected_height = 0;
  uint8_t keys_pressed_since_read[256] = {};
  int injected_x = 0;  // the window position of the last injected mouse move
  int injected_y = 0;
  int buttons_pressed_since_read = 0;
};

Sdl& S() {
  static Sdl sdl;
  return sdl;
}

uint64_t NowNanoseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

bool IsHeadlessDriver(const char* driver) {
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// Headless only when the user asked for it: SDL falls back to its offscreen driver by itself
// when there is no display, and that must not pass for a headless run.
bool HeadlessRequested() { return IsHeadlessDriver(SDL_getenv("SDL_VIDEODRIVER")); }

bool VideoDriverIsHeadless() {
  return HeadlessRequested() || IsHeadlessDriver(SDL_GetCurrentVideoDriver());
}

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
  if (!sdl.video_started) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  sdl.video_started = false;
}

bool StartVideo() {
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

int ScaledSize(int size, double scale) {
  return std::max(1, static_cast<int>(std::lround(size * scale)));
}

// The largest rectangle of the shown picture's shape (the back buffer, with the menu bar above
// it in window mode) centred in an area of out_w × out_h.
SDL_Rect FitRect(int out_w, int out_h) {
  int shown_w = 0, shown_h = 0;
  kit_internal::ShownPictureSize(&shown_w, &shown_h);
  if (out_w <= 0 || out_h <= 0) return {0, 0, shown_w, shown_h};
  double fit = std::min(static_cast<double>(out_w) / shown_w, static_cast<double>(out_h) / shown_h);
  int w = std::max(1, static_cast<int>(std::lround(shown_w * fit)));
  int h = std::max(1, static_cast<int>(std::lround(shown_h * fit)));
  return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

// The part of the shown picture that is shown: all of it, or, in a back buffer larger than the
// game screen and without a menu bar, only the game screen's rectangle.
SDL_Rect ShownSourceRect() {
  const KitState& s = State();
  int shown_w = 0, shown_h = 0;
  kit_internal::ShownPictureSize(&shown_w, &shown_h);
  const SDL_Rect whole{0, 0, shown_w, shown_h};
  if (s.game_screen_width <= 0 || s.game_screen_height <= 0 || kit_internal::MenuBarHeightNow() > 0)
    return whole;
  const SDL_Rect game{MouseOffset.x, MouseOffset.y, s.game_screen_width, s.game_screen_height};
  SDL_Rect shown{};
  return SDL_IntersectRect(&whole, &game, &shown) ? shown : whole;
}

// The shown part of the picture (`source`) and where it lands in an area of out_w × out_h: its
// place inside the whole picture fitted to the area.
void PlacePicture(int out_w, int out_h, SDL_Rect* source, SDL_Rect* target) {
  int shown_w = 0, shown_h = 0;
  kit_internal::ShownPictureSize(&shown_w, &shown_h);
  const SDL_Rect fit = FitRect(out_w, out_h);
  *source = ShownSourceRect();
  auto at = [](int fit_start, int fit_size, int v, int size) {
    return fit_start + static_cast<int>(std::lround(static_cast<double>(v) * fit_size / size));
  };
  const int x1 = at(fit.x, fit.w, source->x, shown_w), x2 = at(fit.x, fit.w, source->x + source->w, shown_w);
  const int y1 = at(fit.y, fit.h, source->y, shown_h), y2 = at(fit.y, fit.h, source->y + source->h, shown_h);
  *target = {x1, y1, std::max(1, x2 - x1), std::max(1, y2 - y1)};
}

// Where the shown picture lands in the window, in window coordinates.
SDL_Rect PresentationRect() {
  int ww = 0, wh = 0;
  kit_internal::ShownPictureSize(&ww, &wh);
  if (S().window) SDL_GetWindowSize(S().window, &ww, &wh);
  return FitRect(ww, wh);
}

// ----- Presentation paths --------------------------------------------------------------------

bool MakeTexture() {
  Sdl& sdl = S();
  KitState& s = State();
  if (sdl.texture) SDL_DestroyTexture(sdl.texture);
  // The back buffer is opaque: a format without alpha is taken as is by every renderer, needs
  // no blending and no conversion on upload.
  int w = 0, h = 0;
  kit_internal::ShownPictureSize(&w, &h);
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_XRGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, w, h);
  sdl.texture_width = w;
  sdl.texture_height = h;
  sdl.texture_shown = false;
  s.force_present = true;
  return sdl.texture != nullptr;
}

void DestroyPresentation() {
  Sdl& sdl = S();
  if (sdl.texture) SDL_DestroyTexture(sdl.texture);
  if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
  sdl.texture = nullptr;
  sdl.renderer = nullptr;
  sdl.surface_path = false;
  sdl.vsync_capable = false;
  sdl.vsync_on = false;
}

enum class PathChoice { kAutomatic, kSoftware, kAccelerated };

PathChoice ChosenPath() {
  const char* wanted = SDL_getenv("KYVE_RENDERER");
  if (wanted && std::strcmp(wanted, "software") == 0) return PathChoice::kSoftware;
  if (wanted && std::strcmp(wanted, "accelerated") == 0) return PathChoice::kAccelerated;
  return PathChoice::kAutomatic;
}

// An OpenGL renderer drawn by the processor (Mesa's llvmpipe, softpipe, swrast) costs more
// than the window's framebuffer fed with the kit's own pixels.
bool RendererIsSoftwareGl() {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(S().renderer, &info) != 0 || !info.name) return false;
  if (std::strcmp(info.name, "software") == 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
  if (!name) return false;
  std::string text(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (text.find(soft) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

bool kit_internal::GpuDeviceIn(const std::string& device_folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(device_folder + "/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return std::filesystem::exists(device_folder + "/nvidia0", error);
}

namespace {

// any: when no accelerated renderer with vsync exists, whatever SDL offers.
bool MakeRenderer(bool any) {
  Sdl& sdl = S();
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl.renderer && any) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl.renderer && any) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
  if (!sdl.renderer) return false;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl.renderer, &info);
  sdl.vsync_capable = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  sdl.vsync_on = sdl.vsync_capable;
  return true;
}

bool UseSurfacePath() {
  Sdl& sdl = S();
  if (!SDL_GetWindowSurface(sdl.window)) return false;
  sdl.surface_path = true;
  State().force_present = true;
  return true;
}

// The renderer a real GPU draws with; else the window's framebuffer; else any renderer (a
// window system that offers no framebuffer). Without a GPU device no context is made at all.
bool MakePresentation() {
  DestroyPresentation();
  const PathChoice choice = ChosenPath();
  const bool try_renderer = choice == PathChoice::kAccelerated ||
                            (choice == PathChoice::kAutomatic && !State().headless &&
                             kit_internal::GpuDeviceIn("/dev"));
  if (try_renderer && MakeRenderer(choice == PathChoice::kAccelerated)) {
    if (choice == PathChoice::kAccelerated || !RendererIsSoftwareGl()) return MakeTexture();
    DestroyPresentation();
  }
  if (UseSurfacePath()) return true;
  if (!MakeRenderer(true)) return false;
  return MakeTexture();
}

// ----- Presentation clock --------------------------------------------------------------------

bool Simulated() { return State().simulated_vsync_hz > 0.0; }

// A renderer made with vsync can wait for the vertical blank; the framebuffer path cannot.
bool VsyncAvailable() { return Simulated() ? S().renderer != nullptr : S().vsync_capable; }

void SetVsyncWait(bool on) {
  Sdl& sdl = S();
  if (!VsyncAvailable()) {
    sdl.vsync_on = false;
  } else if (Simulated() || SDL_RenderSetVSync(sdl.renderer, on ? 1 : 0) == 0) {
    sdl.vsync_on = on;
  }
}

uint64_t PresentationNs() { return Simulated() ? State().simulated_ns : NowNanoseconds(); }

void SleepUntilNs(uint64_t target) {
  if (Simulated()) {
    State().simulated_ns = std::max(State().simulated_ns, target);
    return;
  }
  uint64_t now = NowNanoseconds();
  if (target > now) std::this_thread::sleep_for(std::chrono::nanoseconds(target - now));
}

// A simulated present returns at the next vertical blank of the simulated display.
void WaitSimulatedVblank() {
  KitState& s = State();
  if (!Simulated() || !S().vsync_on) return;
  const auto period = static_cast<uint64_t>(1e9 / s.simulated_vsync_hz);
  s.simulated_ns = (s.simulated_ns / period + 1) * period;
}

// ----- Showing the picture -------------------------------------------------------------------

// The picture composed for this frame (the back buffer, under the menu bar when shown).
kit_internal::ShownPicture& Composed() {
  static kit_internal::ShownPicture picture;
  return picture;
}

// A surface over the composed picture's pixels (no copy).
SDL_Surface* BackBufferSurface() {
  const kit_internal::ShownPicture& p = Composed();
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(p.pixels), p.width, p.height, 32,
                                            p.width * 4, SDL_PIXELFORMAT_XRGB8888);
}

// Draws the back buffer into the window's framebuffer, scaled and centred, black around it.
bool DrawIntoWindowSurface() {
  SDL_Surface* window = SDL_GetWindowSurface(S().window);
  SDL_Surface* back = window ? BackBufferSurface() : nullptr;
  if (!back) return false;
  SDL_Rect from{}, r{};
  PlacePicture(window->w, window->h, &from, &r);
  if (r.w != window->w || r.h != window->h) SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
  int result;
  if (r.w == from.w && r.h == from.h) {
    result = SDL_BlitSurface(back, &from, window, &r);
  } else if (window->format->format == back->format->format) {
    result = SDL_SoftStretchLinear(back, &from, window, &r);
  } else {
    result = SDL_BlitScaled(back, &from, window, &r);
  }
  SDL_FreeSurface(back);
  return result == 0;
}

// Copies the texture to the presentation rectangle in output pixels (high-DPI aware).
void DrawTexture() {
  Sdl& sdl = S();
  SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl.renderer);
  if (!sdl.texture_shown) return;
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(sdl.renderer, &ow, &oh);
  SDL_Rect from{}, out{};
  PlacePicture(ow, oh, &from, &out);
  SDL_RenderCopy(sdl.renderer, sdl.texture, &from, &out);
}

// Presents the back buffer (upload) or the picture already on screen again.
void ShowPicture(bool upload) {
  Sdl& sdl = S();
  if (sdl.surface_path) {
    if (upload) DrawIntoWindowSurface();
    SDL_UpdateWindowSurface(sdl.window);
  } else if (sdl.renderer) {
    if (upload && sdl.texture) {
      SDL_UpdateTexture(sdl.texture, nullptr, Composed().pixels, Composed().width * 4);
      sdl.texture_shown = true;
    }
    DrawTexture();
    SDL_RenderPresent(sdl.renderer);
  }
  WaitSimulatedVblank();
}

// ----- The presentation rate -----------------------------------------------------------------

// Frames a second of the vertical-blank wait: the median interval of a few presents of the
// picture on screen, so that one late frame does not count.
double MeasureVsyncHz() {
  constexpr int kIntervals = 15;
  std::vector<uint64_t> intervals;
  ShowPicture(false);
  uint64_t last = PresentationNs();
  for (int i = 0; i < kIntervals; ++i) {
    ShowPicture(false);
    uint64_t now = PresentationNs();
    intervals.push_back(now - last);
    last = now;
  }
  std::nth_element(intervals.begin(), intervals.begin() + kIntervals / 2, intervals.end());
  uint64_t median = intervals[kIntervals / 2];
  return median ? 1e9 / static_cast<double>(median) : 0.0;
}

// The vertical blank paces the frames only at a rate the game's frame counts fit: near 60 Hz,
// or a television's 50 Hz. A faster display, or a virtual display whose wait comes at an odd
// rate, is paced by the clock at 60 with the wait switched off, and that is the rate reported.
void DecidePresentationRate() {
  KitState& s = State();
  s.rate_stale = false;
  s.vsync = false;
  s.presentation_rate = 60;
  s.quick_frames = 0;
  if (s.headless && !Simulated()) return;
  if (!VsyncAvailable()) return;
  SetVsyncWait(true);
  const double hz = MeasureVsyncHz();
  constexpr double kTolerance = 1.5;
  for (int rate : {60, 50}) {
    if (std::fabs(hz - rate) <= kTolerance) {
      s.vsync = true;
      s.presentation_rate = rate;
      return;
    }
  }
  SetVsyncWait(false);
}

// ----- Frames --------------------------------------------------------------------------------

// A fingerprint of a picture: four interleaved multiply-xor lanes over its 64-bit words.
// Each step is a bijection of the lane, so a frame that differs from the last in one word
// always differs in its fingerprint; unrelated frames collide with odds of 2^-64.
uint64_t PictureFingerprint(const uint32_t* pixels, size_t count) {
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  uint64_t lanes[4] = {1, 2, 3, 4};
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
  const size_t words = count / 2;
  size_t i = 0;
  for (; i + 4 <= words; i += 4) {
    for (size_t k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, bytes + (i + k) * 8, 8);
      lanes[k] = (lanes[k] ^ w) * kOdd;
    }
  }
  for (; i < words; ++i) {
    uint64_t w;
    std::memcpy(&w, bytes + i * 8, 8);
    lanes[0] = (lanes[0] ^ w) * kOdd;
  }
  if (count % 2) lanes[1] = (lanes[1] ^ pixels[count - 1]) * kOdd;
  uint64_t h = count;
  for (uint64_t lane : lanes) h = (h ^ (lane >> 29) ^ lane) * kOdd;
  return h;
}

// Without the menu bar the back buffer is shown as it is: a fingerprint of the last shown one
// tells an unchanged frame, and no copy of the screen is kept.
bool BackBufferChanged() {
  KitState& s = State();
  const kit_internal::ShownPicture& p = Composed();
  const uint64_t print =
      PictureFingerprint(p.pixels, static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
  const bool changed = s.force_present || !s.fingerprint_valid || s.on_screen_width != p.width ||
                       s.on_screen_height != p.height || print != s.shown_fingerprint;
  if (!changed) return false;
  s.shown_fingerprint = print;
  s.fingerprint_valid = true;
  s.on_screen_width = p.width;
  s.on_screen_height = p.height;
  s.force_present = false;
  std::vector<uint32_t>().swap(s.on_screen);  // the bar's picture, not needed now
  return true;
}

// Waits for the next frame. A shown frame under vsync has waited already; it also watches that
// the wait keeps its rate (a window moved to a faster display). Any other frame sleeps to one
// period after the last; a headless run asked for goes on at once.
void PaceFrame(bool shown) {
  KitState& s = State();
  const uint64_t period = 1000000000ull / static_cast<uint64_t>(s.presentation_rate);
  uint64_t now = PresentationNs();
  const bool follows_shown = s.last_frame_shown && s.last_frame_ns != 0;
  s.last_frame_shown = shown;
  if (s.headless && !Simulated()) {
    s.last_frame_ns = now;
    return;
  }
  if (s.vsync && shown) {
    if (follows_shown && now - s.last_frame_ns < period * 3 / 4) {
      if (++s.quick_frames >= 30) {
        s.vsync = false;
        SetVsyncWait(false);
      }
    } else {
      s.quick_frames = 0;
    }
    s.last_frame_ns = now;
    return;
  }
  uint64_t target = s.last_frame_ns ? s.last_frame_ns + period : now;
  if (target > now && target - now < period * 2) {
    SleepUntilNs(target);
    now = target;
  }
  s.last_frame_ns = now;
}

void CallRestore() {
  if (State().restore_callback) State().restore_callback();
}

int ButtonBit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    case SDL_BUTTON_X1: return 8;
    case SDL_BUTTON_X2: return 16;
    default: return 0;
  }
}

uint8_t SdlButtonFromBit(int bit) {
  switch (bit) {
    case 0: return SDL_BUTTON_LEFT;
    case 1: return SDL_BUTTON_RIGHT;
    case 2: return SDL_BUTTON_MIDDLE;
    case 3: return SDL_BUTTON_X1;
    default: return SDL_BUTTON_X2;
  }
}

// A window position in shown-picture pixels (the menu bar's top-left is 0, 0).
SDL_Point ShownPoint(int wx, int wy) {
  int shown_w = 0, shown_h = 0;
  kit_internal::ShownPictureSize(&shown_w, &shown_h);
  SDL_Rect r = PresentationRect();
  return {static_cast<int>(std::floor((wx - r.x) * static_cast<double>(shown_w) / r.w)),
          static_cast<int>(std::floor((wy - r.y) * static_cast<double>(shown_h) / r.h))};
}

// The menu bar takes its own pointer events; the rest move the game's mouse, in back-buffer
// pixels below the bar. kind: 0 move, 1 press, 2 release.
bool MouseEventForMenu(int kind, int wx, int wy, int button_bits) {
  KitState& s = State();
  const SDL_Point p = ShownPoint(wx, wy);
  if (kit_internal::MenuTakesMouse(kind, p.x, p.y, button_bits)) return true;
  s.mouse_x = p.x;
  s.mouse_y = p.y - kit_internal::MenuBarHeightNow();
  return false;
}

// A CP932 text's last character removed (a double-byte character whole).
void EraseLastCharacter(AnsiString& text) {
  size_t i = 0, last = 0;
  while (i < text.size()) {
    last = i;
    i += (IsLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
  }
  if (!text.empty()) text.erase(last);
}

void TypeIntoActiveInput(const std::string& utf8) {
  KitState& s = State();
  kit_internal::TextInput* input = s.text_inputs.Get(s.active_text_input);
  s.text_composition.clear();
  if (!input || input->state != 0) return;
  // Text that has no CP932 form is refused whole: nothing of it is typed.
  std::optional<std::string> converted = Utf8ToCp932Strict(utf8);
  if (!converted) return;
  const AnsiString& add = *converted;
  for (size_t i = 0; i < add.size();) {
    size_t len = (IsLeadByte(add[i]) && i + 1 < add.size()) ? 2 : 1;
    bool ok = true;
    if (len == 2 && (input->single_byte_only || input->digits_only)) ok = false;
    if (len == 1 && input->double_byte_only) ok = false;
    if (len == 1 && input->digits_only && !(add[i] >= '0' && add[i] <= '9')) ok = false;
    if (ok && input->text.size() + len <= static_cast<size_t>(input->max_bytes))
      input->text.append(add, i, len);
    i += len;
  }
}

void KeyIntoActiveInput(SDL_Scancode code) {
  KitState& s = State();
  kit_internal::TextInput* input = s.text_inputs.Get(s.active_text_input);
  if (!input || input->state != 0) return;
  // While the input method composes, its keys (Enter, Esc, Backspace) are its own.
  if (!s.text_composition.empty()) return;
  if (code == SDL_SCANCODE_BACKSPACE) EraseLastCharacter(input->text);
  if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) input->state = 1;
  if (code == SDL_SCANCODE_ESCAPE && input->cancel_allowed) input->state = 2;
}

void HandleEvent(const SDL_Event& e) {
  KitState& s = State();
  Sdl& sdl = S();
  switch (e.type) {
    case SDL_QUIT:
      s.window_closed = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: s.window_closed = true; break;
        // The window system lost the picture or the window changed: show it again even when
        // the back buffer did not change.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED: s.force_present = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: s.window_active = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          s.window_active = false;
          kit_internal::CloseMenuBar();
          // Releases are not seen while inactive: nothing stays held.
          std::memset(s.keys, 0, sizeof s.keys);
          s.mouse_buttons = 0;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          s.force_present = true;
          if (s.windowed && (e.window.data1 != sdl.expected_width || e.window.data2 != sdl.expected_height)) {
            // The user resized the window: the scale follows (the input poll compares it).
            int shown_w = 0, shown_h = 0;
            kit_internal::ShownPictureSize(&shown_w, &shown_h);
            s.window_scale_x = static_cast<double>(e.window.data1) / shown_w;
            s.window_scale_y = static_cast<double>(e.window.data2) / shown_h;
            sdl.expected_width = e.window.data1;
            sdl.expected_height = e.window.data2;
          }
          break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION:
      MouseEventForMenu(0, e.motion.x, e.motion.y, 0);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (MouseEventForMenu(1, e.button.x, e.button.y, ButtonBit(e.button.button))) break;
      s.mouse_buttons |= ButtonBit(e.button.button);
      sdl.buttons_pressed_since_read |= ButtonBit(e.button.button);
      break;
    case SDL_MOUSEBUTTONUP:
      // A release always reaches the game: no button stays held.
      MouseEventForMenu(2, e.button.x, e.button.y, ButtonBit(e.button.button));
      s.mouse_buttons &= ~ButtonBit(e.button.button);
      break;
    case SDL_MOUSEWHEEL: {
      int y = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      s.wheel_notches += y;
      break;
    }
    case SDL_KEYDOWN: {
      int code = DirectInputCodeFromSdl(e.key.keysym.scancode);
      if (code && s.active_text_input < 0 && kit_internal::MenuTakesKey(code, true)) break;
      if (code) {
        s.keys[code] = 0x80;
        sdl.keys_pressed_since_read[code] = 0x80;
      }
      KeyIntoActiveInput(e.key.keysym.scancode);
      break;
    }
    case SDL_KEYUP: {
      int code = DirectInputCodeFromSdl(e.key.keysym.scancode);
      if (code) kit_internal::MenuTakesKey(code, false);
      if (code) s.keys[code] = 0;
      break;
    }
    case SDL_TEXTINPUT:
      TypeIntoActiveInput(e.text.text);
      break;
    case SDL_TEXTEDITING:
      s.text_composition = Utf8ToCp932(e.edit.text);
      break;
    case SDL_DROPFILE:
      if (e.drop.file) {
        s.dropped_files.push_back(Utf8ToCp932(e.drop.file));
        SDL_free(e.drop.file);
      }
      break;
    case SDL_DROPTEXT:
      // Dropped text is not a file; SDL still hands over a copy that must be freed.
      SDL_free(e.drop.file);
      break;
    case SDL_RENDER_TARGETS_RESET:
      if (sdl.renderer) MakeTexture();
      CallRestore();
      break;
    case SDL_RENDER_DEVICE_RESET:
      if (sdl.renderer && MakePresentation()) SetVsyncWait(s.vsync);
      CallRestore();
      break;
    default:
      break;
  }
}

uint32_t RealMilliseconds() {
  static const uint64_t start = NowNanoseconds();
  return static_cast<uint32_t>((NowNanoseconds() - start) / 1000000u);
}

void PushEvent(SDL_Event& e) {
  if (!S().video_started) return;
  SDL_PushEvent(&e);
}

uint32_t WindowId() { return S().window ? SDL_GetWindowID(S().window) : 0; }

}  // namespace

namespace kit_internal {

void ProcessEvents() {
  if (!S().video_started) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

// The shown picture (the back buffer, with the menu bar above it in window mode) at the
// window scale.
SDL_Point WindowSizeWanted() {
  const KitState& s = State();
  int shown_w = 0, shown_h = 0;
  ShownPictureSize(&shown_w, &shown_h);
  return {ScaledSize(shown_w, s.window_scale_x), ScaledSize(shown_h, s.window_scale_y)};
}

void ApplyWindowSize() {
  Sdl& sdl = S();
  if (!sdl.window || !State().windowed) return;
  const SDL_Point size = WindowSizeWanted();
  sdl.expected_width = size.x;
  sdl.expected_height = size.y;
  SDL_SetWindowSize(sdl.window, size.x, size.y);
}

}  // namespace kit_internal

using kit_internal::ApplyWindowSize;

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

int ChangeWindowMode(int windowed) {
  KitState& s = State();
  if (s.refused_window_changes > 0) {
    --s.refused_window_changes;
    return -1;
  }
  bool want = windowed != 0;
  if (S().window && want != s.windowed) {
    if (SDL_SetWindowFullscreen(S().window, want ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return -1;
  }
  // A full screen may run at another rate: decided again when next asked or presented.
  if (S().window && want != s.windowed) s.rate_stale = true;
  s.windowed = want;
  // The menu bar is shown in a window only.
  kit_internal::CloseMenuBar();
  if (want) ApplyWindowSize();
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

int SetWindowStyleIndex(int style) {
  State().borderless = style == 4;
  if (S().window) SDL_SetWindowBordered(S().window, style == 4 ? SDL_FALSE : SDL_TRUE);
  return 0;
}

int MoveMainWindow(int x, int y) {
  if (S().window) SDL_SetWindowPosition(S().window, x, y);
  return 0;
}

int SetMouseCursorVisible(int visible) {
  State().cursor_visible = visible != 0;
  if (S().video_started) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  return 0;
}

std::vector<DisplayModeInfo> ListDisplayModes() {
  std::vector<DisplayModeInfo> modes;
  if (!StartVideo() || VideoDriverIsHeadless()) {
    const KitState& s = State();
    if (!s.headless_modes.empty()) return s.headless_modes;
    modes.push_back({s.headless_desktop_width, s.headless_desktop_height, 32, 60});
    return modes;
  }
  int display = S().window ? std::max(0, SDL_GetWindowDisplayIndex(S().window)) : 0;
  int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count && i < 1000; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
    modes.push_back({m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format)) >= 24 ? 32 : 16,
                     m.refresh_rate});
  }
  return modes;
}

int GetDisplayRefreshRate() {
  KitState& s = State();
  if (!s.initialized) return 60;
  if (s.rate_stale) DecidePresentationRate();
  return s.presentation_rate;
}

// ----- Life cycle ----------------------------------------------------------------------------

void CloseWindow() {
  Sdl& sdl = S();
  DestroyPresentation();
  if (sdl.window) SDL_DestroyWindow(sdl.window);
  sdl.window = nullptr;
}

int LibraryInitialize() {
  KitState& s = State();
  if (s.initialized) return 0;
  s.error_text.clear();
  if (!StartVideo()) return -1;
  s.headless = VideoDriverIsHeadless();
  if (s.back_buffer.empty()) kit_internal::ResizeBackBuffer(s.display_width, s.display_height);
  Sdl& sdl = S();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (!s.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (s.borderless) flags |= SDL_WINDOW_BORDERLESS;
  // The window opens at the size of what it shows: the game screen and the menu bar above it.
  const SDL_Point size = kit_internal::WindowSizeWanted();
  sdl.expected_width = size.x;
  sdl.expected_height = size.y;
  sdl.window = SDL_CreateWindow(Cp932ToUtf8(s.caption).c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, sdl.expected_width, sdl.expected_height, flags);
  if (!sdl.window || !MakePresentation()) {
    Fail(std::string(sdl.window ? "cannot present in the window: " : "cannot open the window: ") +
         SDL_GetError());
    CloseWindow();
    StopVideo();
    return -1;
  }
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

int PumpWindowMessages() {
  kit_internal::ProcessEvents();
  return State().window_closed ? -1 : 0;
}

int PresentScreen() {
  KitState& s = State();
  Sdl& sdl = S();
  kit_internal::ProcessEvents();
  ++s.presented_frames;
  if (!s.initialized || !(sdl.renderer || sdl.surface_path)) return -1;
  if (s.rate_stale) DecidePresentationRate();
  int shown_w = 0, shown_h = 0;
  kit_internal::ShownPictureSize(&shown_w, &shown_h);
  if (sdl.renderer && (!sdl.texture || sdl.texture_width != shown_w || sdl.texture_height != shown_h))
    MakeTexture();
  // A still screen is not shown again: the upload and the present are most of a frame's cost
  // while the story waits. With the back buffer unwritten and the bar unchanged since the last
  // frame, the picture is not even put together and compared.
  const bool bar_changed = kit_internal::MenuBarLookChanged();
  const bool unwritten = s.on_screen_writes == s.frame_draws.writes;
  bool shown = false;
  if (s.force_present || bar_changed || !unwritten) {
    s.on_screen_writes = s.frame_draws.writes;
    if (kit_internal::MenuBarHeightNow() > 0) {
      shown = kit_internal::ComposeOnScreen(s.force_present || bar_changed);
      Composed() = {s.on_screen.data(), s.on_screen_width, s.on_screen_height};
      s.fingerprint_valid = false;
      if (shown) s.force_present = false;
    } else {
      Composed() = {s.back_buffer.data(), s.display_width, s.display_height};
      shown = BackBufferChanged();
    }
  }
  if (shown) {
    ShowPicture(true);
    ++s.shown_frames;
  }
  PaceFrame(shown);
  return 0;
}

// A kit started again in this process starts as the first did: its settings, drawing and input
// state and the picture's origin go back to their start values. What a test arranged for the
// whole process (the clock, the simulated display), why the last start failed, and the handle
// tables (whose generations keep a stale handle from naming a new object) stay.
namespace {
void ResetKitState(KitState& s) {
  KitState fresh;
  fresh.error_text = std::move(s.error_text);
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
  return 0;
}

void SetGraphicsRestoreCallback(void (*callback)()) { State().restore_callback = callback; }

int WaitForAnyKey() {
  KitState& s = State();
  if (!s.initialized) return -1;
  // Headless there is nobody to press a key: take what was queued and go on.
  for (;;) {
    SDL_Event e;
    bool got = s.headless ? SDL_PollEvent(&e) != 0 : SDL_WaitEventTimeout(&e, 100) != 0;
    if (!got) {
      // A quit signal ends the wait as closing the window does.
      if (s.headless || s.window_closed || QuitSignalled()) return 0;
      continue;
    }
    HandleEvent(e);
    if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || s.window_closed) return 0;
  }
}

// ----- Input ---------------------------------------------------------------------------------

int GetMousePosition(int* x, int* y) {
  if (x) *x = State().mouse_x;
  if (y) *y = State().mouse_y;
  return 0;
}

int GetMouseButtons() {
  // A button pressed and released between two reads still counts as held once.
  int held = State().mouse_buttons | S().buttons_pressed_since_read;
  S().buttons_pressed_since_read = 0;
  return held;
}

int GetMouseWheelNotches(int reset) {
  int n = State().wheel_notches;
  if (reset) State().wheel_notches = 0;
  return n;
}

int GetKeyboardSnapshot(uint8_t snapshot[256]) {
  Sdl& sdl = S();
  for (int i = 0; i < 256; ++i) {
    snapshot[i] = State().keys[i] | sdl.keys_pressed_since_read[i];
    sdl.keys_pressed_since_read[i] = 0;
  }
  return 0;
}

int IsKeyDown(int scan_code) {
  if (scan_code < 0 || scan_code > 255) return 0;
  // Asked before any frame (Shift held at start): the key table is only as new as the last
  // events handled.
  kit_internal::ProcessEvents();
  return (State().keys[scan_code] | S().keys_pressed_since_read[scan_code]) ? 1 : 0;
}

int IsWindowActive() { return State().window_active ? 1 : 0; }

int GetDroppedFileCount() { return static_cast<int>(State().dropped_files.size()); }

int PopDroppedFilePath(AnsiString* path) {
  auto& files = State().dropped_files;
  if (files.empty()) return -1;
  if (path) *path = files.back();
  files.pop_back();
  return 0;
}

int ClearDroppedFiles() {
  State().dropped_files.clear();
  return 0;
}

// ----- Text input fields ---------------------------------------------------------------------

int NewTextInput(int max_bytes, int cancel_allowed, int single_byte_only, int digits_only,
                 int double_byte_only) {
  if (max_bytes <= 0) return -1;
  auto input = std::make_unique<kit_internal::TextInput>();
  input->max_bytes = max_bytes;
  input->cancel_allowed = cancel_allowed != 0;
  input->single_byte_only = single_byte_only != 0;
  input->digits_only = digits_only != 0;
  input->double_byte_only = double_byte_only != 0;
  return State().text_inputs.Add(std::move(input));
}

int ActivateTextInput(int input) {
  KitState& s = State();
  if (!s.text_inputs.Get(input)) return -1;
  s.active_text_input = input;
  if (S().video_started) SDL_StartTextInput();
  return 0;
}

int GetTextInputState(int input) {
  auto* in = State().text_inputs.Get(input);
  return in ? in->state : -1;
}

int GetTextInputString(int input, AnsiString* text) {
  auto* in = State().text_inputs.Get(input);
  if (!in) return -1;
  if (text) *text = in->text;
  return 0;
}

int FreeTextInput(int input) {
  KitState& s = State();
  if (!s.text_inputs.Free(input)) return -1;
  if (s.active_text_input == input) {
    s.active_text_input = -1;
    s.text_composition.clear();
    if (S().video_started) SDL_StopTextInput();
  }
  return 0;
}

int FreeAllTextInputs() {
  KitState& s = State();
  s.text_inputs.FreeAll();
  s.active_text_input = -1;
  s.text_composition.clear();
  if (S().video_started) SDL_StopTextInput();
  return 0;
}

int GetTextInputComposition(AnsiString* text) {
  if (text) *text = State().text_composition;
  return 0;
}

int DrawTextInput(int x, int y, int input) {
  const KitState& s = State();
  auto* in = s.text_inputs.Get(input);
  if (!in) return -1;
  DrawDefaultFontText(x, y, in->text, 0xFFFFFF);
  // The input method's composition follows the typed text in its own colour, then the caret.
  const int composing_x = x + MeasureDefaultFontText(in->text);
  const bool active = input == s.active_text_input;
  const AnsiString composing = active ? s.text_composition : AnsiString();
  DrawDefaultFontText(composing_x, y, composing, 0xFFFF80);
  DrawDefaultFontText(composing_x + MeasureDefaultFontText(composing), y, "_", 0xFFFFFF);
  return 0;
}

int DrawImeInputModeName(int, int) { return 0; }

// ----- Time ----------------------------------------------------------------------------------

int32_t GetMillisecondCount() {
  const KitState& s = State();
  uint32_t ms;
  if (s.clock_source) {
    ms = s.clock_source();
  } else if (s.manual_clock) {
    ms = s.manual_clock_ms;
  } else {
    ms = RealMilliseconds();
  }
  return static_cast<int32_t>(ms & 0x7FFFFFFFu);
}

int GetLocalDateTime(LocalDateTime* out) {
  if (!out) return -1;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (!localtime_r(&now, &tm)) return -1;
  *out = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  return 0;
}

// ----- The screen object ---------------------------------------------------------------------

namespace {
bool RealDesktop(SDL_Rect* bounds, SDL_Rect* usable) {
  if (!StartVideo() || VideoDriverIsHeadless()) return false;
  int display = S().window ? std::max(0, SDL_GetWindowDisplayIndex(S().window)) : 0;
  SDL_DisplayMode m{};
  if (SDL_GetDesktopDisplayMode(display, &m) != 0 || m.w <= 0 || m.h <= 0) return false;
  *bounds = {0, 0, m.w, m.h};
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

void ShowExceptionBox(const AnsiString& message) {
  std::string text = Cp932ToUtf8(message);
  std::fprintf(stderr, "kyve: %s\n", text.c_str());
  const KitState& s = State();
  if (S().window && !s.headless)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "kyve", text.c_str(), S().window);
}

// ----- Headless runs and tests ---------------------------------------------------------------

namespace kit_testing {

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

void InjectKey(int scan_code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = WindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(SdlScancodeFromDirectInput(scan_code));
  PushEvent(e);
}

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

void InjectTextInput(const std::string& utf8_text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = WindowId();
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

void InjectRenderReset(bool device) {
  SDL_Event e{};
  e.type = device ? SDL_RENDER_DEVICE_RESET : SDL_RENDER_TARGETS_RESET;
  PushEvent(e);
}

int64_t PresentedFrameCount() { return State().presented_frames; }
int64_t ShownFrameCount() { return State().shown_frames; }

void SimulateVsync(double hz) {
  KitState& s = State();
  s.simulated_vsync_hz = hz > 0.0 ? hz : 0.0;
  // Like the real clock it has run a while: 0 stands for "no frame yet".
  if (s.simulated_ns == 0) s.simulated_ns = 1000000000ull;
}
uint64_t SimulatedPresentationNs() { return State().simulated_ns; }

std::string PresentationPath() {
  if (S().surface_path) return "software";
  return S().renderer ? "accelerated" : "";
}

size_t PresentationBytes() {
  const KitState& s = State();
  return s.on_screen.capacity() * 4;
}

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
  for (uint32_t& p : *pixels) p |= 0xFF000000u;
  *width = w;
  *height = h;
  return 0;
}

void InjectExpose() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = WindowId();
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  PushEvent(e);
}
bool IsHeadless() { return State().headless; }
bool HasVsync() { return State().vsync; }

}  // namespace kit_testing

}  // namespace platform
