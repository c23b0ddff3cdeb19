// One frame of the save/load screen at 1280 × 720: the background, ten slot frames and panels
// with their thumbnails, the latest mark, the tab and the buttons cut from the looks.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench_screen.h"
#include "core/game_config.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "screens/save_files.h"
#include "screens/saveload_screen.h"
#include "script/variables.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Two columns of five panels 560 × 120 with a 160 × 90 thumbnail each, tabs and buttons.
void SetLayout() {
  auto& c = core::g.Config.Cfg;
  c[111] = 560; c[112] = 120; c[113] = 60; c[114] = 60; c[115] = 600; c[116] = 125;
  c[117] = 180; c[118] = 10;
  c[119] = 60; c[120] = 30; c[121] = 60; c[122] = 20; c[123] = 64; c[124] = 0;
  c[125] = 160; c[126] = 90; c[127] = 10; c[128] = 15; c[129] = 1;
  c[130] = 1180; c[131] = 680; c[132] = 1260; c[133] = 710;
  c[134] = 1080; c[135] = 680; c[136] = 1160; c[137] = 710;
  c[154] = 900; c[155] = 680; c[156] = 980; c[157] = 710;
  c[158] = 990; c[159] = 680; c[160] = 1070; c[161] = 710;
  c[171] = 500; c[172] = 5;
  c[176] = 2; c[177] = 5; c[178] = 10;
}

// The looks the archives would give, in place of the pictures a bench has no archive for.
void FillPictures() {
  using namespace screens;
  auto& pic = SaveScreen.Pictures;
  const int sizes[][3] = {{kWidth, kHeight, 255}, {kWidth, kHeight, 255}, {560, 120, 200},
                          {560, 120, 220},       {kWidth, kHeight, 180}};
  for (int i = 0; i < 5; ++i) {
    platform::FreeSoftImage(pic[static_cast<size_t>(i)].soft);
    pic[static_cast<size_t>(i)].soft = bench::FilledImage(sizes[i][0], sizes[i][1], static_cast<uint8_t>(sizes[i][2]));
  }
  pic[kSaveLatestMark].soft = bench::FilledImage(40, 40, 255);
  RecreateSaveScreenTextures();
}

void BM_SaveLoadScreenFrame(benchmark::State& state) {
  bench::SetUpScreen(kWidth, kHeight);
  SetLayout();
  const std::string dir = platform::MakePrivateFolder(platform::TempFolder(), "kyve-bench-").value_or(".");
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  core::g.SaveDir = dir;
  script::SetS(1, 1);
  for (int slot = 1; slot <= 10; ++slot) screens::WriteSave(slot);
  screens::OpenSaveLoadScreen(0);
  FillPictures();
  for (auto _ : state) {
    platform::ClearDrawTarget();
    screens::DrawSaveLoadScreen();
    ++core::g.FrameCounter;
  }
  screens::CloseSaveLoadScreen();
  platform::RemovePrivateFolder(dir);
}
BENCHMARK(BM_SaveLoadScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace
