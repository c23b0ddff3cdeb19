// Text images over a small hand-made glyph cache: page images, strings into soft images,
// centred strings with colour tags, the page end's backlog record and the page relayout.
#include "scene/text_images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/glyph_cache.h"
#include "scene/scene_fixture.h"
#include "script/variables.h"

namespace scene {
namespace {

constexpr int kCellW = 4;
constexpr int kCellH = 3;
constexpr uint32_t kA = 0x41;         // full coverage, outline 0xC0
constexpr uint32_t kHa = 0x82CD;      // は: coverage 0x80, outline 0x40
constexpr uint32_t kI = 0x82A2;       // い: coverage 0x0F, outline 0x10

class TextImagesTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    core::g.GlyphCellWidth = kCellW;
    core::g.GlyphCellHeight = kCellH;
    core::g.GlyphCellBytes = kCellW * kCellH * 2;
    Glyphs.GlyphCache.assign(static_cast<size_t>(core::g.GlyphCellBytes) * kGlyphCellCount, 0);
    FillCell(kA, 0xFF, 0xC0);
    FillCell(kHa, 0x80, 0x40);
    FillCell(kI, 0x0F, 0x10);
    TextPage = TextImagesState{};
    CreateMessageLists();
  }
  void TearDown() override { FreeGlyphSprites(); }

  static void FillCell(uint32_t code, uint8_t coverage, uint8_t outline) {
    uint8_t* cell = Glyphs.GlyphCache.data() + GlyphCellIndex(code) * core::g.GlyphCellBytes;
    std::fill(cell, cell + kCellW * kCellH, coverage);
    std::fill(cell + kCellW * kCellH, cell + 2 * kCellW * kCellH, outline);
  }
  static uint32_t Pixel(int image, int x, int y) {
    const uint8_t* p = platform::GetSoftImagePixels(image);
    return reinterpret_cast<const uint32_t*>(p + y * platform::GetSoftImagePitch(image))[x];
  }
  // The x of every column where a glyph starts in row y (a pixel set after an empty one).
  static std::vector<int> GlyphStarts(int image, int y) {
    std::vector<int> xs;
    for (int x = 0; x < platform::GetSoftImageWidth(image); ++x) {
      if (Pixel(image, x, y) != 0 && (x == 0 || Pixel(image, x - 1, y) == 0)) xs.push_back(x);
    }
    return xs;
  }
};

TEST_F(TextImagesTest, GlyphColouringAndsTheColourWithCoverage) {
  EXPECT_EQ(GlyphColour(0xFFFFFFFF, 0x80, 0x40), 0x40808080u);
  EXPECT_EQ(GlyphColour(0x00F00F55, 0x3C, 0xFF), 0xFF300C14u);
  EXPECT_EQ(GlyphColour(0x00FFFFFF, 0, 0x33), 0x33000000u);
}

TEST_F(TextImagesTest, CharImagesForValidCodesUntilTheListIsFull) {
  MakeCharImage(kA, 0xFF00FF00, 5, 6);
  for (uint32_t none : {0x1Fu, 0xE0u, 0xFFu, 0xF040u, 0x813Fu}) MakeCharImage(none, 0xFFFFFF, 0, 0);
  const GlyphSprites& list = TextPage.GlyphSpriteList;
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.x[0], 5);
  EXPECT_EQ(list.y[0], 6);
  EXPECT_EQ(platform::GetSoftImageWidth(list.soft[0]), kCellW);
  EXPECT_EQ(Pixel(list.soft[0], 3, 2), 0xC000FF00u);
  EXPECT_GE(list.graph[0], 0);
  for (int n = 1; n < kGlyphSpriteCapacity + 5; ++n) MakeCharImage(kHa, 0xFFFFFF, 0, 0);
  EXPECT_EQ(list.count, kGlyphSpriteCapacity);
  FreeGlyphSprites();
  EXPECT_EQ(list.count, 0);
}

TEST_F(TextImagesTest, BlitsMergeAndAreCutToTheImage) {
  const int image = platform::NewArgbSoftImage(6, 4);
  BlitGlyphToImage(kI, 0xFFFFFF, 0, image, 0);
  BlitGlyphToImage(kHa, 0xFFFFFF, 2, image, 2);  // overlaps at (2-3, 2) and leaves the image
  BlitGlyphToImage(kA, 0xFFFFFF, -3, image, -2);
  EXPECT_EQ(Pixel(image, 1, 1), 0x100F0F0Fu);
  EXPECT_EQ(Pixel(image, 2, 2), 0x508F8F8Fu);  // ORed
  EXPECT_EQ(Pixel(image, 5, 3), 0x40808080u);
  EXPECT_EQ(Pixel(image, 0, 0), 0xD0FFFFFFu);  // 0xC0FFFFFF | 0x100F0F0F
  platform::FreeSoftImage(image);
}

TEST_F(TextImagesTest, StringsAdvanceByPitchAndStopAtTheEdge) {
  const int image = platform::NewArgbSoftImage(40, 3);
  // A, は, A: columns 0, 1, 3 at pitch 10 → x 0, 5, 15; then a lone lead byte at the end.
  DrawStringToImageColoured(std::string("A\x82\xCD" "A\x82", 5), 0, 0, 0xFFFFFF, image, 10);
  EXPECT_EQ(GlyphStarts(image, 1), (std::vector<int>{0, 5, 15}));
  EXPECT_EQ(Pixel(image, 8, 1), 0x40808080u);
  platform::FreeSoftImage(image);

  // Width 16, pitch 8: A at 0, A at 4, A at 8; the next place (12) reaches 16 - 4 → stop.
  const int narrow = platform::NewArgbSoftImage(16, 3);
  DrawStringToImageColoured("AAAAAA", 0, 0, 0xFFFFFF, narrow, 8);
  EXPECT_EQ(Pixel(narrow, 11, 0), 0xC0FFFFFFu);
  EXPECT_EQ(Pixel(narrow, 12, 0), 0u);
  platform::FreeSoftImage(narrow);
}

TEST_F(TextImagesTest, CountVisibleCharsDropsTagBytes) {
  const struct { std::string text; int count; } cases[] = {
      {"ab[W 500]c", 3}, {"[C F00]\x82\xCD", 2}, {"[\x82\xCD]", 2}, {"a[unclosed", 1}, {"a]b", 3},
      {"\x82", 1}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(CountVisibleChars(c.text), c.count) << c.text;
}

TEST_F(TextImagesTest, CentredStringsWithColourTags) {
  const int image = platform::NewArgbSoftImage(20, 3);
  // "[C F00]はい": 4 half-widths at pitch 4 → 8 pixels, x0 = 6.
  DrawCentredString("[C F00]\x82\xCD\x82\xA2", 0, 4, image, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(image, 6, 0), 0x40800000u);  // red 0xF0 & 0x80, no green or blue
  EXPECT_EQ(Pixel(image, 10, 0), 0x10000000u);  // い: 0xF0 & 0x0F
  platform::ClearSoftImageToColor(image, 0, 0, 0, 0);

  // A lower-case digit counts as 255; a tag cut off by the text's end reads nothing past it.
  for (std::string text : {"[C f00]A", "[C 0", "[C", "A[C 00"}) {
    platform::ClearSoftImageToColor(image, 0, 0, 0, 0);
    DrawCentredString(text, 0, 4, image, 0xFF123456);
  }
  platform::ClearSoftImageToColor(image, 0, 0, 0, 0);
  DrawCentredString("[C f00]A", 0, 4, image, 0xFF123456);
  EXPECT_EQ(Pixel(image, 9, 0), 0xC0FF0000u);
  platform::ClearSoftImageToColor(image, 0, 0, 0, 0);
  DrawCentredString("A[C 0", 0, 4, image, 0xFF123456);
  EXPECT_EQ(Pixel(image, 9, 0), 0xC0123456u);

  // Wider than the image: nothing at all.
  platform::ClearSoftImageToColor(image, 0, 0, 0, 0);
  DrawCentredString("AAAAAAAAAAA", 0, 4, image, 0xFFFFFFFF);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(Pixel(image, x, 0), 0u) << x;
  platform::FreeSoftImage(image);
}

}  // namespace
}  // namespace scene
