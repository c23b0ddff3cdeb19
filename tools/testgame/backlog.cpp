// The backlog chapter's assets: the list's layout in the game description, its base picture
// (its title, and how to scroll and close the list under the rows) and the eight pictures of its
// scroll bar and voice buttons.
#include "testgame_data.h"

namespace testgame {

namespace {

// A button: a lighter square inside a frame of the given colour.
Picture Button(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  Picture p = Solid(w, h, 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b);
  for (int y = 4; y < h - 4; ++y)
    for (int x = 4; x < w - 4; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = static_cast<uint8_t>(px[0] / 2 + 128);
      px[1] = static_cast<uint8_t>(px[1] / 2 + 128);
      px[2] = static_cast<uint8_t>(px[2] / 2 + 128);
    }
  return p;
}

Picture Marked(Picture p, const char* mark) {
  DrawLabel(p, {0, 0, p.width, p.height, mark, 16});
  return p;
}

Picture Base() {
  Picture p = Solid(1280, 720, 0xFF0A1432u);
  DrawLabels(p, {{160, 12, 600, 40, "バックログ", 24, Align::kLeft},
                 {160, 664, 1000, 40,
                  "右クリックで閉じます。ホイールか↑↓キーで一行ずつ、バーの↑↓を押し続けると続けて動きます", 16,
                  Align::kLeft}});
  return p;
}

}  // namespace

// The list covers the 1280 × 720 screen: 19 rows of 30 pixels from (160, 60), the bar at
// (1180, 60) with its buttons at the ends, the voice buttons left of the rows, one blank row
// before each page.
void AddBacklogAssets(TestGameData& data) {
  auto& cfg = data.description.config.Cfg;
  const int32_t values[][2] = {
      {96, 1180}, {97, 60}, {98, 30}, {99, 540}, {100, 0}, {101, 0}, {102, 576}, {103, 0},
      {104, 960}, {105, 600}, {106, 160}, {107, 60}, {108, 30}, {109, 110}, {110, 1},
  };
  for (const auto& v : values) cfg[static_cast<size_t>(v[0])] = v[1];
  const writers::ArchiveEntry pictures[] = {
      Entry("SYS_BL_BASE", Base()),
      Entry("SYS_BL_BAR", Solid(24, 600, 0xFF3C3C5Au)),
      Entry("SYS_BL_CUR", Button(24, 32, 200, 200, 220)),
      Entry("SYS_BL_UP1", Marked(Button(24, 24, 90, 150, 90), "↑")),
      Entry("SYS_BL_UP2", Marked(Button(24, 24, 120, 230, 120), "↑")),
      Entry("SYS_BL_DOWN1", Marked(Button(24, 24, 150, 90, 90), "↓")),
      Entry("SYS_BL_DOWN2", Marked(Button(24, 24, 230, 120, 120), "↓")),
      Entry("SYS_BL_VR1", Button(32, 24, 160, 110, 200)),
      Entry("SYS_BL_VR2", Button(32, 24, 220, 160, 250)),
  };
  for (const writers::ArchiveEntry& e : pictures) data.pictures.push_back(e);
}

}  // namespace testgame
