// Composing a story frame at 1280 x 720: an opaque background, the message window at alpha,
// its name plate, and a full page of character images (5 rows of 40), beside a memcpy of the
// back buffer in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_screen.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/composer.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "script/variables.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kColumns = 40;
constexpr int kRows = 5;
constexpr int kCellW = 36;  // the cell of a 24-pixel font
constexpr int kCellH = 44;

// A picture of one colour with a gradient alpha (or opaque).
int Picture(int w, int h, uint32_t bgr, bool ramp) {
  const int image = platform::NewArgbSoftImage(w, h);
  uint8_t* p = platform::GetSoftImagePixels(image);
  const int pitch = platform::GetSoftImagePitch(image);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p + static_cast<size_t>(y) * pitch + x * 4;
      px[0] = bgr & 0xFF;
      px[1] = (bgr >> 8) & 0xFF;
      px[2] = (bgr >> 16) & 0xFF;
      px[3] = ramp ? static_cast<uint8_t>(128 + (x + y) % 100) : 255;
    }
  }
  return image;
}

// A glyph-like cell: a dark halo of partial alpha around white strokes, clear elsewhere.
int GlyphCell(int seed) {
  const int image = platform::NewArgbSoftImage(kCellW, kCellH);
  uint8_t* p = platform::GetSoftImagePixels(image);
  for (int y = 6; y < kCellH - 10; ++y) {
    for (int x = 4; x < kCellW - 8; ++x) {
      uint8_t* px = p + (static_cast<size_t>(y) * kCellW + x) * 4;
      const bool stroke = (x + seed) % 7 < 2 || (y + seed) % 9 < 2;
      px[0] = px[1] = px[2] = stroke ? 255 : 0;
      px[3] = stroke ? 255 : 96;
    }
  }
  return image;
}

void SetUpStoryFrame() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::SetUpScreen(kWidth, kHeight);
  script::SetS(18, 1);
  const int background = Picture(kWidth, kHeight, 0x406080, false);
  scene::Scene.background.graph = platform::GraphFromSoftImage(background);
  platform::FreeSoftImage(background);
  script::SetS(14, 1);
  script::SetS(803, 0);
  script::SetS(184, 40);
  script::SetS(185, 470);
  script::SetS(186, 30);
  script::SetS(187, 10);
  script::SetS(194, 10);
  script::SetS(195, -44);
  script::SetG(67, 220);
  const int window = Picture(1200, 240, 0x202848, true);
  scene::Window.WindowGraph = platform::GraphFromSoftImage(window);
  platform::FreeSoftImage(window);
  const int plate = Picture(240, 40, 0x403060, true);
  scene::Window.NamePlateGraph = platform::GraphFromSoftImage(plate);
  platform::FreeSoftImage(plate);
  scene::Message.NamePlateState = 1;
  scene::Message.NameGraph = platform::GraphFromSoftImage(GlyphCell(3));
  scene::GlyphSprites& list = scene::TextPage.GlyphSpriteList;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const auto i = static_cast<size_t>(list.count++);
      list.soft[i] = GlyphCell(row * kColumns + column);
      list.graph[i] = platform::GraphFromSoftImage(list.soft[i]);
      list.x[i] = column * 28;
      list.y[i] = row * 40 + 12;
    }
  }
}

void BM_ComposeStoryFrame(benchmark::State& state) {
  SetUpStoryFrame();
  bench::ComposeFrames(state, kWidth, kHeight);
}
BENCHMARK(BM_ComposeStoryFrame)->Unit(benchmark::kMicrosecond);

void BM_MemcpyBackBuffer(benchmark::State& state) { bench::MemcpyBackBuffer(state, kWidth, kHeight); }
BENCHMARK(BM_MemcpyBackBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
