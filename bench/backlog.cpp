// The backlog at 1280 x 720 with 300 pages kept (each with a speaker, voices and three lines of
// Japanese text over a full glyph cache of a 24-pixel font): opening and closing the list,
// one scroll step, and one composed frame of the open list over the scene.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_screen.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/composer.h"
#include "scene/glyph_cache.h"
#include "scene/message_window.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "screens/backlog.h"
#include "script/variables.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kPages = 300;

// Fills every pixel with `level` in the first two colour channels and half of it in the third.
int Picture(int w, int h, uint8_t level, uint8_t alpha) {
  const int image = platform::NewArgbSoftImage(w, h);
  platform::ClearSoftImageToColor(image, level, level, level / 2, alpha);
  return image;
}

// The static flag makes the three benchmarks share one setup; because the state is global, later
// calls return at once.
void SetUpBacklog() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::SetUpScreen(kWidth, kHeight);
  core::g.GlyphCellWidth = 36;
  core::g.GlyphCellHeight = 44;
  // Two bytes per pixel of a 36 × 44 cell: 3,168 bytes.
  core::g.GlyphCellBytes = 36 * 44 * 2;
  scene::Glyphs.GlyphCache.Fill(static_cast<size_t>(core::g.GlyphCellBytes), 0x9C);
  auto& cfg = core::g.Config.Cfg;
  // Pairs of a configuration slot and the value written to it below.
  const int32_t values[][2] = {
      {17, 24}, {96, 1200}, {97, 60}, {98, 40}, {99, 560}, {101, 0}, {102, 600}, {104, 1000},
      {105, 600}, {106, 120}, {107, 60}, {108, 30}, {109, 60}, {110, 1},
  };
  for (const auto& v : values) cfg[static_cast<size_t>(v[0])] = v[1];
  // One width and height for each backlog part, each painted opaque at level 180.
  const int sizes[scene::kBacklogParts][2] = {{32, 640}, {32, 48}, {32, 32}, {32, 32}, {32, 32}, {32, 32}, {40, 28}, {40, 28}};
  for (int i = 0; i < scene::kBacklogParts; ++i) {
    scene::Window.BacklogPartImages[static_cast<size_t>(i)] = Picture(sizes[i][0], sizes[i][1], 180, 255);
  }
  const int background = Picture(kWidth, kHeight, 90, 255);
  scene::Scene.background.graph = platform::GraphFromSoftImage(background);
  script::SetS(18, 1);
  script::SetS(34, static_cast<int32_t>(0xFFFFFFFF));
  // The screens are registered before any benchmark opens the backlog.
  screens::RegisterBacklogScreens();
  // あいうえお… in three lines of 40 characters each, a speaker and two voices a page.
  std::string line;
  // Two bytes per character: 80 bytes per line.
  for (int i = 0; i < 40; ++i) line += std::string{'\x82', static_cast<char>(0xA0 + i % 40)};
  scene::BacklogLists& lists = scene::TextPage.Backlog;
  for (int page = 0; page < kPages; ++page) {
    // Three lines joined by two newlines: 242 bytes per page.
    lists.text.Add(line + "\n" + line + "\n" + line);
    lists.background.Add("BG");
    lists.characters.Add("");
    // The speaker field holds a name, then two comma-separated voice names; page 7 ends
    // ",V7A,V7B".
    lists.speaker.Add("\x83\x4A\x83\x43,V" + std::to_string(page) + "A,V" + std::to_string(page) + "B");
  }
}

void BM_OpenAndCloseBacklog(benchmark::State& state) {
  SetUpBacklog();
  for (auto _ : state) {
    screens::OpenBacklogScreen();
    // Keeps the line count built on opening from being optimised away.
    benchmark::DoNotOptimize(screens::Backlog.BacklogLines.Count());
    screens::CloseBacklogScreen();
  }
}
BENCHMARK(BM_OpenAndCloseBacklog)->Unit(benchmark::kMicrosecond);

void BM_BacklogScrollStep(benchmark::State& state) {
  SetUpBacklog();
  screens::OpenBacklogScreen();
  for (auto _ : state) {
    // The wheel direction depends on whether the position is past 100.
    core::g.WheelDelta = screens::Backlog.BacklogPosition > 100 ? -1 : 1;
    screens::WheelBacklogScreen();
  }
  // Closed after the loop, so the next benchmark's open starts from a closed backlog.
  screens::CloseBacklogScreen();
}
BENCHMARK(BM_BacklogScrollStep)->Unit(benchmark::kMicrosecond);

void BM_ComposeBacklogFrame(benchmark::State& state) {
  SetUpBacklog();
  screens::OpenBacklogScreen();
  const int base = Picture(kWidth, kHeight, 20, 200);
  // The base image is set before the textures are recreated, so they are built with it.
  screens::Backlog.baseImage = base;
  screens::RecreateBacklogTextures();
  // Bytes are counted as a full 1280 × 720 × 4 frame, 3,686,400 per iteration.
  bench::ComposeFrames(state, kWidth, kHeight);
  screens::CloseBacklogScreen();
}
BENCHMARK(BM_ComposeBacklogFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
