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
// The sliders stand in the middle of the 1280 × 720 screen, the buttons at its bottom right.
// Sliders are 256 pixels wide (knob 16): a click at left + 8 + v × 240 / 255 sets about v.
constexpr Region kRegions[] = {
    {23, 560, 120, 816, 136, "全体の音量", true},   {24, 560, 170, 816, 186, "音楽", true},
    {25, 560, 220, 816, 236, "音声", true},         {26, 560, 270, 816, 286, "効果音", true},
    {27, 560, 320, 816, 336, "環境音", true},       {71, 560, 370, 816, 386, "オートの速さ", true},
    {81, 560, 420, 816, 436, "文字の速さ", true},
    {0, 560, 500, 670, 528, "ウィンドウ", false},   {1, 684, 500, 794, 528, "全画面", false},
    {2, 808, 500, 918, 528, "最大化", false},
    {64, 1100, 620, 1200, 660, "ＯＫ", false},      {65, 980, 620, 1080, 660, "キャンセル", false},
    {66, 860, 620, 960, 660, "初期設定", false},
};

void DrawRegionLabels(Picture& p) {
  DrawLabels(p, {{60, 30, 300, 40, "設定", 32, Align::kLeft}, {380, 500, 160, 28, "画面", 16, Align::kRight}});
  for (const Region& r : kRegions) {
    if (r.slider) {
      DrawLabel(p, {380, r.top - 4, 160, 24, r.label, 16, Align::kRight});
    } else {
      DrawLabel(p, {r.left, r.top, r.right - r.left, r.bottom - r.top, r.label, 16});
    }
  }
}

Picture Look(uint32_t ground, uint32_t regions) {
  Picture p(1280, 720);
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
