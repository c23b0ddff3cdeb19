// The kit's window on SDL2: start and end, the settings recorded before the start, presentation
// of the back buffer through one streaming texture (vsync, or paced to 60 Hz in a real window
// without it, unpaced headless), events into the input state, the clock, the desktop size, the
// window-menu model, text input fields, and the hooks of headless runs.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/fonts.h"
#include "platform/kit.h"
#include "platform/kit_audio.h"
#include "platform/kit_state.h"
#include "platform/keyboard_map.h"
#include "platform/text_encoding.h"

namespace platform {

using kit_internal::KitState;
using kit_internal::State;

namespace {

// SDL objects live here rather than in KitState so that kit_state.h needs no SDL header.
struct Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0;
  int texture_height = 0;
  bool video_started = false;  // SDL_INIT_VIDEO taken by the kit (also for the desktop size)
  // The window size the kit itself asked for, so that its own resizes are not taken for the
  // user's.
  int expected_width = 0;
  int expected_height = 0;
  int quick_frames = 0;  // consecutive presents that came back far too early for a vsync wait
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

bool VideoDriverIsHeadless() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) {
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    driver = wanted;
  }
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool StartVideo() {
  Sdl& sdl = S();
  if (sdl.video_started) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  sdl.video_started = true;
  return true;
}

void StopVideo() {
  Sdl& sdl = S();
  if (!sdl.video_started) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  sdl.video_started = false;
}

int ScaledSize(int size, double scale) {
  return std::max(1, static_cast<int>(std::lround(size * scale)));
}

// Where the back buffer lands in the window, in window coordinates.
SDL_Rect PresentationRect() {
  const KitState& s = State();
  int ww = s.display_width, wh = s.display_height;
  if (S().window) SDL_GetWindowSize(S().window, &ww, &wh);
  if (ww <= 0 || wh <= 0) return {0, 0, s.display_width, s.display_height};
  double fit = std::min(static_cast<double>(ww) / s.display_width,
                        static_cast<double>(wh) / s.display_height);
  int w = std::max(1, static_cast<int>(std::lround(s.display_width * fit)));
  int h = std::max(1, static_cast<int>(std::lround(s.display_height * fit)));
  return {(ww - w) / 2, (wh - h) / 2, w, h};
}

void ApplyWindowSize() {
  Sdl& sdl = S();
  KitState& s = State();
  if (!sdl.window || !s.windowed) return;
  int w = ScaledSize(s.display_width, s.window_scale_x);
  int h = ScaledSize(s.display_height, s.window_scale_y);
  sdl.expected_width = w;
  sdl.expected_height = h;
  SDL_SetWindowSize(sdl.window, w, h);
}

bool MakeTexture() {
  Sdl& sdl = S();
  KitState& s = State();
  if (sdl.texture) SDL_DestroyTexture(sdl.texture);
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, s.display_width, s.display_height);
  sdl.texture_width = s.display_width;
  sdl.texture_height = s.display_height;
  return sdl.texture != nullptr;
}

bool MakeRenderer() {
  Sdl& sdl = S();
  KitState& s = State();
  if (sdl.texture) SDL_DestroyTexture(sdl.texture);
  sdl.texture = nullptr;
  if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
  sdl.renderer = nullptr;
  if (!s.headless) {
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  }
  if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
  if (!sdl.renderer) return false;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl.renderer, &info);
  s.vsync = !s.headless && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  sdl.quick_frames = 0;
  return MakeTexture();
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

void SetMouseFromWindow(int wx, int wy) {
  KitState& s = State();
  SDL_Rect r = PresentationRect();
  s.mouse_x = static_cast<int>(std::floor((wx - r.x) * static_cast<double>(s.display_width) / r.w));
  s.mouse_y = static_cast<int>(std::floor((wy - r.y) * static_cast<double>(s.display_height) / r.h));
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
  if (!input || input->state != 0) return;
  AnsiString add = Utf8ToCp932(utf8);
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
        case SDL_WINDOWEVENT_FOCUS_GAINED: s.window_active = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          s.window_active = false;
          // Releases are not seen while inactive: nothing stays held.
          std::memset(s.keys, 0, sizeof s.keys);
          s.mouse_buttons = 0;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (s.windowed && (e.window.data1 != sdl.expected_width || e.window.data2 != sdl.expected_height)) {
            // The user resized the window: the scale follows (the input poll compares it).
            s.window_scale_x = static_cast<double>(e.window.data1) / s.display_width;
            s.window_scale_y = static_cast<double>(e.window.data2) / s.display_height;
            sdl.expected_width = e.window.data1;
            sdl.expected_height = e.window.data2;
          }
          break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION:
      SetMouseFromWindow(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      SetMouseFromWindow(e.button.x, e.button.y);
      s.mouse_buttons |= ButtonBit(e.button.button);
      sdl.buttons_pressed_since_read |= ButtonBit(e.button.button);
      break;
    case SDL_MOUSEBUTTONUP:
      SetMouseFromWindow(e.button.x, e.button.y);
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
      if (code) {
        s.keys[code] = 0x80;
        sdl.keys_pressed_since_read[code] = 0x80;
      }
      KeyIntoActiveInput(e.key.keysym.scancode);
      break;
    }
    case SDL_KEYUP: {
      int code = DirectInputCodeFromSdl(e.key.keysym.scancode);
      if (code) s.keys[code] = 0;
      break;
    }
    case SDL_TEXTINPUT:
      TypeIntoActiveInput(e.text.text);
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
      MakeTexture();
      CallRestore();
      break;
    case SDL_RENDER_DEVICE_RESET:
      MakeRenderer();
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

}  // namespace kit_internal

// ----- Settings before the start, window control after it ------------------------------------

int SetDisplayMode(int width, int height, int bits, int refresh_rate) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return -1;
  if (bits != 16 && bits != 32) return -1;
  KitState& s = State();
  s.display_bits = bits;
  if (width != s.display_width || height != s.display_height || s.back_buffer.empty()) {
    kit_internal::ResizeBackBuffer(width, height);
    if (s.initialized) {
      MakeTexture();
      ApplyWindowSize();
    }
  }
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
  bool want = windowed != 0;
  if (S().window && want != s.windowed) {
    if (SDL_SetWindowFullscreen(S().window, want ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return -1;
  }
  s.windowed = want;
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
  if (!S().video_started || VideoDriverIsHeadless()) return 60;
  int display = S().window ? std::max(0, SDL_GetWindowDisplayIndex(S().window)) : 0;
  SDL_DisplayMode m{};
  if (SDL_GetCurrentDisplayMode(display, &m) != 0 || m.refresh_rate <= 0) return 60;
  return m.refresh_rate;
}

// ----- Life cycle ----------------------------------------------------------------------------

int LibraryInitialize() {
  KitState& s = State();
  if (s.initialized) return 0;
  if (!StartVideo()) return -1;
  s.headless = VideoDriverIsHeadless();
  if (s.back_buffer.empty()) kit_internal::ResizeBackBuffer(s.display_width, s.display_height);
  Sdl& sdl = S();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (!s.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (s.borderless) flags |= SDL_WINDOW_BORDERLESS;
  sdl.expected_width = ScaledSize(s.display_width, s.window_scale_x);
  sdl.expected_height = ScaledSize(s.display_height, s.window_scale_y);
  sdl.window = SDL_CreateWindow(Cp932ToUtf8(s.caption).c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, sdl.expected_width, sdl.expected_height, flags);
  if (!sdl.window || !MakeRenderer()) {
    if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
    if (sdl.window) SDL_DestroyWindow(sdl.window);
    sdl.renderer = nullptr;
    sdl.window = nullptr;
    StopVideo();
    return -1;
  }
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_StopTextInput();
  SDL_ShowCursor(s.cursor_visible ? SDL_ENABLE : SDL_DISABLE);
  s.window_closed = false;
  s.window_active = true;
  s.initialized = true;
  s.last_present_ns = 0;
  return 0;
}

bool IsLibraryInitialized() { return State().initialized; }

std::string KitErrorText() { return SDL_GetError(); }

int PumpWindowMessages() {
  kit_internal::ProcessEvents();
  return State().window_closed ? -1 : 0;
}

int PresentScreen() {
  KitState& s = State();
  Sdl& sdl = S();
  kit_internal::ProcessEvents();
  ++s.presented_frames;
  if (!s.initialized || !sdl.renderer) return -1;
  if (!sdl.texture || sdl.texture_width != s.display_width || sdl.texture_height != s.display_height)
    MakeTexture();
  if (sdl.texture) {
    SDL_UpdateTexture(sdl.texture, nullptr, s.back_buffer.data(), s.display_width * 4);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    // The texture goes to the presentation rectangle, in output pixels (high-DPI aware).
    SDL_Rect r = PresentationRect();
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(sdl.window, &ww, &wh);
    SDL_GetRendererOutputSize(sdl.renderer, &ow, &oh);
    double fx = ww > 0 ? static_cast<double>(ow) / ww : 1.0, fy = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
    SDL_Rect out{static_cast<int>(r.x * fx), static_cast<int>(r.y * fy), static_cast<int>(r.w * fx),
                 static_cast<int>(r.h * fy)};
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &out);
  }
  SDL_RenderPresent(sdl.renderer);
  // Pacing: the vertical-blank wait when the display gives one; without it a real window
  // sleeps to 60 Hz and a headless run goes on at once.
  uint64_t now = NowNanoseconds();
  constexpr uint64_t kPeriod = 1000000000ull / 60;
  if (s.vsync) {
    // A wait that keeps coming back well under a 60 Hz period is no 60 Hz vertical blank (a
    // driver that ignores vsync, or a faster display): the game counts time in 60 Hz frames,
    // so from then on the kit paces itself.
    if (s.last_present_ns && now - s.last_present_ns < kPeriod * 3 / 4) {
      if (++sdl.quick_frames >= 30) s.vsync = false;
    } else {
      sdl.quick_frames = 0;
    }
  } else if (!s.headless) {
    uint64_t target = s.last_present_ns ? s.last_present_ns + kPeriod : now;
    if (target > now && target - now < kPeriod * 2) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(target - now));
      now = target;
    }
    s.last_present_ns = now;
    return 0;
  }
  s.last_present_ns = now;
  return 0;
}

int LibraryShutdown() {
  KitState& s = State();
  Sdl& sdl = S();
  FreeAllSoftImages();
  FreeAllGraphs();
  FreeAllTextInputs();
  ShutdownAudio();
  s.menu.clear();
  s.dropped_files.clear();
  if (sdl.texture) SDL_DestroyTexture(sdl.texture);
  if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
  if (sdl.window) SDL_DestroyWindow(sdl.window);
  sdl.texture = nullptr;
  sdl.renderer = nullptr;
  sdl.window = nullptr;
  StopVideo();
  s.initialized = false;
  s.window_closed = false;
  std::memset(s.keys, 0, sizeof s.keys);
  std::memset(sdl.keys_pressed_since_read, 0, sizeof sdl.keys_pressed_since_read);
  s.mouse_buttons = 0;
  sdl.buttons_pressed_since_read = 0;
  s.wheel_notches = 0;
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
      if (s.headless || s.window_closed) return 0;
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

// ----- The window menu -----------------------------------------------------------------------

int ResetWindowMenu() {
  State().menu.clear();
  return 0;
}

int AddMenuItemByName(const AnsiString& parent, const AnsiString& label) {
  State().menu.push_back({parent, label, true, false});
  return 0;
}

int DeleteMenuItemByName(const AnsiString& label) {
  auto& menu = State().menu;
  auto before = menu.size();
  std::erase_if(menu, [&](const kit_internal::MenuItem& m) { return m.label == label || m.parent == label; });
  return menu.size() != before ? 0 : -1;
}

int SetMenuItemEnabledByName(const AnsiString& label, int enabled) {
  for (auto& m : State().menu) {
    if (m.label == label) {
      m.enabled = enabled != 0;
      return 0;
    }
  }
  return -1;
}

int IsMenuItemSelected(const AnsiString& label) {
  for (auto& m : State().menu) {
    if (m.label == label && m.selected) {
      m.selected = false;
      return 1;
    }
  }
  return 0;
}

std::vector<AnsiString> GetMenuItemLabels() {
  std::vector<AnsiString> labels;
  for (const auto& m : State().menu) labels.push_back(m.label);
  return labels;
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
    if (S().video_started) SDL_StopTextInput();
  }
  return 0;
}

int FreeAllTextInputs() {
  KitState& s = State();
  s.text_inputs.FreeAll();
  s.active_text_input = -1;
  if (S().video_started) SDL_StopTextInput();
  return 0;
}

int DrawTextInput(int x, int y, int input) {
  auto* in = State().text_inputs.Get(input);
  if (!in) return -1;
  DrawDefaultFontText(x, y, in->text + "_", 0xFFFFFF);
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

void SelectMenuItem(const AnsiString& label) {
  for (auto& m : State().menu) {
    if (m.label == label && m.enabled) m.selected = true;
  }
}

void InjectRenderReset(bool device) {
  SDL_Event e{};
  e.type = device ? SDL_RENDER_DEVICE_RESET : SDL_RENDER_TARGETS_RESET;
  PushEvent(e);
}

int64_t PresentedFrameCount() { return State().presented_frames; }
bool IsHeadless() { return State().headless; }
bool HasVsync() { return State().vsync; }

}  // namespace kit_testing

}  // namespace platform
