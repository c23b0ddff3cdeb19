// Presentation of the picture the window shows: an accelerated renderer's streaming texture
// where a real GPU draws, else the window's own framebuffer (OpenGL drawn by the processor
// costs more). The back buffer is fitted into the window, scaled and centred with black around
// it; in window mode the menu bar stands above it at its own size, across the window, with its
// open list drawn over the picture. In a display larger than the game screen only the game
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
using kit_internal::DrawTexture;
using kit_internal::WaitSimulatedVblank;

namespace {

// The window's size (the picture's own, with the bar, before there is a window).
SDL_Point WindowSize() {
  const KitState& s = State();
  SDL_Point size{s.display_width, s.display_height + kit_internal::MenuBarHeightNow()};
  if (S().window) SDL_GetWindowSize(S().window, &size.x, &size.y);
  return size;
}

// The menu bar's rows in an output of out_h pixels for a window `window_h` high (the same
// unless the output has more pixels than the window has points).
int BarRows(int out_h, int window_h) {
  const int bar = kit_internal::MenuBarHeightNow();
  return window_h > 0 ? static_cast<int>(static_cast<int64_t>(bar) * out_h / window_h) : bar;
}

// The largest rectangle of the back buffer's shape centred in `area`.
SDL_Rect FitRect(const SDL_Rect& area) {
  const KitState& s = State();
  const int pw = s.display_width, ph = s.display_height;
  if (area.w <= 0 || area.h <= 0) return {area.x, area.y, pw, ph};
  double fit = std::min(static_cast<double>(area.w) / pw, static_cast<double>(area.h) / ph);
  int w = std::max(1, static_cast<int>(std::lround(pw * fit)));
  int h = std::max(1, static_cast<int>(std::lround(ph * fit)));
  return {area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
}

// Where the back buffer lands in an output of out_w × out_h for a window `window_h` high: fitted
// into the part under the menu bar.
SDL_Rect PictureRect(int out_w, int out_h, int window_h) {
  const int bar = BarRows(out_h, window_h);
  return FitRect({0, bar, out_w, out_h - bar});
}

// The part of the back buffer that is shown: all of it, or, in a back buffer larger than the
// game screen and without a menu bar, only the game screen's rectangle.
SDL_Rect ShownSourceRect() {
  const KitState& s = State();
  const SDL_Rect whole{0, 0, s.display_width, s.display_height};
  if (s.game_screen_width <= 0 || s.game_screen_height <= 0 || kit_internal::MenuBarHeightNow() > 0)
    return whole;
  const SDL_Rect game{MouseOffset.x, MouseOffset.y, s.game_screen_width, s.game_screen_height};
  SDL_Rect shown{};
  return SDL_IntersectRect(&whole, &game, &shown) ? shown : whole;
}

// The shown part of the back buffer (`source`) and where it lands in an output of
// out_w × out_h: its place inside the whole back buffer fitted under the bar.
void PlacePicture(int out_w, int out_h, int window_h, SDL_Rect* source, SDL_Rect* target) {
  const KitState& s = State();
  const SDL_Rect fit = PictureRect(out_w, out_h, window_h);
  *source = ShownSourceRect();
  auto at = [](int fit_start, int fit_size, int v, int size) {
    return fit_start + static_cast<int>(std::lround(static_cast<double>(v) * fit_size / size));
  };
  const int x1 = at(fit.x, fit.w, source->x, s.display_width);
  const int x2 = at(fit.x, fit.w, source->x + source->w, s.display_width);
  const int y1 = at(fit.y, fit.h, source->y, s.display_height);
  const int y2 = at(fit.y, fit.h, source->y + source->h, s.display_height);
  *target = {x1, y1, std::max(1, x2 - x1), std::max(1, y2 - y1)};
}

}  // namespace

// Where the back buffer lands in the window, in window coordinates.
SDL_Rect kit_internal::PresentationRect() {
  const SDL_Point size = WindowSize();
  return PictureRect(size.x, size.y, size.y);
}

int kit_internal::MenuPictureWidth() { return WindowSize().x; }

// ----- Presentation paths --------------------------------------------------------------------

bool kit_internal::MakeTexture() {
  Sdl& sdl = S();
  KitState& s = State();
  if (sdl.texture) SDL_DestroyTexture(sdl.texture);
  // The back buffer is opaque: a format without alpha is taken as is by every renderer, needs
  // no blending and no conversion on upload.
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_XRGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, s.display_width, s.display_height);
  sdl.texture_width = s.display_width;
  sdl.texture_height = s.display_height;
  sdl.texture_shown = false;
  s.force_present = true;
  return sdl.texture != nullptr;
}

namespace {

void DestroyMenuTexture() {
  Sdl& sdl = S();
  if (sdl.menu_texture) SDL_DestroyTexture(sdl.menu_texture);
  sdl.menu_texture = nullptr;
  sdl.menu_texture_width = 0;
  sdl.menu_texture_height = 0;
}

// The menu picture into its texture, made anew at another size; blended, so that the list's
// surroundings leave the picture under it.
void UploadMenuTexture() {
  Sdl& sdl = S();
  const KitState& s = State();
  if (!sdl.menu_texture || sdl.menu_texture_width != s.menu_picture_width ||
      sdl.menu_texture_height != s.menu_picture_height) {
    DestroyMenuTexture();
    sdl.menu_texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         s.menu_picture_width, s.menu_picture_height);
    if (!sdl.menu_texture) return;
    SDL_SetTextureBlendMode(sdl.menu_texture, SDL_BLENDMODE_BLEND);
    sdl.menu_texture_width = s.menu_picture_width;
    sdl.menu_texture_height = s.menu_picture_height;
  }
  SDL_UpdateTexture(sdl.menu_texture, nullptr, s.menu_picture.data(), s.menu_picture_width * 4);
}

}  // namespace

void kit_internal::DestroyPresentation() {
  Sdl& sdl = S();
  DestroyMenuTexture();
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

namespace {

bool MenuShown() { return kit_internal::MenuBarHeightNow() > 0 && !State().menu_picture.empty(); }

// A surface over the pixels of a picture held by the kit (no copy).
SDL_Surface* SurfaceOver(const uint32_t* pixels, int width, int height, Uint32 format) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4, format);
}

// Black around `r`: the window's parts that the picture does not cover.
void FillAround(SDL_Surface* window, const SDL_Rect& r) {
  const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
  const SDL_Rect bands[] = {{0, 0, window->w, r.y},
                            {0, r.y + r.h, window->w, window->h - (r.y + r.h)},
                            {0, r.y, r.x, r.h},
                            {r.x + r.w, r.y, window->w - (r.x + r.w), r.h}};
  for (const SDL_Rect& band : bands) {
    if (band.w > 0 && band.h > 0) SDL_FillRect(window, &band, black);
  }
}

// The menu picture over the window's framebuffer at its own size, blended: around the open
// list the picture stays.
bool DrawMenuIntoWindowSurface(SDL_Surface* window) {
  if (!MenuShown()) return true;
  const KitState& s = State();
  SDL_Surface* menu =
      SurfaceOver(s.menu_picture.data(), s.menu_picture_width, s.menu_picture_height, SDL_PIXELFORMAT_ARGB8888);
  if (!menu) return false;
  SDL_SetSurfaceBlendMode(menu, SDL_BLENDMODE_BLEND);
  const int result = SDL_BlitSurface(menu, nullptr, window, nullptr);
  SDL_FreeSurface(menu);
  return result == 0;
}

// Draws the back buffer into the window's framebuffer, scaled and centred under the menu bar,
// black around it, and the bar over it.
bool DrawIntoWindowSurface() {
  const KitState& s = State();
  SDL_Surface* window = SDL_GetWindowSurface(S().window);
  SDL_Surface* back =
      window ? SurfaceOver(s.back_buffer.data(), s.display_width, s.display_height, SDL_PIXELFORMAT_XRGB8888) : nullptr;
  if (!back) return false;
  SDL_Rect from{}, r{};
  PlacePicture(window->w, window->h, WindowSize().y, &from, &r);
  FillAround(window, r);
  int result;
  if (r.w == from.w && r.h == from.h) {
    result = SDL_BlitSurface(back, &from, window, &r);
  } else if (window->format->format == back->format->format) {
    result = SDL_SoftStretchLinear(back, &from, window, &r);
  } else {
    result = SDL_BlitScaled(back, &from, window, &r);
  }
  SDL_FreeSurface(back);
  return result == 0 && DrawMenuIntoWindowSurface(window);
}

}  // namespace

// Copies the texture to the presentation rectangle in output pixels (high-DPI aware), and the
// menu bar's texture over it at the bar's own size.
void kit_internal::DrawTexture() {
  Sdl& sdl = S();
  SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl.renderer);
  if (!sdl.texture_shown) return;
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(sdl.renderer, &ow, &oh);
  const SDL_Point window = WindowSize();
  SDL_Rect from{}, out{};
  PlacePicture(ow, oh, window.y, &from, &out);
  SDL_RenderCopy(sdl.renderer, sdl.texture, &from, &out);
  if (!MenuShown() || !sdl.menu_texture || window.x <= 0 || window.y <= 0) return;
  const SDL_Rect menu{0, 0, sdl.menu_texture_width * ow / window.x, sdl.menu_texture_height * oh / window.y};
  SDL_RenderCopy(sdl.renderer, sdl.menu_texture, nullptr, &menu);
}

// Presents the back buffer (upload) or the picture already on screen again.
void kit_internal::ShowPicture(bool upload) {
  Sdl& sdl = S();
  const KitState& s = State();
  if (sdl.surface_path) {
    if (upload) DrawIntoWindowSurface();
    SDL_UpdateWindowSurface(sdl.window);
  } else if (sdl.renderer) {
    if (upload && sdl.texture) {
      SDL_UpdateTexture(sdl.texture, nullptr, s.back_buffer.data(), s.display_width * 4);
      sdl.texture_shown = true;
    }
    if (upload && MenuShown()) UploadMenuTexture();
    DrawTexture();
    SDL_RenderPresent(sdl.renderer);
  }
  WaitSimulatedVblank();
}

}  // namespace platform
