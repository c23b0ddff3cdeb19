// The choices chapter's assets: the choice button frames (normal and hovered) and the click
// map of three doors, its picture with the doors lit for the hover highlight.
#include <cmath>
#include <cstdint>

#include "testgame/testgame_data.h"

namespace testgame {

namespace {

constexpr int kMapWidth = 800;
constexpr int kMapHeight = 600;

void Put(uint8_t* p, int r, int g, int b, int a) {
  p[0] = static_cast<uint8_t>(b);
  p[1] = static_cast<uint8_t>(g);
  p[2] = static_cast<uint8_t>(r);
  p[3] = static_cast<uint8_t>(a);
}

// A translucent bar with a two-pixel opaque rim in the rim colour. Button texts are drawn at 40
// pixels a character and only when they fit: the bar holds 17 characters.
Picture ChoiceFrame(int r, int g, int b, int rim) {
  Picture p(680, 48);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const bool edge = x < 2 || y < 2 || x >= p.width - 2 || y >= p.height - 2;
      if (edge) {
        Put(p.At(x, y), rim, rim, rim, 255);
      } else {
        Put(p.At(x, y), r, g, b, 180);
      }
    }
  return p;
}

// A stone wall with three doors; `lit` draws the doors glowing from within.
Picture Doors(bool lit) {
  Picture p(kMapWidth, kMapHeight);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int door = (x - 100) / 220;
      const int dx = (x - 100) % 220;
      const bool in_door = x >= 100 && door < 3 && dx < 160 && y >= 150 && y < 450;
      const int stone = ((x / 40 + y / 20) % 2) * 12;
      if (!in_door) {
        Put(p.At(x, y), 90 + stone, 85 + stone, 80 + stone, 255);
      } else if (lit) {
        const int glow = 255 - static_cast<int>(std::abs(dx - 80) * 1.2);
        Put(p.At(x, y), glow, 200 + 20 * door, 80 + 60 * door, 255);
      } else {
        Put(p.At(x, y), 70 + 30 * door, 40 + 10 * door, 20, 255);
      }
    }
  return p;
}

}  // namespace

void AddChoicesAssets(TestGameData& data) {
  // Buttons 8 apart: the seven of the longest menu question stand above the message window.
  data.description.config.Cfg[191] = 8;
  data.pictures.push_back(Entry("SYS_SEL", ChoiceFrame(30, 40, 90, 200)));
  data.pictures.push_back(Entry("SYS_SEL2", ChoiceFrame(90, 60, 30, 255)));
  data.pictures.push_back(Entry("MAP_DOORS", Doors(false)));
  data.pictures.push_back(Entry("MAP_DOORS_H", Doors(true)));
}

}  // namespace testgame
