// The objects chapter's pictures: a star with a soft rim and a framed box to set, move and
// fade as script objects, and a picture twice the screen's height to scroll.
#include <cmath>

#include "testgame/testgame_data.h"

namespace testgame {

namespace {

void PutPixel(uint8_t* p, int r, int g, int b, int a) {
  p[0] = static_cast<uint8_t>(b);
  p[1] = static_cast<uint8_t>(g);
  p[2] = static_cast<uint8_t>(r);
  p[3] = static_cast<uint8_t>(a);
}

// A yellow disc, opaque inside and fading out over its last eight pixels.
Picture Star() {
  Picture p(64, 64);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double d = std::hypot(x - 31.5, y - 31.5);
      const int a = d < 24 ? 255 : d < 32 ? static_cast<int>(255 * (32 - d) / 8) : 0;
      PutPixel(p.At(x, y), 250, 210, 40 + x, a);
    }
  }
  return p;
}

// An opaque box with a dark frame and a diagonal pattern inside.
Picture Box() {
  Picture p(120, 80);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const bool frame = x < 3 || y < 3 || x >= 117 || y >= 77;
      const bool stripe = (x + y) % 16 < 8;
      PutPixel(p.At(x, y), frame ? 30 : 60 + x, frame ? 30 : stripe ? 140 : 90, frame ? 60 : 200 - y, 255);
    }
  }
  return p;
}

// 1280 × 1440: bands of colour that change with the row, so that every scroll position differs.
Picture Tall() {
  Picture p(1280, 1440);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      PutPixel(p.At(x, y), y / 6, x * 5 / 32 + y / 40, 255 - (y % 256), 255);
    }
  }
  return p;
}

}  // namespace

void AddObjectsAssets(TestGameData& data) {
  data.pictures.push_back(Entry("OB_STAR", Star()));
  data.pictures.push_back(Entry("OB_BOX", Box()));
  data.pictures.push_back(Entry("BG_TALL", Tall()));
}

}  // namespace testgame
