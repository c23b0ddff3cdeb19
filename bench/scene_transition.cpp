// One frame of a masked transition at 1280 × 720 (the old picture through a generated rule
// mask with a soft edge, halfway through), beside a memcpy of the back buffer's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_screen.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/rule_masks.h"
#include "scene/scene_state.h"
#include "scene/transitions.h"
#include "script/variables.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The captured old picture: a colour gradient, opaque.
int OldPictureGraph() {
  const int image = platform::NewXrgbSoftImage(kWidth, kHeight);
  uint8_t* p = platform::GetSoftImagePixels(image);
  const int pitch = platform::GetSoftImagePitch(image);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* px = p + static_cast<size_t>(y) * pitch + x * 4;
      px[0] = static_cast<uint8_t>(x * 255 / kWidth);
      px[1] = static_cast<uint8_t>(y * 255 / kHeight);
      px[2] = static_cast<uint8_t>((x + y) & 0xFF);
    }
  }
  const int graph = platform::GraphFromSoftImage(image);
  platform::FreeSoftImage(image);
  return graph;
}

void BM_MaskedTransitionStep(benchmark::State& state) {
  platform::SetDisplayMode(kWidth, kHeight, 32, 60);
  core::g.Config.ScreenWidth = kWidth;
  core::g.Config.ScreenHeight = kHeight;
  script::SeedRandom(1);
  scene::MakeRuleMask(2);  // random levels: no run of equal mask bytes to profit from
  scene::RemakeRuleMaskGraph();
  scene::TransitionState& t = scene::Scene.transition;
  const int old = OldPictureGraph();
  for (auto _ : state) {
    t.type = 19;
    t.level = 128;
    t.TransitionGraph = old;
    scene::DrawTransitionStep();
    benchmark::DoNotOptimize(platform::GetBackBuffer().pixels);
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
  platform::FreeGraph(old);
}
BENCHMARK(BM_MaskedTransitionStep)->Unit(benchmark::kMicrosecond);

// The yardstick: copying the back buffer's bytes.
void BM_MemcpyBackBuffer(benchmark::State& state) { bench::MemcpyBackBuffer(state, kWidth, kHeight); }
BENCHMARK(BM_MemcpyBackBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
