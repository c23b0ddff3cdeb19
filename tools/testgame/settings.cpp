// The settings chapter's assets: the settings screen's background, selected and hover looks (a
// strip for each region so that a misplaced cut shows) and its slider knob, with the regions of
// the screen-mode, speed-option, volume, text-speed, OK, cancel and defaults buttons.
#include "testgame/testgame_data.h"

namespace testgame {

namespace {

struct Region {
  int slot;
  int left, top, right, bottom;
};
// Sliders are 256 pixels wide (knob 16): a click at left + 8 + v × 240 / 255 sets about v.
constexpr Region kRegions[] = {
    {0, 80, 60, 140, 84},     {1, 80, 90, 140, 114},    {2, 80, 120, 140, 144},
    {3, 80, 200, 140, 224},   {4, 150, 200, 210, 224},
    {23, 300, 60, 556, 76},   {24, 300, 100, 556, 116}, {25, 300, 140, 556, 156},
    {26, 300, 180, 556, 196}, {27, 300, 220, 556, 236}, {81, 300, 300, 556, 316},
    {64, 600, 520, 700, 560}, {65, 480, 520, 580, 560}, {66, 360, 520, 460, 560},
};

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
