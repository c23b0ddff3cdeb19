// The credits chapter's assets: two full-screen pictures the roll cross-fades between, each a
// gradient so that a wrong blend or a shifted picture shows in every pixel.
#include "testgame/testgame_data.h"

namespace testgame {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Colour channels running across (x), down (y) and along the diagonal, from the given offsets.
Picture Gradient(int red_from, int blue_from) {
  Picture p(kWidth, kHeight);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = static_cast<uint8_t>((blue_from + y * 255 / kHeight) & 0xFF);
      px[1] = static_cast<uint8_t>((x + y) * 255 / (kWidth + kHeight));
      px[2] = static_cast<uint8_t>((red_from + x * 255 / kWidth) & 0xFF);
      px[3] = 255;
    }
  }
  return p;
}

}  // namespace

void AddExtrasAssets(TestGameData& data) {
  data.pictures.push_back(Entry("CR_DAWN", Gradient(0, 40)));
  data.pictures.push_back(Entry("CR_DUSK", Gradient(128, 200)));
}

}  // namespace testgame
