// The kit's drawing on a 1280 × 720 back buffer, each beside a memcpy of the same bytes: the
// full-screen alpha blit, the blit with a constant alpha, the stretched bilinear blit and the
// blend-mask blit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/kit.h"

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr size_t kBytes = size_t{kW} * kH * 4;

struct Scene {
  int picture = -1;  // screen-sized, random colours and alpha
  int small = -1;    // half size, for the stretched blit
  int mask = -1;     // screen-sized blend mask
  Scene() {
    platform::SetDisplayMode(kW, kH, 32, 60);
    std::mt19937 rng(1);
    int soft = platform::NewArgbSoftImage(kW, kH);
    auto* p = reinterpret_cast<uint32_t*>(platform::GetSoftImagePixels(soft));
    for (size_t i = 0; i < size_t{kW} * kH; ++i) p[i] = rng();
    picture = platform::GraphFromSoftImage(soft);
    int half = platform::NewArgbSoftImage(kW / 2, kH / 2);
    platform::CopySoftImageRect(0, 0, kW / 2, kH / 2, soft, half, 0, 0);
    small = platform::GraphFromSoftImage(half);
    mask = platform::BlendGraphFromSoftImage(soft);
    platform::FreeSoftImage(soft);
    platform::FreeSoftImage(half);
  }
};

Scene& GetScene() {
  static Scene scene;
  return scene;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> a(kBytes, 1), b(kBytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kBytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_Memcpy);

void BM_AlphaBlit(benchmark::State& state) {
  Scene& s = GetScene();
  platform::SetBlendMode(1, 255);
  for (auto _ : state) {
    platform::BlitGraph(0, 0, s.picture, 1);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_AlphaBlit);

void BM_ConstantAlphaBlit(benchmark::State& state) {
  Scene& s = GetScene();
  platform::SetBlendMode(1, 128);
  for (auto _ : state) {
    platform::BlitGraph(0, 0, s.picture, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_ConstantAlphaBlit);

void BM_StretchedBilinearBlit(benchmark::State& state) {
  Scene& s = GetScene();
  platform::SetBlendMode(1, 255);
  platform::SetDrawFilterMode(1);
  for (auto _ : state) {
    platform::BlitGraphStretched(0, 0, kW, kH, s.small, 0);
    benchmark::ClobberMemory();
  }
  platform::SetDrawFilterMode(0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_StretchedBilinearBlit);

void BM_BlendMaskBlit(benchmark::State& state) {
  Scene& s = GetScene();
  platform::SetBlendMode(1, 255);
  for (auto _ : state) {
    platform::BlitGraphWithBlendMask(0, 0, s.picture, 0, s.mask, 128, 64);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_BlendMaskBlit);

}  // namespace
