// Composing the fullest scene frame at 1280 x 720 in one go: a background, standing characters
// (five composites of a body and six parts, or all fifteen fixed slots, three of them zoomed),
// 32 script objects, the face, the message window with a page of glyphs, and a masked
// transition halfway through; beside a memcpy of the back buffer in the same run.
#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "platform/kit.h"
#include "scene/composer.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/rule_masks.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "script/variables.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBodyW = 320;
constexpr int kBodyH = 600;
constexpr int kParts = 6;
constexpr int kObjects = 32;
constexpr int kGlyphColumns = 40;
constexpr int kGlyphRows = 5;

// A picture of w x h: a colour gradient, and alpha from `alpha(x, y)`.
template <typename Alpha>
int Picture(int w, int h, int seed, Alpha alpha) {
  return bench::PaintedImage(w, h, [&](int x, int y, uint8_t* px) {
    px[0] = static_cast<uint8_t>(x * 255 / w + seed);
    px[1] = static_cast<uint8_t>(y * 255 / h);
    px[2] = static_cast<uint8_t>(x + y + 3 * seed);
    px[3] = static_cast<uint8_t>(alpha(x, y));
  });
}

int Graph(int image) {
  const int graph = platform::GraphFromSoftImage(image);
  platform::FreeSoftImage(image);
  return graph;
}

int Opaque(int w, int h, int seed) {
  return Graph(Picture(w, h, seed, [](int, int) { return 255; }));
}

// A standing figure: an opaque ellipse with a soft rim, clear around it, as bodies are cut out.
int Figure(int w, int h, int seed) {
  return Graph(Picture(w, h, seed, [w, h](int x, int y) {
    const double dx = (x - w / 2.0) / (w / 2.0);
    const double dy = (y - h / 2.0) / (h / 2.0);
    const double d = dx * dx + dy * dy;
    return d < 0.85 ? 255 : d < 1.0 ? static_cast<int>(255 * (1.0 - d) / 0.15) : 0;
  }));
}

// A glyph-like cell: white strokes in a dark halo of partial alpha, clear elsewhere.
int Glyph(int seed) {
  return Graph(Picture(36, 44, seed, [seed](int x, int y) {
    if (x < 4 || x >= 28 || y < 6 || y >= 34) return 0;
    return (x + seed) % 7 < 2 || (y + seed) % 9 < 2 ? 255 : 96;
  }));
}

void FillCache(scene::PartCacheEntry& e, int graph, int w, int h) {
  e.graph = graph;
  e.width = w;
  e.height = h;
  e.age = 10;
  e.name = "BENCH";
}

// Five layout characters, each a body with six parts, over the slots of a five-character layout.
void SetUpLayoutCharacters() {
  scene::CharacterLayer& c = scene::Scene.characters;
  for (int i = 0; i < kParts; ++i) {
    FillCache(scene::Scene.CharacterPartCache[i], Figure(96, 64, 40 + i), 96, 64);
  }
  for (int i = 0; i < 5; ++i) {
    FillCache(scene::Scene.CharacterBodyCache[i], Figure(kBodyW, kBodyH, i), kBodyW, kBodyH);
    scene::CharacterSlot& s = c.slots[i];
    s.entries[0] = i;
    for (int k = 1; k <= kParts; ++k) {
      s.entries[k] = k - 1;
      s.partX[k] = 60 + 20 * ((k - 1) % 3);
      s.partY[k] = 40 + 70 * (k - 1);
    }
    s.partCount = kParts + 1;
    s.x = 60 + 220 * i;
    s.y = kHeight - kBodyH;
    script::SetS(95 + i, 255 << 8);
  }
  c.shownCount = 5;
}

// All fifteen fixed slots, the last three zoomed to 120 %.
void SetUpFixedCharacters() {
  scene::CharacterLayer& c = scene::Scene.characters;
  for (int i = 0; i < 15; ++i) {
    if (scene::Scene.CharacterBodyCache[i].graph == -1) {
      FillCache(scene::Scene.CharacterBodyCache[i], Figure(kBodyW, kBodyH, i), kBodyW, kBodyH);
    }
    scene::CharacterSlot& s = c.slots[i];
    s.entries[0] = i;
    s.partCount = 1;
    s.x = 70 * i;
    s.y = kHeight - kBodyH;
    s.width = kBodyW;
    s.height = kBodyH;
    s.alpha = 255 - 8 * i;
    s.zoom = i >= 12 ? 120 : 0;
    s.zoomCentreX = s.x + kBodyW / 2;
    s.zoomCentreY = s.y + kBodyH / 2;
  }
  c.shownCount = -1;
}

void SetUpObjects() {
  for (int i = 0; i < kObjects; ++i) {
    scene::Scene.ObjectGraphs[i] = Figure(96, 96, 80 + i);
    script::SetS(200 + 8 * i, 1 + i % 3);
    script::SetS(201 + 8 * i, 40 * i);
    script::SetS(202 + 8 * i, 30 + 19 * i);
    script::SetS(203 + 8 * i, 255 - 4 * i);
  }
}

void SetUpWindowAndGlyphs() {
  script::SetS(14, 1);
  script::SetS(803, 0);
  script::SetS(184, 40);
  script::SetS(185, 470);
  script::SetG(67, 220);
  scene::Window.WindowGraph = Graph(Picture(1200, 240, 7, [](int x, int y) { return 128 + (x + y) % 100; }));
  scene::GlyphSprites& list = scene::TextPage.GlyphSpriteList;
  for (int row = 0; row < kGlyphRows; ++row) {
    for (int column = 0; column < kGlyphColumns; ++column) {
      const auto i = static_cast<size_t>(list.count++);
      list.graph[i] = Glyph(row * kGlyphColumns + column);
      list.x[i] = column * 28;
      list.y[i] = row * 40 + 12;
    }
  }
  scene::FaceLayer& face = scene::Scene.face;
  face.graph = Figure(200, 220, 5);
  face.x = 40;
  face.y = 470;
  face.shown = 1;
}

void SetUpFullScene() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::SetUpScreen(kWidth, kHeight);
  scene::Scene.background.graph = Opaque(kWidth, kHeight, 0);
  script::SetS(150, 0);
  SetUpObjects();
  SetUpWindowAndGlyphs();
  script::SeedRandom(1);
  scene::MakeRuleMask(2);
  scene::RemakeRuleMaskGraph();
  scene::Scene.transition.TransitionGraph = Opaque(kWidth, kHeight, 9);
}

// Keeps the transition halfway: the composer would end it after a few frames.
void ComposeInMidTransition() {
  scene::TransitionState& t = scene::Scene.transition;
  t.type = 19;
  t.level = 128;
  script::SetS(11, 4);  // one level a frame
  scene::ComposeScreen();
  benchmark::DoNotOptimize(platform::GetBackBuffer().pixels);
}

void BM_ComposeFullScene(benchmark::State& state) {
  SetUpFullScene();
  if (state.range(0) == 0) {
    SetUpLayoutCharacters();
  } else {
    SetUpFixedCharacters();
  }
  for (auto _ : state) ComposeInMidTransition();
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
// 0: five composite characters of seven pictures each; 1: fifteen fixed slots.
BENCHMARK(BM_ComposeFullScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The yardstick: copying the back buffer's bytes.
void BM_MemcpyBackBuffer(benchmark::State& state) { bench::MemcpyBackBuffer(state, kWidth, kHeight); }
BENCHMARK(BM_MemcpyBackBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
