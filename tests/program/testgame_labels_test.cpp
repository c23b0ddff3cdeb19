// The test game's buttons and screens carry their labels in their pictures: white text drawn
// where each button or title stands, so that a player can tell one button from another.
#include "program/testgame_fixture.h"

namespace testgame {
namespace {

struct Box {
  const char* picture;
  int left, top, width, height;
  const char* what;
};

// Pixels of white text inside the box of the picture.
int WhitePixels(const Bgra& p, const Box& b) {
  int n = 0;
  for (int y = b.top; y < b.top + b.height && y < p.height; ++y)
    for (int x = b.left; x < b.left + b.width && x < p.width; ++x) {
      const uint32_t c = p.At(x, y);
      n += (c & 0xFF) >= 0xE0 && ((c >> 8) & 0xFF) >= 0xE0 && ((c >> 16) & 0xFF) >= 0xE0;
    }
  return n;
}

TEST_F(TestGame, ButtonsAndScreensCarryTheirLabels) {
  const Box boxes[] = {
      {"SYS_PANEL_Y1", 4, 4, 88, 24, "yes"},          {"SYS_PANEL_N2", 4, 4, 88, 24, "no, hovered"},
      {"SYS_PANEL_O1", 4, 4, 88, 24, "OK"},           {"SYS_QB01A", 2, 2, 52, 16, "skip"},
      {"SYS_QB04C", 2, 2, 52, 16, "auto, pressed"},   {"SYS_CFG1", 600, 520, 100, 40, "settings: OK"},
      {"SYS_CFG1", 480, 520, 100, 40, "settings: cancel"}, {"SYS_CFG2", 360, 520, 100, 40, "settings: defaults"},
      {"SYS_CFG4", 140, 96, 128, 24, "settings: music"}, {"SYS_SV1", 700, 540, 80, 40, "save: close"},
      {"SYS_SV_ON", 600, 10, 90, 30, "save: save mode"}, {"SYS_LD1", 700, 10, 90, 30, "load: load mode"},
      {"GAL_PAGE", 700, 540, 100, 60, "gallery: exit"}, {"GAL_SEL", 700, 0, 100, 40, "gallery: pictures page"},
      {"SYS_CS_A1", 0, 0, 424, 232, "map: area A"},   {"SYS_CS_BASE", 212, 30, 576, 40, "map: title"},
      {"SYS_MP_BASE", 20, 560, 760, 30, "dictionary: how to close"},
  };
  for (const Box& b : boxes) {
    const Bgra p = Load(b.picture);
    ASSERT_FALSE(p.px.empty()) << b.picture;
    EXPECT_GE(WhitePixels(p, b), 20) << b.what;
  }
}

}  // namespace
}  // namespace testgame
