// The kit's SDL side, shared by its files: the SDL objects and the calls one file makes into
// another (the window, presentation, frames, events, text input, the clock, the headless
// hooks). Only the kit's own files include it; kit_state.h stays free of SDL.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/kit_state.h"

namespace platform::kit_internal {

// SDL objects live here rather than in KitState so that kit_state.h needs no SDL header.
struct Sdl {
  SDL_Window* window = nullptr;
  // The accelerated path: a renderer and its streaming texture. Without a renderer the kit
  // presents through the window's framebuffer (SDL_GetWindowSurface).
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0;
  int texture_height = 0;
  SDL_Texture* menu_texture = nullptr;  // the menu bar's picture, blended over the back buffer
  int menu_texture_width = 0;
  int menu_texture_height = 0;
  bool texture_shown = false;  // the texture holds the picture on screen
  bool surface_path = false;
  bool vsync_capable = false;  // the renderer was made with vsync
  bool vsync_on = false;       // presents wait for the vertical blank
  bool video_started = false;  // SDL_INIT_VIDEO taken by the kit (also for the desktop size)
  void* x11_display = nullptr;  // the X display watched (kit_x11.cpp), while the window is
  bool window_left = false;     // a window lost under X, never taken down (CloseWindow)
  // The window size the kit itself asked for, so that its own resizes are not taken for the
  // user's.
  int expected_width = 0;
  int expected_height = 0;
  // Where the framed window stood before it went borderless (maximised), so that it comes back
  // there; and the place last asked for, which the window's own corner takes once the frame is
  // gone.
  std::optional<SDL_Point> framed_place;
  std::optional<SDL_Point> asked_place;
  // Where the framed window last stood in window mode as the window system reported it (not
  // maximised by a window manager, nor while the kit was placing it).
  std::optional<SDL_Point> reported_place;
  uint8_t keys_pressed_since_read[256] = {};
  int injected_x = 0;  // the window position of the last injected mouse move
  int injected_y = 0;
  int buttons_pressed_since_read = 0;
};

Sdl& S();

// The window (kit_window.cpp). The video driver started once, for the window and the desktop;
// a headless driver is the dummy or offscreen one.
bool StartVideo();
bool VideoDriverIsHeadless();
// Where the window's client area stands on the desktop.
SDL_Point WindowPlace();
// The window system reported the window moved; a placement under way is followed (corrected
// once the window manager's answers have come), between frames.
void WindowMoved(SDL_Point place);
void FollowPlacement();

// Presentation (kit_present.cpp). Where the back buffer lands in the window, in window
// coordinates: fitted under the menu bar, which keeps its own size. The width the menu bar is
// drawn at: the window's.
SDL_Rect PresentationRect();
int MenuPictureWidth();
// The streaming texture at the back buffer's size; the presentation path made anew (a renderer
// where a GPU draws, else the window's framebuffer) and taken down.
bool MakeTexture();
bool MakePresentation();
void DestroyPresentation();
// The back buffer and the menu bar drawn with the renderer, and presented: uploaded, or the
// picture on screen again.
void DrawTexture();
void ShowPicture(bool upload);

// Frames (kit_frames.cpp): presents wait for the vertical blank or not; a simulated display's
// present returns at its next vertical blank.
void SetVsyncWait(bool on);
void WaitSimulatedVblank();

// Events (kit_events.cpp): an event queued as if SDL had sent it, and the window's id. The
// window lost from outside (the first reason is kept): the pump reports it closed. The
// display's connection lost: the kit call that found it cannot go on (Xlib, and SDL waiting in
// it, would wait for ever for an answer), so the program's last words are said and the process
// ends with status 1.
void PushEvent(SDL_Event& e);
uint32_t WindowId();
void NoteWindowLost(const std::string& reason);
[[noreturn]] void EndWithoutTheDisplay();

// The X display (kit_x11.cpp): an error on it, or its connection lost, ends nothing by itself;
// it is noted as the window lost. Does nothing under another video driver. After the window is
// destroyed, the errors that its destruction still brings (it may be gone already) are taken
// before SDL gives the errors back to Xlib.
void WatchDisplay();
void StopWatchingDisplay();

// Text input (kit_text_input.cpp): typed text and keys into the active field.
void TypeIntoActiveInput(const std::string& utf8);
void KeyIntoActiveInput(SDL_Scancode code);

// The clock (kit_time.cpp).
uint64_t NowNanoseconds();

}  // namespace platform::kit_internal
