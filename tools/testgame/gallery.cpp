// The gallery chapter's assets: the page pictures in their normal and selected looks, the
// plate over locked entries, the digit strip of the percentage and four gallery pictures.
#include "testgame_data.h"

namespace testgame {

namespace {

Picture Filled(int w, int h, uint32_t argb) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = argb & 0xFF;
      px[1] = (argb >> 8) & 0xFF;
      px[2] = (argb >> 16) & 0xFF;
      px[3] = static_cast<uint8_t>(argb >> 24);
    }
  return p;
}

// A page: a vertical ramp, so that a picture drawn in the wrong place shows.
Picture Page(uint8_t r, uint8_t b) {
  Picture p = Filled(800, 600, 0xFF000000);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = b;
      px[1] = static_cast<uint8_t>(y * 255 / 599);
      px[2] = r;
    }
  return p;
}

// Digits 0-9 of 16 × 24 stacked, each a grey of 20 + 20 × digit.
Picture Digits() {
  Picture p(16, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = px[1] = px[2] = static_cast<uint8_t>(20 + 20 * (y / 24));
      px[3] = 255;
    }
  return p;
}

}  // namespace

void AddGalleryAssets(TestGameData& data) {
  const writers::ArchiveEntry pictures[] = {
      Entry("GAL_PAGE", Page(40, 90)),
      Entry("GAL_PAGE2", Page(90, 40)),
      Entry("GAL_SEL", Filled(800, 600, 0xFFE0C040)),
      Entry("GAL_PLATE", Filled(100, 75, 0xC0303030)),
      Entry("GAL_DIGITS", Digits()),
      Entry("GAL_CG01", Filled(800, 600, 0xFFC03030)),
      Entry("GAL_CG02", Filled(800, 600, 0xFF30C030)),
      Entry("GAL_CG03", Filled(800, 600, 0xFF3030C0)),
      Entry("GAL_CG04", Filled(800, 600, 0xFFC0C030)),
  };
  for (const writers::ArchiveEntry& e : pictures) data.pictures.push_back(e);
}

}  // namespace testgame
