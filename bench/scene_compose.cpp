// Composing a heavy background scene at 1280 × 720 (zoomed composite background with an
// overlay) and the blend primitives on full-screen images, each beside a memcpy of its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_screen.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/composer.h"
#include "scene/scene_state.h"
#include "scene/soft_image_ops.h"
#include "script/variables.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A picture with a colour gradient and a soft alpha ramp, like a photo with a cut-out.
int GradientImage(int w, int h, bool with_alpha) {
  // Builds a w × h soft image where byte 0 rises with x, byte 1 rises with y and byte 2 wraps with
  // x + y; for example, x = 640 of 1280 gives byte 0 the value 127.
  const int image = platform::NewArgbSoftImage(w, h);
  uint8_t* p = platform::GetSoftImagePixels(image);
  const int pitch = platform::GetSoftImagePitch(image);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Rows are stepped by the image's pitch, not w × 4, so any padding at the end of a row is
      // left alone.
      uint8_t* px = p + static_cast<size_t>(y) * pitch + x * 4;
      px[0] = static_cast<uint8_t>(x * 255 / w);
      px[1] = static_cast<uint8_t>(y * 255 / h);
      px[2] = static_cast<uint8_t>((x + y) & 0xFF);
      // With alpha, (x ^ y) & 0xFF spreads clear, partial and opaque pixels over the whole image;
      // without alpha, every pixel is 255.
      px[3] = with_alpha ? static_cast<uint8_t>((x ^ y) & 0xFF) : 255;
    }
  }
  return image;
}

void SetUpScene() {
  // A static flag makes the mode, zoom picture and overlay once per process, however many
  // benchmarks call this; later calls reuse the scene as left.
  static bool done = false;
  if (done) return;
  done = true;
  platform::SetDisplayMode(kWidth, kHeight, 32, 60);
  platform::SetDrawFilterMode(1);
  core::g.Config.ScreenWidth = kWidth;
  core::g.Config.ScreenHeight = kHeight;
  core::g.GameMode = 1;
  // The zoom picture: a base with four parts pasted over it, as a composite becomes.
  const int base = GradientImage(1600, 900, false);
  const int part = GradientImage(400, 300, true);
  // The parts land at (100, 200), (400, 300), (700, 400) and (1000, 500); the last one ends at
  // 1400 × 800, inside the 1600 × 900 base.
  for (int k = 0; k < 4; ++k) scene::AlphaBlitSoftImage(base, 100 + 300 * k, 200 + 100 * k, part);
  // The base soft image stays in the scene next to its graph, while the part and overlay soft
  // images are freed once their use here is done.
  scene::Scene.zoom.picture = base;
  scene::Scene.zoom.graph = platform::GraphFromSoftImage(base);
  script::SetS(150, 2);
  // These values are shifted left 8 bits, for example 1500 << 8 = 384000, while 155 and 156 take
  // 1600 and 900 unshifted, the base's own size.
  script::SetS(151, 1500 << 8);
  script::SetS(153, 800 << 8);
  script::SetS(154, 450 << 8);
  script::SetS(155, 1600);
  script::SetS(156, 900);
  const int overlay = GradientImage(kWidth, kHeight, true);
  scene::Scene.overlay.graph = platform::GraphFromSoftImage(overlay);
  platform::FreeSoftImage(overlay);
  platform::FreeSoftImage(part);
  script::SetS(18, 2);
}

void BM_ComposeZoomedSceneWithOverlay(benchmark::State& state) {
  SetUpScene();
  bench::ComposeFrames(state, kWidth, kHeight);
}
BENCHMARK(BM_ComposeZoomedSceneWithOverlay)->Unit(benchmark::kMicrosecond);

// The same scene without the zoom: the base drawn as it is, four parts over it, the overlay.
void BM_ComposeCompositeSceneWithOverlay(benchmark::State& state) {
  SetUpScene();
  const int base = GradientImage(kWidth, kHeight, false);
  const int part = GradientImage(400, 300, true);
  scene::Scene.background.graph = platform::GraphFromSoftImage(base);
  for (int k = 0; k < 4; ++k) {
    scene::PartCacheEntry& e = scene::Scene.BackgroundPartCache[k];
    // Each entry gets its own graph from the one part image, and parts[k] = k points background
    // part k at cache entry k.
    e.graph = platform::GraphFromSoftImage(part);
    e.width = 400;
    e.height = 300;
    e.age = 10;
    // Parts go to x = 100, 350, 600, 850 and y = 50, 150, 250, 350; the last spans to 1250 × 650,
    // inside the screen.
    e.x = 100 + 250 * k;
    e.y = 50 + 100 * k;
    scene::Scene.background.parts[k] = k;
  }
  scene::Scene.background.partCount = 4;
  // Variable 150 is 0 for this run and set back to 2, the value SetUpScene gave it, because
  // SetUpScene will not run again for the benchmarks that follow.
  script::SetS(150, 0);
  for (auto _ : state) {
    scene::ComposeScreen();
    benchmark::DoNotOptimize(platform::GetBackBuffer().pixels);
  }
  script::SetS(150, 2);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
  // Only the soft images are freed; the graphs made from them stay in the scene for later
  // benchmarks.
  platform::FreeSoftImage(base);
  platform::FreeSoftImage(part);
}
BENCHMARK(BM_ComposeCompositeSceneWithOverlay)->Unit(benchmark::kMicrosecond);

void BM_AlphaBlitFullScreen(benchmark::State& state) {
  const int dest = GradientImage(kWidth, kHeight, false);
  const int src = GradientImage(kWidth, kHeight, true);
  for (auto _ : state) {
    // dest is never reset, so each pass blends src over the previous pass's result.
    scene::AlphaBlitSoftImage(dest, 0, 0, src);
    benchmark::DoNotOptimize(platform::GetSoftImagePixels(dest));
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
  platform::FreeSoftImage(dest);
  platform::FreeSoftImage(src);
}
BENCHMARK(BM_AlphaBlitFullScreen)->Unit(benchmark::kMicrosecond);

void BM_BlendSoftImageFullScreen(benchmark::State& state) {
  const int dest = GradientImage(kWidth, kHeight, false);
  const int src = GradientImage(kWidth, kHeight, true);
  for (auto _ : state) {
    // src is placed at (-8, -8), so its top 8 rows and left 8 columns lie outside dest; the byte
    // count below still uses the full screen.
    benchmark::DoNotOptimize(scene::BlendSoftImage(dest, -8, -8, src));
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
  platform::FreeSoftImage(dest);
  platform::FreeSoftImage(src);
}
BENCHMARK(BM_BlendSoftImageFullScreen)->Unit(benchmark::kMicrosecond);

void BM_FillRectFullScreen(benchmark::State& state) {
  const int dest = GradientImage(kWidth, kHeight, false);
  for (auto _ : state) {
    // Each pass fills the whole image with one constant colour.
    scene::FillRectSoftImage(dest, 0, 0, kWidth, kHeight, 0x80402010u);
    benchmark::DoNotOptimize(platform::GetSoftImagePixels(dest));
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
  platform::FreeSoftImage(dest);
}
BENCHMARK(BM_FillRectFullScreen)->Unit(benchmark::kMicrosecond);

// The yardstick: copying the same bytes.
void BM_MemcpyFullScreen(benchmark::State& state) { bench::MemcpyBackBuffer(state, kWidth, kHeight); }
BENCHMARK(BM_MemcpyFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
