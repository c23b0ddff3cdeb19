// The map select and dictionary chapter's assets: the map select's base, area panels and visit
// marks, and the dictionary's base, buttons, thumb and the pictures of terms 2 and 5. Both
// screens stand at fixed places made for the 1280 × 720 screen: the pictures are made to fit
// them (the area panels to their areas, the dictionary's term pictures between its back button
// and its text window, a frame behind the text window, labels under its buttons).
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

// A button of one colour with a lighter frame, room for its label across the whole button.
Picture Button(int w, int h, uint8_t r, uint8_t g, uint8_t b, const char* label) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      uint8_t* px = p.At(x, y);
      px[0] = edge ? static_cast<uint8_t>(b / 2 + 128) : b;
      px[1] = edge ? static_cast<uint8_t>(g / 2 + 128) : g;
      px[2] = edge ? static_cast<uint8_t>(r / 2 + 128) : r;
      px[3] = 255;
    }
  DrawLabel(p, {0, 0, w, h, label, 18});
  return p;
}

// A screen's ground: one colour, darker towards the bottom.
Picture Ground(uint8_t r, uint8_t g, uint8_t b) {
  Picture p(1280, 720);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint8_t* px = p.At(x, y);
      const int shade = 255 - y / 7;
      px[0] = static_cast<uint8_t>(b * shade / 255);
      px[1] = static_cast<uint8_t>(g * shade / 255);
      px[2] = static_cast<uint8_t>(r * shade / 255);
      px[3] = 255;
    }
  return p;
}

// A darker box with a light frame drawn over a picture: the frame of the dictionary's text.
Picture Framed(Picture p, int left, int top, int w, int h) {
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) {
      const bool edge = x < left + 2 || y < top + 2 || x >= left + w - 2 || y >= top + h - 2;
      uint8_t* px = p.At(x, y);
      for (int c = 0; c < 3; ++c) px[c] = edge ? 200 : static_cast<uint8_t>(px[c] / 2);
    }
  return p;
}

Picture Labelled(Picture p, const std::vector<Label>& labels) {
  DrawLabels(p, labels);
  return p;
}

// An area panel of w × h with the area's name in its middle, and a note under the name, both
// inside the lighter square.
Picture Area(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const char* name, const char* note = nullptr) {
  if (note == nullptr) return Labelled(Panel(w, h, r, g, b, a), {{0, 0, w, h, name, 32}});
  return Labelled(Panel(w, h, r, g, b, a), {{w / 4, h / 4, w / 2, h / 4, name, 32}, {w / 4, h / 2, w / 2, h / 4, note, 18}});
}

}  // namespace

void AddMapDictAssets(TestGameData& data) {
  // Areas A (212, 100), B (644, 100) and C (428, 388), each 424 × 232; the visit marks below
  // them, 32 apart.
  constexpr int kAW = 424, kAH = 232;
  // The dictionary: back at (101, 328), next at (1141, 328), the term's picture at (176, 40), its
  // text 380 × 570 at (680, 77), the bar at x 1086 with its arrows below, exit at (1167, 643).
  const writers::ArchiveEntry pictures[] = {
      Entry("SYS_CS_BASE", Labelled(Ground(20, 40, 30),
                                    {{212, 30, 856, 48, "行き先を選んでください", 28, Align::kLeft},
                                     {212, 670, 856, 30, "川へは、丘と町へ五回ずつ行くと行けます", 18,
                                      Align::kLeft}})),
      Entry("SYS_CS_A1", Area(kAW, kAH, 90, 60, 40, 255, "丘")),
      Entry("SYS_CS_B1", Area(kAW, kAH, 40, 60, 90, 255, "町")),
      Entry("SYS_CS_C1", Area(kAW, kAH, 60, 90, 40, 255, "川")),
      Entry("SYS_CS_C3", Area(kAW, kAH, 50, 50, 50, 200, "川", "（まだ行けません）")),
      Entry("SYS_CS_A2", Area(kAW, kAH, 200, 120, 80, 180, "丘")),
      Entry("SYS_CS_B2", Area(kAW, kAH, 80, 120, 200, 180, "町")),
      Entry("SYS_CS_C2", Area(kAW, kAH, 120, 200, 80, 180, "川")),
      Entry("SYS_CS_D1", Panel(28, 28, 240, 200, 40, 255)),
      Entry("SYS_CS_D2", Panel(28, 28, 255, 255, 120, 255)),
      Entry("SYS_CS_E1", Panel(20, 20, 200, 200, 200, 255)),
      Entry("SYS_CS_E2", Panel(20, 20, 255, 255, 255, 255)),
      Entry("SYS_MP_BASE", Labelled(Framed(Ground(30, 25, 45), 668, 67, 404, 590),
                                    {{20, 10, 400, 30, "辞書", 24, Align::kLeft},
                                     {60, 396, 120, 24, "前の言葉", 16},
                                     {1100, 396, 120, 24, "次の言葉", 16},
                                     {20, 670, 760, 30, "右クリックか「閉じる」で閉じます", 18, Align::kLeft}})),
      Entry("SYS_MP_BAR", Panel(12, 510, 70, 70, 90, 255)),
      Entry("SYS_MP_CUR", Panel(26, 16, 220, 220, 240, 255)),
      Entry("SYS_MP_BACK1", Labelled(Panel(39, 64, 90, 140, 90, 220), {{0, 0, 39, 64, "←", 20}})),
      Entry("SYS_MP_BACK2", Labelled(Panel(39, 64, 140, 230, 140, 160), {{0, 0, 39, 64, "←", 20}})),
      Entry("SYS_MP_NEXT1", Labelled(Panel(39, 64, 90, 140, 90, 220), {{0, 0, 39, 64, "→", 20}})),
      Entry("SYS_MP_NEXT2", Labelled(Panel(39, 64, 140, 230, 140, 160), {{0, 0, 39, 64, "→", 20}})),
      Entry("SYS_MP_EXIT1", Button(77, 60, 150, 80, 80, "閉じる")),
      Entry("SYS_MP_EXIT2", Button(77, 60, 240, 120, 120, "閉じる")),
      Entry("SYS_MP_UP1", Labelled(Panel(26, 26, 80, 80, 150, 255), {{0, 0, 26, 26, "↑", 16}})),
      Entry("SYS_MP_UP2", Labelled(Panel(26, 26, 120, 120, 240, 255), {{0, 0, 26, 26, "↑", 16}})),
      Entry("SYS_MP_DOWN1", Labelled(Panel(26, 26, 80, 80, 150, 255), {{0, 0, 26, 26, "↓", 16}})),
      Entry("SYS_MP_DOWN2", Labelled(Panel(26, 26, 120, 120, 240, 255), {{0, 0, 26, 26, "↓", 16}})),
      Entry("TIRDIC002", Labelled(Panel(440, 560, 180, 90, 40, 230), {{0, 0, 440, 560, "丘", 96}})),
      Entry("TIRDIC005", Labelled(Panel(440, 560, 40, 90, 180, 230), {{0, 0, 440, 560, "川", 96}})),
  };
  for (const writers::ArchiveEntry& e : pictures) data.pictures.push_back(e);
}

}  // namespace testgame
