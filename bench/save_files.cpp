// Writing a slot save with its thumbnail (made from the scene snapshot) and reading it back,
// and the scene snapshot of a 1280 × 720 scene with the message window, name plate and face.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_screen.h"
#include "core/game_config.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/scene_state.h"
#include "scene/snapshot.h"
#include "scene/text_images.h"
#include "screens/save_files.h"
#include "screens/save_format.h"
#include "script/script_state.h"

namespace {

// Reused by SetUpScene for the display mode and the screen size in the global config, so both
// benchmarks snapshot a 1280 × 720 screen.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Fills the globals that the snapshot and the save read: the display mode, script variables, and
// filled images for the window, text page, name plate and name; both benchmarks call it first, so
// they start from the same scene.
void SetUpScene() {
  platform::SetDisplayMode(kWidth, kHeight, 32, 60);
  core::g.Config.ScreenWidth = kWidth;
  core::g.Config.ScreenHeight = kHeight;
  core::g.GameMode = 1;
  script::SetS(1, 1);
  script::SetS(14, 1);
  script::SetS(184, 40);
  script::SetS(185, 500);
  scene::Window.WindowImage = bench::FilledImage(1200, 200, 200);
  scene::TextPage.PageImage = bench::FilledImage(1100, 160, 128);
  scene::Window.NamePlateImage = bench::FilledImage(200, 40, 220);
  scene::Message.NameImage = bench::FilledImage(180, 30, 255);
  scene::Message.NamePlateState = 1;
  // The face's picture waits in the picture cache, where the snapshot finds it by name.
  scene::PictureCache& cache = scene::Scene.pictureCache;
  cache.names[0] = "FACE";
  cache.images[0] = bench::FilledImage(200, 200, 255);
  // Width and height are recorded beside the image, set to the 200 × 200 of the picture made
  // above.
  cache.widths[0] = cache.heights[0] = 200;
  cache.count = cache.position = 1;
  scene::Scene.face.file = "FACE";
  scene::Scene.face.shown = 1;
}

void BM_SceneSnapshot(benchmark::State& state) {
  SetUpScene();
  for (auto _ : state) benchmark::DoNotOptimize(scene::CaptureSceneSnapshot());
  // Counted as four bytes for each of 1280 × 720 pixels, 3,686,400 bytes a snapshot, so the rate
  // can be set beside a copy of one screen.
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_SceneSnapshot)->Unit(benchmark::kMillisecond);

void BM_WriteAndReadSlot(benchmark::State& state) {
  SetUpScene();
  // The save goes into a fresh folder under the temporary folder; if it cannot be made, value_or
  // falls back to the current folder.
  const std::string dir = platform::MakePrivateFolder(platform::TempFolder(), "kyve-bench-").value_or(".");
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  // SaveDir and XDG_CONFIG_HOME both name the same folder, and both are set before the first
  // write.
  core::g.SaveDir = dir;
  auto& cfg = core::g.Config.Cfg;
  // 160 and 90 are the same width and height that ParseSlotSave is given below, so the reader
  // expects the size the writer was set up with.
  cfg[125] = 160;
  cfg[126] = 90;
  cfg[176] = 5;
  cfg[177] = 2;
  for (auto _ : state) {
    // Each iteration writes slot 1 and reads the same file back, so the timing covers both the
    // write and the parse.
    if (!screens::WriteSave(1)) state.SkipWithError("the save was not written");
    const auto bytes = platform::ReadWholeFile(screens::SaveFilePath(1));
    screens::SlotSave save;
    // A fresh SlotSave takes the parsed result each iteration; DoNotOptimize keeps the parse from
    // being dropped.
    benchmark::DoNotOptimize(screens::ParseSlotSave(*bytes, 160, 90, save));
  }
  // The folder is removed only after the timing loop ends.
  platform::RemovePrivateFolder(dir);
}
BENCHMARK(BM_WriteAndReadSlot)->Unit(benchmark::kMillisecond);

}  // namespace
