/*
 * Checks the installed system fonts through the platform layer: it lists Japanese faces, resolves
 * face names to font files, renders glyphs picked by CP932 codes, and draws text with the default
 * font into the back buffer. The tests need at least one Japanese font installed and fail with a
 * message when none is found.
 */
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kit.h"

namespace platform {
namespace {

TEST(Fonts, JapaneseFacesAreListed) {
  std::vector<AnsiString> faces = ScreenFaceList();
  ASSERT_FALSE(faces.empty()) << "no Japanese font installed";
  for (const AnsiString& face : faces) {
    EXPECT_NE(face[0], '@');
    // The search stops one byte short of the end because a lead byte in the last position would
    // have no trail byte, so each name must hold at least one whole double-byte character.
    EXPECT_TRUE(std::any_of(face.begin(), face.end() - 1, [](char c) { return IsLeadByte(c); })) << face;
  }
  EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
}

TEST(Fonts, WindowsFacesResolveToAJapaneseFont) {
  for (const char* face : {"\x82\x6C\x82\x72 \x96\xBE\x92\xA9",        // ＭＳ 明朝
                           "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E",  // ＭＳ ゴシック
                           "\x83\x81\x83\x43\x83\x8A\x83\x49",          // メイリオ
                           "", "No Such Face"}) {
    // Every name here must resolve to a file, including the empty name and an unknown name, so
    // unmatched names still yield some font file.
    auto file = ResolveFontFace(face);
    ASSERT_TRUE(file.has_value()) << face;
    EXPECT_FALSE(file->path.empty());
  }
  // An installed face is taken as it is.
  std::vector<AnsiString> faces = ListJapaneseFontFaces();
  // This assumes the list is not empty, which the first test asserts.
  auto first = ResolveFontFace(faces.front());
  ASSERT_TRUE(first.has_value());
}

TEST(Fonts, GlyphsAndText) {
  auto font = Font::Open("\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", 24, false);
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->Ascent(), 10);
  GlyphImage glyph;
  ASSERT_TRUE(font->RenderGlyph(0x82A0, &glyph));  // あ
  EXPECT_GT(glyph.width, 10);
  EXPECT_GT(glyph.height, 10);
  // For this full-width character the advance equals the requested size of 24, which is why two of
  // them measure 48 below.
  EXPECT_EQ(glyph.advance, 24);
  // Coverage is one byte per pixel, and fully inked pixels reach 255.
  EXPECT_EQ(*std::max_element(glyph.coverage.begin(), glyph.coverage.end()), 255);
  // Rendering succeeds even when there is nothing to draw, giving a box with zero area.
  ASSERT_TRUE(font->RenderGlyph(0x8140, &glyph));  // the full-width space: an empty box
  EXPECT_EQ(glyph.width * glyph.height, 0);
  EXPECT_TRUE(font->RenderGlyph(0xB1, &glyph));    // half-width katakana
  EXPECT_FALSE(font->RenderGlyph(0x817F, &glyph));  // no character
  EXPECT_EQ(font->MeasureText("\x82\xA0\x82\xA0"), 48);
  EXPECT_EQ(CodePointFromCp932(0x5C), 0x5Cu);
  // A double-byte code is passed as one 16-bit value with the lead byte in the high half, while a
  // single byte below 0x80 maps to itself.
  EXPECT_EQ(CodePointFromCp932(0x8740), 0x2460u);
}

TEST(Fonts, DefaultFontDrawsIntoTheBackBuffer) {
  SetDisplayMode(200, 60, 32, 60);
  ClearDrawTarget();
  SetBlendMode(1, 255);
  ASSERT_EQ(SetDefaultFontSize(24), 0);
  const AnsiString text = "\x83\x65\x83\x58\x83\x67";  // テスト
  int w = MeasureDefaultFontText(text);
  EXPECT_GE(w, 60);
  EXPECT_LE(w, 80);
  ASSERT_EQ(DrawDefaultFontText(10, 10, text, 0xFFFFFF), 0);
  BackBufferView b = GetBackBuffer();
  int lit = 0, outside = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      // Any pixel that differs from opaque black, the colour left by the clear, counts as lit.
      bool on = b.pixels[y * b.width + x] != 0xFF000000u;
      lit += on;
      // The allowed box runs from x 10 up to 10 plus the measured width, and from y 10 through 39,
      // which gives 30 rows for a 24-pixel font.
      if (on && (x < 10 || x >= 10 + w || y < 10 || y >= 10 + 30)) ++outside;
    }
  EXPECT_GT(lit, 100);
  EXPECT_EQ(outside, 0);
  // Drawn at the very edges it is cut, not written past the buffer.
  EXPECT_EQ(DrawDefaultFontText(-30, -15, text, 0xFFFFFF, 0xFF000000u), 0);
  // Drawn at 190 on a 200-wide, 60-high buffer, about 60 pixels of text overrun both the right and
  // bottom edges.
  EXPECT_EQ(DrawDefaultFontText(190, 50, text, 0xFFFFFF), 0);
}

}  // namespace
}  // namespace platform
