// The dialogs chapter's pictures: the confirmation panel and its yes, no and OK buttons
// (normal and hovered) with their labels, each with a frame so that a misplaced draw shows.
#include "testgame/testgame_data.h"

namespace testgame {

// A box of one colour with a one-pixel frame of another.
Picture Solid(int w, int h, uint32_t argb) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.Set(x, y, argb);
  return p;
}

Picture FramedBox(int w, int h, uint32_t fill, uint32_t frame) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? frame : fill;
      p.Set(x, y, c);
    }
  }
  return p;
}

void AddDialogsAssets(TestGameData& data) {
  constexpr int kButtonW = 96, kButtonH = 32;
  data.pictures.push_back(Entry("SYS_PANEL", FramedBox(400, 160, 0xF0203048u, 0xFFC0C8E0u)));
  const struct {
    const char* name;
    uint32_t fill;
    const char* label;
  } buttons[] = {
      {"SYS_PANEL_Y1", 0xFF306030u, "はい"},   {"SYS_PANEL_Y2", 0xFF50C050u, "はい"},
      {"SYS_PANEL_N1", 0xFF603030u, "いいえ"}, {"SYS_PANEL_N2", 0xFFC05050u, "いいえ"},
      {"SYS_PANEL_O1", 0xFF303060u, "ＯＫ"},   {"SYS_PANEL_O2", 0xFF5050C0u, "ＯＫ"},
  };
  for (const auto& b : buttons) {
    Picture button = FramedBox(kButtonW, kButtonH, b.fill, 0xFFFFFFFFu);
    DrawLabel(button, {0, 0, kButtonW, kButtonH, b.label, 18});
    data.pictures.push_back(Entry(b.name, button));
  }
}

}  // namespace testgame
