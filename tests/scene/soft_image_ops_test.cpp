// Soft-image primitives: the blend rule's exact bytes, clipping at every edge, fills, frames
// and the rule-mask painting.
#include "scene/soft_image_ops.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "platform/kit.h"
#include "scene/scene_state.h"

namespace scene {
namespace {

uint32_t PixelAt(int image, int x, int y) {
  const uint8_t* p = platform::GetSoftImagePixels(image);
  uint32_t v = 0;
  std::memcpy(&v, p + static_cast<size_t>(y) * platform::GetSoftImagePitch(image) + x * 4, 4);
  return v;
}

void SetPixel(int image, int x, int y, uint32_t v) {
  uint8_t* p = platform::GetSoftImagePixels(image);
  std::memcpy(p + static_cast<size_t>(y) * platform::GetSoftImagePitch(image) + x * 4, &v, 4);
}

int FilledImage(int w, int h, uint32_t color) {
  const int image = platform::NewArgbSoftImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(image, x, y, color);
  return image;
}

uint8_t Blend(uint8_t d, uint8_t s, uint8_t a) { return static_cast<uint8_t>(((255 - a) * d + a * s) >> 8); }

TEST(BlendRule, KnownBytesAndKeptDestinationAlpha) {
  struct Case {
    uint32_t src, dst, want;
  };
  const Case cases[] = {
      {0xFFFFFFFF, 0x80000000, 0x80FEFEFE},  // opaque white on black: 254, dest alpha kept
      {0x00000000, 0x12FFFFFF, 0x12FEFEFE},  // transparent over 255: 254
      {0x00FFFFFF, 0xFF646464, 0xFF636363},  // transparent over 100: 99
      {0x80FF0000, 0xFF0000FF, 0xFF7F007E},  // half red over blue
  };
  for (const Case& c : cases) {
    // Seven pixels: four through the wide path and three through the single-pixel one.
    std::vector<uint32_t> src(7, c.src), dst(7, c.dst);
    BlendPixelRow(reinterpret_cast<uint8_t*>(dst.data()), reinterpret_cast<const uint8_t*>(src.data()), 7);
    for (uint32_t v : dst) EXPECT_EQ(v, c.want) << std::hex << c.src << " over " << c.dst;
  }
}

TEST(BlendRule, EveryLaneMatchesTheFormula) {
  std::mt19937 rng(7);
  constexpr int kCount = 1001;
  std::vector<uint8_t> src(kCount * 4), dst(kCount * 4);
  for (auto& b : src) b = static_cast<uint8_t>(rng());
  for (auto& b : dst) b = static_cast<uint8_t>(rng());
  std::vector<uint8_t> want = dst;
  for (int i = 0; i < kCount; ++i)
    for (int c = 0; c < 3; ++c) want[i * 4 + c] = Blend(dst[i * 4 + c], src[i * 4 + c], src[i * 4 + 3]);
  BlendPixelRow(dst.data(), src.data(), kCount);
  EXPECT_EQ(dst, want);
}

TEST(BlendSoftImage, CutsAtAllFourEdges) {
  const int dest = FilledImage(20, 10, 0xFF000000);
  const int src = FilledImage(30, 4, 0xFF000000);
  for (int x = 0; x < 30; ++x) SetPixel(src, x, 0, 0xFF000000 | static_cast<uint32_t>(x * 8));
  // x = -10 skips the first ten columns: destination column 0 gets source column 10.
  EXPECT_EQ(BlendSoftImage(dest, -10, 8, src), 0);
  EXPECT_EQ(PixelAt(dest, 0, 8) & 0xFF, Blend(0, 80, 255));
  EXPECT_EQ(PixelAt(dest, 19, 8) & 0xFF, Blend(0, 29 * 8, 255));
  // Rows 8 and 9 only: the rest of the source hangs below the edge.
  EXPECT_EQ(PixelAt(dest, 0, 7), 0xFF000000u);
  EXPECT_EQ(BlendSoftImage(dest, 20, 0, src), 0);  // wholly to the right: nothing, answers 0
  EXPECT_EQ(BlendSoftImage(dest, 0, 0, -1), 1);
  EXPECT_EQ(BlendSoftImage(-1, 0, 0, src), 1);
  platform::FreeSoftImage(dest);
  platform::FreeSoftImage(src);
}

TEST(AlphaBlitSoftImage, OffsetsFromDataNeverLeaveTheDestination) {
  const int dest = FilledImage(8, 8, 0xFF102030);
  const int src = FilledImage(16, 16, 0xFFFFFFFF);
  const int offsets[][2] = {{-12, -12}, {6, 6}, {INT_MIN, 0}, {0, INT_MIN}, {INT_MAX, INT_MAX}, {-16, 0}};
  for (const auto& o : offsets) AlphaBlitSoftImage(dest, o[0], o[1], src);
  // Only (-12, -12) and (6, 6) touched pixels: (0..3, 0..3) and (6..7, 6..7).
  EXPECT_EQ(PixelAt(dest, 3, 3), 0xFFFEFEFEu);
  EXPECT_EQ(PixelAt(dest, 4, 4), 0xFF102030u);  // between the two: untouched
  EXPECT_EQ(PixelAt(dest, 7, 7), 0xFFFEFEFEu);
  AlphaBlitSoftImage(dest, 0, 0, -1);
  AlphaBlitSoftImage(-1, 0, 0, src);
  platform::FreeSoftImage(dest);
  platform::FreeSoftImage(src);
}

TEST(FillAndFrame, CornersOrderedAndClipped) {
  const int a = FilledImage(12, 12, 0);
  const int b = FilledImage(12, 12, 0);
  FillRectSoftImage(a, 10, 10, 0, 0, 0x11223344);
  FillRectSoftImage(b, 0, 0, 10, 10, 0x11223344);
  EXPECT_EQ(0, std::memcmp(platform::GetSoftImagePixels(a), platform::GetSoftImagePixels(b), 12 * 12 * 4));
  EXPECT_EQ(PixelAt(a, 9, 9), 0x11223344u);
  EXPECT_EQ(PixelAt(a, 10, 10), 0u);
  FillRectSoftImage(a, 11, 0, 11, 12, 0xFFFFFFFF);  // x2 = x1: nothing
  FillRectSoftImage(a, -50, 11, 500, 500, 0xAABBCCDD);  // clipped to the last row
  EXPECT_EQ(PixelAt(a, 11, 0), 0u);
  EXPECT_EQ(PixelAt(a, 0, 11), 0xAABBCCDDu);
  EXPECT_EQ(PixelAt(a, 11, 11), 0xAABBCCDDu);

  const int f = FilledImage(5, 5, 0);
  FrameRectSoftImage(f, 1, 1, 4, 4, 0xFF0000FF);
  int set = 0;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) set += PixelAt(f, x, y) != 0;
  EXPECT_EQ(set, 8);
  EXPECT_EQ(PixelAt(f, 2, 2), 0u);
  FrameRectSoftImage(f, -3, -3, 100, 100, 0x01010101);  // clipped onto the image's own edge
  EXPECT_EQ(PixelAt(f, 0, 0), 0x01010101u);
  EXPECT_EQ(PixelAt(f, 4, 4), 0x01010101u);
  for (int image : {a, b, f}) platform::FreeSoftImage(image);
}

TEST(RuleMask, LinesAndRectanglesUseTheMasksOwnRows) {
  // A width that is not a multiple of 4: rows are addressed by the image's real pitch.
  const int mask = platform::NewPalettedSoftImage(13, 7);
  Scene.transition.RuleMaskImage = mask;
  const uint8_t* p = platform::GetSoftImagePixels(mask);
  const int pitch = platform::GetSoftImagePitch(mask);
  auto at = [&](int x, int y) { return p[static_cast<size_t>(y) * pitch + x]; };
  DrawMaskLine(5, 6, 5, 6, 200);   // empty horizontal range
  DrawMaskLine(0, 0, 10, 10, 200);  // slanted
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) ASSERT_EQ(at(x, y), 0);
  DrawMaskLine(20, 2, -5, 2, 90);   // whole row 2, reversed and clipped
  DrawMaskLine(12, 100, 12, -1, 60);  // whole column 12
  EXPECT_EQ(at(0, 2), 90);
  EXPECT_EQ(at(11, 2), 90);
  EXPECT_EQ(at(12, 0), 60);
  EXPECT_EQ(at(12, 6), 60);
  DrawMaskLine(0, 7, 5, 7, 1);  // row outside the mask
  FillMaskRect(14, 9, 11, 5, 33);  // corners reversed, clipped to (11, 5)-(13, 7)
  EXPECT_EQ(at(11, 5), 33);
  EXPECT_EQ(at(12, 6), 33);
  EXPECT_EQ(at(10, 5), 0);
  Scene.transition.RuleMaskImage = -1;
  FillMaskRect(0, 0, 5, 5, 1);  // no mask: nothing
  platform::FreeSoftImage(mask);
}

TEST(Copies, RectCutByTheKitAndDuplicateDropsAlpha) {
  const int src = FilledImage(48, 48, 0x00000000);
  for (int x = 0; x < 48; ++x) SetPixel(src, x, 0, 0x80000000 | static_cast<uint32_t>(x));
  const int dest = FilledImage(64, 16, 0xFFFFFFFF);
  BlitSoftImageRect(dest, 0, 0, src, 32, 0, 32, 16);
  EXPECT_EQ(PixelAt(dest, 0, 0) & 0xFF, 32u);
  EXPECT_EQ(PixelAt(dest, 15, 0) & 0xFF, 47u);
  EXPECT_EQ(PixelAt(dest, 16, 0), 0xFFFFFFFFu);  // only the 16 remaining columns were copied

  const int dup = DuplicateSoftImage(src);
  EXPECT_EQ(PixelAt(dup, 5, 0), 0xFF000005u);
  EXPECT_EQ(PixelAt(dup, 5, 5) >> 24, 0xFFu);
  EXPECT_EQ(DuplicateSoftImage(-1), -1);
  BlitSoftImage(dest, 0, 0, -1);
  for (int image : {src, dest, dup}) platform::FreeSoftImage(image);
}

}  // namespace
}  // namespace scene
