// One composed frame of the settings screen at 1280 x 720: the background look, the selected
// looks of the chosen buttons, a hovered button, eight slider knobs and the sample window with
// its text, beside a memcpy of the back buffer in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_screen.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/composer.h"
#include "scene/message_window.h"
#include "scene/scene_state.h"
#include "scene/screen_hooks.h"
#include "screens/config_screen.h"
#include "script/variables.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

int Picture(int w, int h, uint32_t bgr, int alpha) {
  const int image = platform::NewArgbSoftImage(w, h);
  platform::ClearSoftImageToColor(image, (bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF, alpha);
  return image;
}

void SetRect(int slot, int left, int top, int right, int bottom, int kind) {
  core::g.Config.HotRects[static_cast<size_t>(slot)] = {left, top, right, bottom, kind};
}

// Buttons in rows of eight on the left half, sliders on the right, a sample window below.
void LayOutRegions() {
  for (int slot = 0; slot < 89; ++slot) {
    const int x = 40 + (slot % 8) * 70;
    const int y = 40 + (slot / 8) * 50;
    SetRect(slot, x, y, x + 64, y + 40, 1);
  }
  const int sliders[] = {23, 24, 25, 26, 27, 29, 71, 81, 84, 85, 86};
  for (int i = 0; i < 11; ++i) SetRect(sliders[i], 700, 40 + i * 40, 1200, 64 + i * 40, 2);
  SetRect(82, 640, 500, 600, 180, 1);  // left, top, width, height of the sample
}

void SetUpSettingsFrame() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::SetDisplayMode(kWidth, kHeight, 32, 60);
  core::g.Config.ScreenWidth = kWidth;
  core::g.Config.ScreenHeight = kHeight;
  core::g.GameMode = 1;
  LayOutRegions();
  screens::ConfigScreenState& c = screens::ConfigScreen;
  c.BackgroundImage = Picture(kWidth, kHeight, 0x203040, 255);
  c.SelectedImage = Picture(kWidth, kHeight, 0x40A060, 255);
  c.HoverImage = Picture(kWidth, kHeight, 0xC0A040, 255);
  c.KnobImage = Picture(24, 24, 0xE0E0E0, 230);
  c.KnobWidth = 24;
  const int window = Picture(1200, 240, 0x202848, 200);
  scene::Window.WindowGraph = platform::GraphFromSoftImage(window);
  platform::FreeSoftImage(window);
  screens::RecreateConfigTextures();
  for (int n = 46; n < 100; ++n) script::SetG(n, (n * 37) % 256);
  for (int n = 61; n <= 66; ++n) script::SetG(n, 1);
  script::SetG(49, 1);
  script::SetG(67, 200);
  c.ConfigHover = 10;
  core::g.SystemScreen = 4;
  scene::Screens.DrawConfigScreen = screens::DrawConfigScreen;
}

void BM_ComposeSettingsFrame(benchmark::State& state) {
  SetUpSettingsFrame();
  bench::ComposeFrames(state, kWidth, kHeight);
}
BENCHMARK(BM_ComposeSettingsFrame)->Unit(benchmark::kMicrosecond);

void BM_MemcpyBackBuffer(benchmark::State& state) { bench::MemcpyBackBuffer(state, kWidth, kHeight); }
BENCHMARK(BM_MemcpyBackBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
