// The transitions chapter's assets: a rule picture whose grey levels sweep in a swirl about the
// screen's centre, for the rule-picture fade and the wipes through a MASK picture.
#include <cmath>

#include "testgame/testgame_data.h"

namespace testgame {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Grey by angle about the centre, turned further the farther out: every level appears, and
// neighbouring pixels differ by a few levels at most (a soft-edged wipe looks like one).
Picture SwirlRule() {
  Picture p(kWidth, kHeight);
  const double pi = std::acos(-1.0);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double dx = x - kWidth / 2.0, dy = y - kHeight / 2.0;
      const double turn = std::atan2(dy, dx) / (2 * pi) + 0.5 + std::hypot(dx, dy) / 1000.0;
      const auto level = static_cast<uint8_t>(static_cast<int>(turn * 255) % 256);
      uint8_t* px = p.At(x, y);
      px[0] = px[1] = px[2] = level;
      px[3] = 255;
    }
  }
  return p;
}

}  // namespace

void AddTransitionAssets(TestGameData& data) { data.pictures.push_back(Entry("TR_RULE", SwirlRule())); }

}  // namespace testgame
