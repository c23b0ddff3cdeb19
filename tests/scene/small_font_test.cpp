// The small font: its atlas rendered from an installed Japanese face, and its cells written
// into soft images by character and by string.
#include "scene/small_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "scene/glyph_cache.h"
#include "scene/scene_fixture.h"

namespace scene {
namespace {

constexpr size_t kCell = kSmallFontCell * kSmallFontCell;

uint8_t* Cell(uint32_t code) { return SmallFont.SmallFontAtlas.data() + GlyphCellIndex(code) * kCell; }

int CellSum(const uint8_t* cell) { return std::accumulate(cell, cell + kCell, 0); }
// The cell as drawing finds it (rendered when first asked for).
int CellSum(uint32_t code) { return CellSum(SmallFontCell(code)); }

uint32_t Pixel(int image, int x, int y) {
  const uint8_t* p = platform::GetSoftImagePixels(image);
  return reinterpret_cast<const uint32_t*>(p + y * platform::GetSoftImagePitch(image))[x];
}

class SmallFontTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    SmallFont = SmallFontState{};  // hand-made cells, no face to render them from
    SmallFont.SmallFontAtlas.assign(kGlyphCellCount * kCell, 0);
    // 'A' and あ: one pixel at the cell's top-left; 'B' a full cell of 0x80.
    Cell('A')[0] = 0xFF;
    Cell(0x82A0)[0] = 0xFF;
    std::fill(Cell('B'), Cell('B') + kCell, 0x80);
    image_ = platform::NewArgbSoftImage(400, 20);
  }
  // The x of each written pixel in row 0.
  std::vector<int> Written() const {
    std::vector<int> xs;
    for (int x = 0; x < 400; ++x) {
      if (Pixel(image_, x, 0) != 0) xs.push_back(x);
    }
    return xs;
  }
  int image_ = -1;
};

TEST_F(SmallFontTest, TheAtlasHoldsEveryCellCodeOfAnInstalledFace) {
  BuildSmallFont();
  if (CellSum('A') == 0) GTEST_SKIP() << "no Japanese face installed";
  EXPECT_EQ(SmallFont.SmallFontCellSize, 16);
  EXPECT_GT(CellSum(0xB1), 0);    // half-width katakana ｱ
  EXPECT_GT(CellSum(0x82A0), 0);  // あ
  EXPECT_EQ(CellSum(Cell(0x8C8E)), 0);  // 月: not rendered at start
  EXPECT_GT(CellSum(0x8C8E), 0);        // but when first asked for
  EXPECT_EQ(CellSum(' '), 0);
  // Drawn, it is the cell a render of its own gives.
  const std::vector<uint8_t> drawn(Cell(0x8C8E), Cell(0x8C8E) + kCell);
  RenderSmallGlyph(0x8C8E);
  EXPECT_EQ(std::vector<uint8_t>(Cell(0x8C8E), Cell(0x8C8E) + kCell), drawn);
}

TEST_F(SmallFontTest, StringsStopAtTheWidthAndKeepDoubleByteCharactersWhole) {
  DrawSmallString(std::string(30, 'A'), 0, 0, image_, 0xFFFFFFFF, 160);  // 160 / 8 − 2 = 18
  std::vector<int> expected;
  for (int i = 0; i < 18; ++i) expected.push_back(8 * i);
  EXPECT_EQ(Written(), expected);

  platform::ClearSoftImageToColor(image_, 0, 0, 0, 0);
  DrawSmallString("AA\x82\xa0" "A", 0, 0, image_, 0xFFFFFFFF, 40);  // 3 bytes: あ starts in them
  EXPECT_EQ(Written(), (std::vector<int>{0, 8, 16}));

  platform::ClearSoftImageToColor(image_, 0, 0, 0, 0);
  DrawSmallString("A\x82\xa0" "A\x82", 10, 0, image_, 0xFFFFFFFF, 400);  // a lone lead at the end
  EXPECT_EQ(Written(), (std::vector<int>{10, 18, 34}));
  DrawSmallString("AAA", 0, 0, image_, 0xFFFFFFFF, 8);  // no room: nothing
}

TEST_F(SmallFontTest, CellBytesAreAndedWithTheColourAndZeroBytesLeaveThePixel) {
  platform::ClearSoftImageToColor(image_, 1, 2, 3, 4);
  DrawSmallChar('B', 0xFF00FFFF, 0, image_, 0);
  DrawSmallChar('B', 0x00FFFFFF, 16, image_, 0);
  DrawSmallChar('A', 0xFFFFFFFF, 32, image_, 0);
  DrawSmallChar(0x1F, 0xFFFFFFFF, 48, image_, 0);
  EXPECT_EQ(Pixel(image_, 0, 0), 0x80000080u | 0x8000u);
  EXPECT_EQ(Pixel(image_, 16, 0), 0x00808080u);  // alpha 0: a transparent pixel is written
  EXPECT_EQ(Pixel(image_, 33, 0), 0x04010203u);  // a zero byte leaves the target
  EXPECT_EQ(Pixel(image_, 48, 0), 0x04010203u);  // below 0x20: nothing
}

TEST_F(SmallFontTest, CellsAreCutAtEveryEdgeOfTheImage) {
  const int small = platform::NewArgbSoftImage(10, 10);
  for (const auto& [x, y] : {std::pair{-15, -15}, {-8, 3}, {5, -8}, {5, 5}, {9, 9}, {10, 0}, {-16, 0}}) {
    DrawSmallChar('B', 0xFFFFFFFF, x, small, y);
  }
  EXPECT_EQ(Pixel(small, 0, 0), 0x80808080u);
  EXPECT_EQ(Pixel(small, 9, 9), 0x80808080u);
  DrawSmallChar('B', 0xFFFFFFFF, 0, -1, 0);
}

}  // namespace
}  // namespace scene
