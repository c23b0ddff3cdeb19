// The test game's buttons and screens carry their labels in their pictures: white text drawn
// where each button or title stands, so that a player can tell one button from another.
#include "program/testgame_fixture.h"

namespace testgame {
namespace {

// A rectangle inside one named picture, in that picture's own pixels, with a description that is
// printed when the check for that box fails.
struct Box {
  const char* picture;
  int left, top, width, height;
  const char* what;
};

// Pixels of white text inside the box of the picture.
int WhitePixels(const Bgra& p, const Box& b) {
  int n = 0;
  // Both loops stop at the picture's edge, so a box that runs past the picture counts only the
  // part that lies inside it.
  for (int y = b.top; y < b.top + b.height && y < p.height; ++y)
    for (int x = b.left; x < b.left + b.width && x < p.width; ++x) {
      const uint32_t c = p.At(x, y);
      // A pixel counts as white when each of its three low bytes is at least 0xE0, and the top
      // byte is ignored: 0xFFE0E0E0 counts, but 0xFFE0E0DF does not.
      n += (c & 0xFF) >= 0xE0 && ((c >> 8) & 0xFF) >= 0xE0 && ((c >> 16) & 0xFF) >= 0xE0;
    }
  return n;
}

TEST_F(TestGame, ButtonsAndScreensCarryTheirLabels) {
  const Box boxes[] = {
      {"SYS_PANEL_Y1", 4, 4, 88, 24, "yes"},          {"SYS_PANEL_N2", 4, 4, 88, 24, "no, hovered"},
      {"SYS_PANEL_O1", 4, 4, 88, 24, "OK"},           {"SYS_QB01A", 2, 2, 52, 16, "skip"},
      {"SYS_QB04B", 2, 2, 52, 16, "auto, hovered"},   {"SYS_CFG1", 1100, 620, 100, 40, "settings: OK"},
      {"SYS_CFG1", 980, 620, 100, 40, "settings: cancel"}, {"SYS_CFG2", 860, 620, 100, 40, "settings: defaults"},
      {"SYS_CFG4", 380, 166, 160, 24, "settings: music"}, {"SYS_SV1", 1140, 650, 100, 50, "save: close"},
      {"SYS_SV_ON", 1000, 20, 110, 36, "save: save mode"}, {"SYS_LD1", 1130, 20, 110, 36, "load: load mode"},
      {"GAL_PAGE", 1130, 640, 150, 80, "gallery: exit"}, {"GAL_SEL", 1130, 0, 150, 40, "gallery: pictures page"},
      {"SYS_CS_A1", 0, 0, 424, 232, "map: area A"},   {"SYS_CS_BASE", 212, 30, 856, 48, "map: title"},
      {"SYS_MP_BASE", 20, 670, 760, 30, "dictionary: how to close"},
      {"SYS_CFG1", 560, 550, 158, 28, "settings: font chooser"},
      {"SYS_CFG1", 656, 437, 160, 18, "settings: the fast end of the text speed"},
      {"SYS_CFG1", 560, 137, 120, 18, "settings: the low end of the volume"},
      {"SYS_SV1", 780, 650, 100, 50, "save: copy"},   {"SYS_LD1", 900, 650, 100, 50, "load: move"},
      {"SYS_SV1", 40, 100, 54, 100, "save: the number of panel 1"},
      {"SYS_SV1", 100, 60, 1100, 34, "save: how the buttons work"},
      {"SYS_SV3", 14, 14, 128, 72, "save: an empty slot"}, {"SYS_LD3", 14, 14, 128, 72, "load: an empty slot"},
      {"GAL_PLATE", 0, 58, 160, 24, "gallery: a locked entry"},
      {"GAL_PAGE", 830, 20, 196, 24, "gallery: the seen percentage"},
      {"GAL_PAGE_ON", 80, 120, 160, 90, "gallery: a hovered entry keeps its label"},
      {"GAL_RECALL_ON", 80, 120, 160, 90, "gallery: a hovered scene keeps its label"},
      {"GAL_PAGE", 1130, 120, 150, 40, "gallery: the character viewer's page"},
      {"charview_hide", 0, 0, 150, 80, "character viewer: hide"},
      {"charview_back", 0, 0, 150, 80, "character viewer: exit"},
      {"charview_left", 0, 0, 30, 30, "character viewer: left arrow"},
  };
  // Each box is checked on its own, so a picture listed more than once is loaded once per box.
  for (const Box& b : boxes) {
    const Bgra p = Load(b.picture);
    // An empty pixel list means the picture failed to load, and the box check would then count
    // nothing.
    ASSERT_FALSE(p.px.empty()) << b.picture;
    // Twenty white pixels is the least that counts as a label, so a few light pixels alone do not
    // pass.
    EXPECT_GE(WhitePixels(p, b), 20) << b.what;
  }
}

// A mode that is on (skip, auto) shows the pressed state: it must stand out from the normal one.
TEST_F(TestGame, QuickButtonsShowTheirOnStateApart) {
  for (const char* button : {"SYS_QB01", "SYS_QB04"}) {
    // The normal look is the name with "A" added and the on look the name with "C": SYS_QB01A and
    // SYS_QB01C.
    const Bgra normal = Load((std::string(button) + "A").c_str()), on = Load((std::string(button) + "C").c_str());
    ASSERT_EQ(normal.px.size(), on.px.size()) << button;
    int apart = 0;
    for (size_t i = 0; i < on.px.size(); ++i) {
      int d = 0;
      // The differences of the three low bytes are added up, with the top byte left out; 50 + 50 +
      // 30 = 130 is over 120, so that pixel counts as apart.
      for (int shift = 0; shift < 24; shift += 8)
        d += std::abs(static_cast<int>((on.px[i] >> shift) & 0xFF) - static_cast<int>((normal.px[i] >> shift) & 0xFF));
      apart += d > 120;
    }
    // More than half the pixels must stand apart: for 1000 pixels that means at least 501.
    EXPECT_GT(apart, static_cast<int>(on.px.size()) / 2) << button;
  }
}

}  // namespace
}  // namespace testgame
