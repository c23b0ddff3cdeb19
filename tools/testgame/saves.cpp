// The saves chapter's assets: a standing girl for its character slot.
#include "testgame/testgame_data.h"

namespace testgame {

namespace {

// 120 × 280: a figure of two rounded blocks on a transparent ground, its edge half opaque.
Picture Girl() {
  Picture p(120, 280);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const int dx = x - 60;
      const bool head = y < 80 && dx * dx + (y - 40) * (y - 40) < 36 * 36;
      const bool body = y >= 80 && dx > -50 + (280 - y) / 10 && dx < 50 - (280 - y) / 10;
      const bool edge = body && (dx < -44 + (280 - y) / 10 || dx > 44 - (280 - y) / 10);
      uint8_t* px = p.At(x, y);
      px[0] = static_cast<uint8_t>(head ? 150 : 60 + y / 3);
      px[1] = static_cast<uint8_t>(head ? 190 : 90);
      px[2] = static_cast<uint8_t>(head ? 240 : 200 - x);
      px[3] = static_cast<uint8_t>(head || body ? (edge ? 128 : 255) : 0);
    }
  }
  return p;
}

}  // namespace

void AddSavesAssets(TestGameData& data) {
  // The slot layout, with its quick-save page, is the save/load chapter's.
  data.pictures.push_back(Entry("SV_GIRL", Girl()));
}

}  // namespace testgame
