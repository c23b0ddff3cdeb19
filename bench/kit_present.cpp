// Presenting a 1280 × 720 back buffer headless (dummy driver, unpaced) through each path: a
// frame equal to the one on screen (compared, not shown) and a changed frame (shown).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/kit.h"

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr int64_t kBytes = int64_t{kW} * kH * 4;

// Starts the kit on the given path; false when it cannot start.
bool Start(benchmark::State& state, const char* path) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("KYVE_RENDERER", path, 1);
  platform::SetDisplayMode(kW, kH, 32, 60);
  if (platform::LibraryInitialize() != 0) {
    state.SkipWithError(platform::KitErrorText().c_str());
    return false;
  }
  platform::DrawRectangle(0, 0, kW, kH, 0x406080, 1);
  platform::PresentScreen();
  return true;
}

void BM_PresentUnchanged(benchmark::State& state, const char* path) {
  if (!Start(state, path)) return;
  for (auto _ : state) platform::PresentScreen();
  state.SetBytesProcessed(state.iterations() * kBytes);
  platform::LibraryShutdown();
}

void BM_PresentChanged(benchmark::State& state, const char* path) {
  if (!Start(state, path)) return;
  uint32_t color = 0;
  for (auto _ : state) {
    platform::DrawRectangle(0, 0, 1, 1, ++color & 0xFFFFFF, 1);
    platform::PresentScreen();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  platform::LibraryShutdown();
}

BENCHMARK_CAPTURE(BM_PresentUnchanged, software, "software");
BENCHMARK_CAPTURE(BM_PresentChanged, software, "software");
BENCHMARK_CAPTURE(BM_PresentUnchanged, accelerated, "accelerated");
BENCHMARK_CAPTURE(BM_PresentChanged, accelerated, "accelerated");

}  // namespace
