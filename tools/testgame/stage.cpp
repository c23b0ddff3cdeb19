// The stage chapter's pictures: the bodies of two standing characters with eyes and mouths to
// lay over them, and the faces shown beside the message text with a part of their own.
#include <cmath>

#include "testgame/testgame_data.h"

namespace testgame {
namespace {

// A figure of w x h in colours that change with the position: an opaque rounded body with a
// soft rim, clear around it, so that both a wrong place and a wrong blend show.
Picture Figure(int w, int h, int r, int g, int b) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double dx = (x - w / 2.0) / (w / 2.0);
      const double dy = (y - h / 2.0) / (h / 2.0);
      const double d = std::sqrt(dx * dx + std::pow(std::fabs(dy), 4));
      const int a = d < 0.85 ? 255 : d < 1.0 ? static_cast<int>(255 * (1.0 - d) / 0.15) : 0;
      uint8_t* px = p.At(x, y);
      px[0] = static_cast<uint8_t>(b + x % 32);
      px[1] = static_cast<uint8_t>(g + y % 48);
      px[2] = static_cast<uint8_t>(r + (x + y) % 24);
      px[3] = static_cast<uint8_t>(a);
    }
  }
  return p;
}

// An opaque picture: a face is drawn whole over the window.
Picture Panel(int w, int h, int r, int g, int b) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = static_cast<uint8_t>(b + (x * 3) % 40);
      px[1] = static_cast<uint8_t>(g + y % 40);
      px[2] = static_cast<uint8_t>(r);
      px[3] = 255;
    }
  }
  return p;
}

}  // namespace

void AddStageAssets(TestGameData& data) {
  data.pictures.push_back(Entry("ST_GIRL_BODY", Figure(180, 400, 200, 120, 90)));
  data.pictures.push_back(Entry("ST_GIRL_EYE1", Figure(80, 24, 30, 60, 160)));
  data.pictures.push_back(Entry("ST_GIRL_EYE2", Figure(80, 16, 20, 150, 60)));
  data.pictures.push_back(Entry("ST_GIRL_MOUTH1", Figure(40, 16, 220, 40, 60)));
  data.pictures.push_back(Entry("ST_GIRL_MOUTH2", Figure(30, 24, 180, 20, 120)));
  data.pictures.push_back(Entry("ST_BOY", Figure(160, 380, 60, 90, 180)));
  data.pictures.push_back(Entry("ST_BOY_EYE", Figure(70, 20, 10, 10, 10)));
  data.pictures.push_back(Entry("FC_GIRL1", Panel(120, 140, 210, 150, 110)));
  data.pictures.push_back(Entry("FC_GIRL2", Panel(110, 120, 90, 200, 140)));
  data.pictures.push_back(Entry("FC_PART", Figure(50, 30, 240, 60, 60)));
}

}  // namespace testgame
