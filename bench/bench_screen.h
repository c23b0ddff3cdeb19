// The game screen a benchmark composes on: the kit's display and the game's size, in script
// play (game mode 1); soft images painted pixel by pixel, and the memcpy yardstick.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/composer.h"

namespace bench {

inline void SetUpScreen(int width, int height) {
  platform::SetDisplayMode(width, height, 32, 60);
  core::g.Config.ScreenWidth = width;
  core::g.Config.ScreenHeight = height;
  core::g.GameMode = 1;
}

// A 32-bit soft image of w x h whose pixels (bytes B, G, R, A) `paint(x, y, px)` writes.
template <typename Paint>
int PaintedImage(int w, int h, Paint paint) {
  const int image = platform::NewArgbSoftImage(w, h);
  uint8_t* p = platform::GetSoftImagePixels(image);
  const int pitch = platform::GetSoftImagePitch(image);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) paint(x, y, p + static_cast<size_t>(y) * pitch + x * 4);
  }
  return image;
}

// Composes the scene once per iteration: the frame a drawing benchmark measures.
inline void ComposeFrames(benchmark::State& state, int width, int height) {
  for (auto _ : state) {
    scene::ComposeScreen();
    benchmark::DoNotOptimize(platform::GetBackBuffer().pixels);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(width) * height * 4);
}

// The yardstick run beside a drawing benchmark: copying the bytes of a w x h back buffer.
inline void MemcpyBackBuffer(benchmark::State& state, int width, int height) {
  std::vector<uint32_t> from(static_cast<size_t>(width) * height, 0x12345678u);
  std::vector<uint32_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()) * 4);
}

// A new w × h soft image of one colour and alpha.
inline int FilledImage(int w, int h, uint8_t alpha) {
  const int image = platform::NewArgbSoftImage(w, h);
  platform::ClearSoftImageToColor(image, 40, 90, 160, alpha);
  return image;
}

}  // namespace bench

