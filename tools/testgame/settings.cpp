// The settings chapter's assets: the settings screen's background, selected and hover looks (a
// strip for each region so that a misplaced cut shows, and the same labels in each) and its
// slider knob, with the regions of the volume, auto-speed and text-speed sliders, the
// screen-mode buttons and the OK, cancel and defaults buttons.
#include "testgame/testgame_data.h"

namespace testgame {

namespace {

struct Region {
  int slot;
  int left, top, right, bottom;
  const char* label;  // beside a slider, inside a button
  bool slider;
};
// Sliders are 256 pixels wide (knob 16): a click at left + 8 + v × 240 / 255 sets about v.
constexpr Region kRegions[] = {
    {23, 300, 60, 556, 76, "全体の音量", true},   {24, 300, 100, 556, 116, "音楽", true},
    {25, 300, 140, 556, 156, "音声", true},       {26, 300, 180, 556, 196, "効果音", true},
    {27, 300, 220, 556, 236, "環境音", true},     {71, 300, 260, 556, 276, "オートの速さ", true},
    {81, 300, 300, 556, 316, "文字の速さ", true},
    {0, 300, 380, 396, 408, "ウィンドウ", false}, {1, 410, 380, 506, 408, "全画面", false},
    {2, 520, 380, 616, 408, "最大化", false},
    {64, 600, 520, 700, 560, "ＯＫ", false},      {65, 480, 520, 580, 560, "キャンセル", false},
    {66, 360, 520, 460, 560, "初期設定", false},
};

void DrawRegionLabels(Picture& p) {
  DrawLabels(p, {{40, 16, 200, 36, "設定", 28, Align::kLeft}, {140, 380, 128, 28, "画面", 16, Align::kRight}});
  for (const Region& r : kRegions) {
    if (r.slider) {
      DrawLabel(p, {140, r.top - 4, 128, 24, r.label, 16, Align::kRight});
    } else {
      DrawLabel(p, {r.left, r.top, r.right - r.left, r.bottom - r.top, r.label, 16});
    }
  }
}

Picture Look(uint32_t ground, uint32_t regions) {
  Picture p(800, 600);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      uint32_t c = ground;
      for (const Region& r : kRegions) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) c = regions;
      }
      p.Set(x, y, c);
    }
  }
  DrawRegionLabels(p);
  return p;
}

Picture Knob() {
  Picture p(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) p.Set(x, y, 0xFFE0E000u);
  }
  return p;
}

}  // namespace

void AddSettingsAssets(TestGameData& data) {
  data.pictures.push_back(Entry("SYS_CFG1", Look(0xFF202838u, 0xFF405070u)));
  data.pictures.push_back(Entry("SYS_CFG2", Look(0xFF202838u, 0xFF40A060u)));
  data.pictures.push_back(Entry("SYS_CFG3", Knob()));
  data.pictures.push_back(Entry("SYS_CFG4", Look(0xFF202838u, 0xFFC0A040u)));
  auto& rects = data.description.config.HotRects;
  for (const Region& r : kRegions) rects[static_cast<size_t>(r.slot)] = {r.left, r.top, r.right, r.bottom, 1};
  // Arrows 20 × 16 beside each slider.
  data.description.config.ConfigScreenLayout = {-24, 0, 260, 0, 20, 16};
}

}  // namespace testgame
