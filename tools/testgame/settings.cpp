// The settings chapter's assets: the settings screen's background, selected and hover looks (a
// strip for each region so that a misplaced cut shows, and the same labels in each) and its
// slider knob, with the regions of the volume, auto-speed and text-speed sliders, the
// screen-mode buttons, the font chooser's button and the OK, cancel and defaults buttons. Each
// slider carries a scale with its ends named ("小" to "大", "遅い" to "速い") and its arrows.
#include "testgame/testgame_data.h"

namespace testgame {

namespace {

struct Region {
  int slot;
  int left, top, right, bottom;
  const char* label;  // beside a slider, inside a button
  bool slider;
  const char* low = nullptr;  // a slider's ends
  const char* high = nullptr;
};
// The sliders stand in the middle of the 1280 × 720 screen, the buttons at its bottom right.
// Sliders are 256 pixels wide (knob 16): a click at left + 8 + v × 240 / 255 sets about v.
constexpr Region kRegions[] = {
    {23, 560, 120, 816, 136, "全体の音量", true, "小", "大"},
    {24, 560, 170, 816, 186, "音楽", true, "小", "大"},
    {25, 560, 220, 816, 236, "音声", true, "小", "大"},
    {26, 560, 270, 816, 286, "効果音", true, "小", "大"},
    {27, 560, 320, 816, 336, "環境音", true, "小", "大"},
    {71, 560, 370, 816, 386, "オートの速さ", true, "遅い", "速い"},
    {81, 560, 420, 816, 436, "文字の速さ", true, "遅い", "速い（右端は一度に）"},
    {0, 560, 500, 670, 528, "ウィンドウ", false},   {1, 684, 500, 794, 528, "全画面", false},
    {2, 808, 500, 918, 528, "最大化", false},
    {30, 560, 550, 718, 578, "フォントを選ぶ", false},
    {64, 1100, 620, 1200, 660, "ＯＫ", false},      {65, 980, 620, 1080, 660, "キャンセル", false},
    {66, 860, 620, 960, 660, "初期設定", false},
};

// The arrows (20 × 16, beside the slider's ends) and, under the slider, a tick at every quarter
// of the knob's travel with the names of the two ends.
void DrawSliderScale(Picture& p, const Region& r) {
  for (int q = 0; q <= 4; ++q) {
    const int x = r.left + 8 + q * (r.right - r.left - 16) / 4;
    for (int y = r.bottom + 1; y < r.bottom + 5; ++y) p.Set(x, y, 0xFFB0B8D0u);
  }
  DrawLabels(p, {{r.left - 24, r.top, 20, 16, "－", 12}, {r.right + 4, r.top, 20, 16, "＋", 12},
                 {r.left, r.bottom + 4, 120, 16, r.low, 12, Align::kLeft},
                 {r.right - 160, r.bottom + 4, 160, 16, r.high, 12, Align::kRight}});
}

void DrawRegionLabels(Picture& p) {
  DrawLabels(p, {{60, 30, 300, 40, "設定", 32, Align::kLeft}, {380, 500, 160, 28, "画面", 16, Align::kRight},
                 {380, 550, 160, 28, "文字", 16, Align::kRight}});
  for (const Region& r : kRegions) {
    if (r.slider) {
      DrawLabel(p, {370, r.top - 4, 160, 24, r.label, 16, Align::kRight});  // left of the arrow
      DrawSliderScale(p, r);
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
