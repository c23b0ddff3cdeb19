// The map select and dictionary chapter's assets: the map select's base, area panels and visit
// marks, and the dictionary's base, buttons, thumb and the pictures of terms 2 and 5. Both
// screens stand at fixed places made for a wider screen: the area panels are cut at the edge of
// the 800 × 600 screen (each covers just the visible part of its area, so none runs off it),
// and the dictionary's base says how to page and close it with what the screen shows.
#include <vector>

#include "testgame_data.h"

namespace testgame {

namespace {

// A picture of one colour with a lighter inner square, so that misplaced draws show.
Picture Panel(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inner = x >= w / 4 && x < w - w / 4 && y >= h / 4 && y < h - h / 4;
      uint8_t* px = p.At(x, y);
      px[0] = inner ? static_cast<uint8_t>(b / 2 + 128) : b;
      px[1] = inner ? static_cast<uint8_t>(g / 2 + 128) : g;
      px[2] = inner ? static_cast<uint8_t>(r / 2 + 128) : r;
      px[3] = a;
    }
  return p;
}

// A screen's ground: one colour, darker towards the bottom.
Picture Ground(uint8_t r, uint8_t g, uint8_t b) {
  Picture p(800, 600);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint8_t* px = p.At(x, y);
      const int shade = 255 - y / 6;
      px[0] = static_cast<uint8_t>(b * shade / 255);
      px[1] = static_cast<uint8_t>(g * shade / 255);
      px[2] = static_cast<uint8_t>(r * shade / 255);
      px[3] = 255;
    }
  return p;
}

Picture Labelled(Picture p, const std::vector<Label>& labels) {
  DrawLabels(p, labels);
  return p;
}

// An area panel of w × h with the area's name in its middle.
Picture Area(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const char* name) {
  return Labelled(Panel(w, h, r, g, b, a), {{0, 0, w, h, name, 32}});
}

}  // namespace

void AddMapDictAssets(TestGameData& data) {
  // Areas A (212, 100), B (644, 100) and C (428, 388) of 424 × 232, cut at the screen's edge.
  constexpr int kAW = 424, kBW = 800 - 644, kCW = 800 - 428, kABH = 232, kCH = 600 - 388;
  const writers::ArchiveEntry pictures[] = {
      Entry("SYS_CS_BASE", Labelled(Ground(20, 40, 30),
                                    {{212, 30, 576, 40, "行き先を選んでください", 24, Align::kLeft}})),
      Entry("SYS_CS_A1", Area(kAW, kABH, 90, 60, 40, 255, "丘")),
      Entry("SYS_CS_B1", Area(kBW, kABH, 40, 60, 90, 255, "町")),
      Entry("SYS_CS_C1", Area(kCW, kCH, 60, 90, 40, 255, "川")),
      Entry("SYS_CS_C3", Area(kCW, kCH, 50, 50, 50, 200, "川（まだ行けません）")),
      Entry("SYS_CS_A2", Area(kAW, kABH, 200, 120, 80, 180, "丘")),
      Entry("SYS_CS_B2", Area(kBW, kABH, 80, 120, 200, 180, "町")),
      Entry("SYS_CS_C2", Area(kCW, kCH, 120, 200, 80, 180, "川")),
      Entry("SYS_CS_D1", Panel(28, 28, 240, 200, 40, 255)),
      Entry("SYS_CS_D2", Panel(28, 28, 255, 255, 120, 255)),
      Entry("SYS_CS_E1", Panel(20, 20, 200, 200, 200, 255)),
      Entry("SYS_CS_E2", Panel(20, 20, 255, 255, 255, 255)),
      Entry("SYS_MP_BASE", Labelled(Ground(30, 25, 45),
                                    {{20, 10, 400, 30, "辞書", 24, Align::kLeft},
                                     {60, 396, 120, 24, "前の言葉", 16},
                                     {20, 560, 760, 30, "右クリックで閉じます", 18, Align::kLeft}})),
      Entry("SYS_MP_BAR", Panel(12, 510, 70, 70, 90, 255)),
      Entry("SYS_MP_CUR", Panel(26, 16, 220, 220, 240, 255)),
      Entry("SYS_MP_BACK1", Panel(39, 64, 90, 140, 90, 220)),
      Entry("SYS_MP_BACK2", Panel(39, 64, 140, 230, 140, 160)),
      Entry("SYS_MP_NEXT1", Panel(39, 64, 90, 140, 90, 220)),
      Entry("SYS_MP_NEXT2", Panel(39, 64, 140, 230, 140, 160)),
      Entry("SYS_MP_EXIT1", Panel(77, 60, 150, 80, 80, 255)),
      Entry("SYS_MP_EXIT2", Panel(77, 60, 240, 120, 120, 255)),
      Entry("SYS_MP_UP1", Panel(26, 26, 80, 80, 150, 255)),
      Entry("SYS_MP_UP2", Panel(26, 26, 120, 120, 240, 255)),
      Entry("SYS_MP_DOWN1", Panel(26, 26, 80, 80, 150, 255)),
      Entry("SYS_MP_DOWN2", Panel(26, 26, 120, 120, 240, 255)),
      Entry("TIRDIC002", Labelled(Panel(300, 400, 180, 90, 40, 230), {{0, 0, 300, 400, "丘", 64}})),
      Entry("TIRDIC005", Labelled(Panel(300, 400, 40, 90, 180, 230), {{0, 0, 300, 400, "川", 64}})),
  };
  for (const writers::ArchiveEntry& e : pictures) data.pictures.push_back(e);
}

}  // namespace testgame
