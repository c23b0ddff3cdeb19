// Presentation of the picture the window shows (the back buffer, under the menu bar in window
// mode): an accelerated renderer's streaming texture where a real GPU draws, else the window's
// own framebuffer (OpenGL drawn by the processor costs more), fitted into the window, scaled
// and centred with black around it; in a display larger than the game screen only the game
// screen's rectangle is shown.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/kit.h"
#include "platform/kit_sdl.h"

namespace platform {

using kit_internal::KitState;
using kit_internal::State;
using kit_internal::Sdl;
using kit_internal::S;
using kit_internal::MakeTexture;
using kit_internal::DestroyPresentation;
using kit_internal::Composed;
using kit_internal::DrawTexture;
using kit_internal::WaitSimulatedVblank;

namespace {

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

}  // namespace

// Where the shown picture lands in the window, in window coordinates.
SDL_Rect kit_internal::PresentationRect() {
  int ww = 0, wh = 0;
  kit_internal::ShownPictureSize(&ww, &wh);
  if (S().window) SDL_GetWindowSize(S().window, &ww, &wh);
  return FitRect(ww, wh);
}

// ----- Presentation paths --------------------------------------------------------------------

bool kit_internal::MakeTexture() {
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

void kit_internal::DestroyPresentation() {
  Sdl& sdl = S();
  if (sdl.texture) SDL_DestroyTexture(sdl.texture);
  if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
  sdl.texture = nullptr;
  sdl.renderer = nullptr;
  sdl.surface_path = false;
  sdl.vsync_capable = false;
  sdl.vsync_on = false;
}

namespace {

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

}  // namespace

// The renderer a real GPU draws with; else the window's framebuffer; else any renderer (a
// window system that offers no framebuffer). Without a GPU device no context is made at all.
bool kit_internal::MakePresentation() {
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

// ----- Showing the picture -------------------------------------------------------------------

// The picture composed for this frame (the back buffer, under the menu bar when shown).
kit_internal::ShownPicture& kit_internal::Composed() {
  static kit_internal::ShownPicture picture;
  return picture;
}

namespace {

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

}  // namespace

// Copies the texture to the presentation rectangle in output pixels (high-DPI aware).
void kit_internal::DrawTexture() {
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
void kit_internal::ShowPicture(bool upload) {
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

}  // namespace platform
