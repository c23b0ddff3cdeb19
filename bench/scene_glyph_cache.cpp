// Building the glyph cache (9,264 cells at the default size 24 with an installed Japanese
// face, four blur passes each, written as they are rendered), a first start without the file
// (what it does before its first picture with a page of text, and the build carried on after
// the frames), loading a valid cache file (its cells read later, when drawn), and one blur pass.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_config.h"
#include "scene/glyph_cache.h"

namespace {

// "ＭＳ ゴシック", resolved to an installed Japanese sans-serif face.
const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

std::string BenchFolder() {
  static const std::string folder = [] {
    std::string path = std::filesystem::temp_directory_path() / ("kyve-glyph-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] { std::filesystem::remove_all(BenchFolder()); });
    return path;
  }();
  return folder;
}

void SetUpFont(int size) {
  // Large blocks come from mappings of their own, as the program sets it at its start: the
  // cells' zeroed memory then costs nothing until a cell is read.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  core::g.CurrentDir = BenchFolder();
  core::g.FontName = kGothic;
  core::g.FontSizeBase = size;
  core::g.GlyphCellWidth = size + 12;
  core::g.GlyphCellHeight = size + 20;
  core::g.GlyphCellBytes = core::g.GlyphCellWidth * core::g.GlyphCellHeight * 2;
  scene::CreateGlyphBuffers();
}

void BM_BuildGlyphCache(benchmark::State& state) {
  SetUpFont(24);
  scene::LoadOrBuildGlyphCache();  // opens the font
  for (auto _ : state) {
    scene::BuildGlyphCache();
    benchmark::DoNotOptimize(scene::Glyphs.GlyphCache.size());
  }
}
BENCHMARK(BM_BuildGlyphCache)->Unit(benchmark::kMillisecond)->Iterations(3);

void RemoveCacheFile() {
  std::filesystem::remove(std::filesystem::path(BenchFolder()) / scene::kGlyphCacheFileName);
}

// A first start up to its first picture: the cache started, and the cells of a page of text
// (sixty kana) drawn.
void BM_ColdStartToFirstPage(benchmark::State& state) {
  SetUpFont(24);
  scene::LoadOrBuildGlyphCache();  // opens the font once, as the start-up's font list has
  for (auto _ : state) {
    state.PauseTiming();
    scene::DropGlyphCacheBuild();
    RemoveCacheFile();
    state.ResumeTiming();
    scene::LoadOrStartGlyphCache();
    for (uint32_t code = 0x829F; code < 0x829F + 60; ++code) benchmark::DoNotOptimize(scene::GlyphCell(code));
  }
  scene::DropGlyphCacheBuild();
}
BENCHMARK(BM_ColdStartToFirstPage)->Unit(benchmark::kMillisecond);

// A first start's whole build, carried on after the frames as they come, to the file read back.
void BM_ColdStartWholeBuild(benchmark::State& state) {
  SetUpFont(24);
  scene::LoadOrBuildGlyphCache();
  for (auto _ : state) {
    state.PauseTiming();
    RemoveCacheFile();
    state.ResumeTiming();
    scene::LoadOrStartGlyphCache();
    while (scene::Glyphs.build) scene::ContinueGlyphCacheBuild();
    benchmark::DoNotOptimize(scene::Glyphs.GlyphCache.size());
  }
}
BENCHMARK(BM_ColdStartWholeBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadValidGlyphCache(benchmark::State& state) {
  SetUpFont(24);
  scene::LoadOrBuildGlyphCache();  // builds and writes the file once
  for (auto _ : state) {
    scene::LoadOrBuildGlyphCache();
    benchmark::DoNotOptimize(scene::Glyphs.GlyphCache.size());
  }
}
BENCHMARK(BM_LoadValidGlyphCache)->Unit(benchmark::kMillisecond);

void BM_BlurPlane(benchmark::State& state) {
  std::vector<uint8_t> a(36 * 44, 0), b(36 * 44, 0);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i * 37);
  for (auto _ : state) {
    scene::BlurPlane(a.data(), b.data(), 36, 384, 44);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_BlurPlane);

}  // namespace
