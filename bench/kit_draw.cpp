// The kit's drawing on a 1280 × 720 back buffer, each beside a memcpy of the same bytes: the
// clear, the full-screen alpha blit of random and of sprite-like pictures, the blit with a
// constant alpha, the stretched bilinear blit and the blend-mask blit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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
  int sprite = -1;   // screen-sized, opaque figures on a transparent ground with soft edges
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
    // Taken again: the graphs made above hold the bytes `p` points to.
    SpriteLike(reinterpret_cast<uint32_t*>(platform::GetSoftImagePixels(soft)), rng);
    sprite = platform::GraphFromSoftImage(soft);
    platform::FreeSoftImage(soft);
    platform::FreeSoftImage(half);
  }

  // Standing figures: two ellipses filled opaque, an edge 3 pixels wide fading out, transparent
  // elsewhere, as character pictures are.
  static void SpriteLike(uint32_t* p, std::mt19937& rng) {
    const double cx[2] = {kW * 0.3, kW * 0.7}, rx = kW * 0.16, ry = kH * 0.45;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        double inside = 0;
        for (double c : cx) {
          const double dx = (x - c) / rx, dy = (y - kH * 0.55) / ry;
          inside = std::max(inside, (1.0 - std::sqrt(dx * dx + dy * dy)) * rx / 3.0);
        }
        const uint32_t alpha = static_cast<uint32_t>(std::clamp(inside, 0.0, 1.0) * 255.0);
        p[static_cast<size_t>(y) * kW + static_cast<size_t>(x)] = (alpha << 24) | (rng() & 0xFFFFFFu);
      }
    }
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

// A full-screen blit of one of the scene's graphs under the blend factor `param`.
void FullScreenBlit(benchmark::State& state, int Scene::*graph, int param, int trans) {
  Scene& s = GetScene();
  platform::SetBlendMode(1, param);
  for (auto _ : state) {
    platform::BlitGraph(0, 0, s.*graph, trans);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

void BM_AlphaBlit(benchmark::State& state) { FullScreenBlit(state, &Scene::picture, 255, 1); }
BENCHMARK(BM_AlphaBlit);

void BM_AlphaBlitSprite(benchmark::State& state) { FullScreenBlit(state, &Scene::sprite, 255, 1); }
BENCHMARK(BM_AlphaBlitSprite);

void BM_ConstantAlphaBlit(benchmark::State& state) { FullScreenBlit(state, &Scene::picture, 128, 0); }
BENCHMARK(BM_ConstantAlphaBlit);

void BM_ClearDrawTarget(benchmark::State& state) {
  GetScene();
  for (auto _ : state) {
    platform::ClearDrawTarget();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_ClearDrawTarget);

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
