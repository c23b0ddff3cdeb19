// SDL events into the kit's input state: the window's own events, the mouse through the menu
// bar into back-buffer pixels, keys, the wheel, dropped files and lost render targets; and the
// engine's reads of the mouse, the keyboard and the dropped files.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/keyboard_map.h"
#include "platform/kit.h"
#include "platform/kit_sdl.h"
#include "platform/quit_signals.h"
#include "platform/text_encoding.h"

namespace platform {

using kit_internal::KitState;
using kit_internal::State;
using kit_internal::Sdl;
using kit_internal::S;
using kit_internal::PresentationRect;
using kit_internal::MakeTexture;
using kit_internal::MakePresentation;
using kit_internal::SetVsyncWait;
using kit_internal::TypeIntoActiveInput;
using kit_internal::KeyIntoActiveInput;

namespace {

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

// A window position in back-buffer pixels.
SDL_Point PicturePoint(int wx, int wy) {
  const KitState& s = State();
  SDL_Rect r = PresentationRect();
  return {static_cast<int>(std::floor((wx - r.x) * static_cast<double>(s.display_width) / r.w)),
          static_cast<int>(std::floor((wy - r.y) * static_cast<double>(s.display_height) / r.h))};
}

// The menu bar, at its own size in the window, takes its own pointer events; the rest move the
// game's mouse, in back-buffer pixels. kind: 0 move, 1 press, 2 release.
bool MouseEventForMenu(int kind, int wx, int wy, int button_bits) {
  KitState& s = State();
  if (kit_internal::MenuTakesMouse(kind, wx, wy, button_bits)) return true;
  const SDL_Point p = PicturePoint(wx, wy);
  s.mouse_x = p.x;
  s.mouse_y = p.y;
  return false;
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
        case SDL_WINDOWEVENT_MOVED:
          kit_internal::WindowMoved({e.window.data1, e.window.data2});
          break;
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
            // The user resized the window: the scale follows (the input poll compares it). The
            // menu bar keeps its own height; the picture has the rest.
            const int picture_h = std::max(1, e.window.data2 - kit_internal::MenuBarHeightNow());
            s.window_scale_x = static_cast<double>(e.window.data1) / s.display_width;
            s.window_scale_y = static_cast<double>(picture_h) / s.display_height;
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

}  // namespace

void kit_internal::PushEvent(SDL_Event& e) {
  if (!S().video_started) return;
  SDL_PushEvent(&e);
}

uint32_t kit_internal::WindowId() { return S().window ? SDL_GetWindowID(S().window) : 0; }

void kit_internal::NoteWindowLost(const std::string& reason) {
  if (State().window_lost.empty()) State().window_lost = reason;
}

void kit_internal::EndWithoutTheDisplay() {
  constexpr const char* kReason = "the connection to the display was lost";
  NoteWindowLost(kReason);
  if (State().display_lost_handler) {
    State().display_lost_handler();
  } else {
    std::fprintf(stderr, "kyve: %s\n", kReason);
  }
  std::_Exit(1);
}

namespace {

// Closed by the player, or lost from outside.
bool WindowGone() {
  KitState& s = State();
  if (!s.window_lost.empty()) s.window_closed = true;
  return s.window_closed;
}

}  // namespace

void kit_internal::ProcessEvents() {
  if (!S().video_started) return;
  if (State().display_lost_pending) kit_internal::EndWithoutTheDisplay();
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  if (WindowGone()) return;  // nothing left to place
  kit_internal::FollowPlacement();
}

int PumpWindowMessages() {
  kit_internal::ProcessEvents();
  return WindowGone() ? -1 : 0;
}

const std::string& WindowLostReason() { return State().window_lost; }

void SetGraphicsRestoreCallback(void (*callback)()) { State().restore_callback = callback; }

void SetDisplayLostHandler(void (*last_words)()) { State().display_lost_handler = last_words; }

int WaitForAnyKey() {
  KitState& s = State();
  if (!s.initialized) return -1;
  // Headless there is nobody to press a key: take what was queued and go on.
  for (;;) {
    kit_internal::FollowPlacement();
    SDL_Event e;
    bool got = s.headless ? SDL_PollEvent(&e) != 0 : SDL_WaitEventTimeout(&e, 100) != 0;
    if (!got) {
      // A quit signal ends the wait as closing the window does.
      if (s.headless || WindowGone() || QuitSignalled()) return 0;
      continue;
    }
    HandleEvent(e);
    if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || WindowGone()) return 0;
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

}  // namespace platform
