// The small font: its atlas built at start-up and its cells written into soft images.
#include "scene/small_font.h"

#include <algorithm>
#include <cstring>

#include "platform/kit.h"
#include "scene/glyph_cache.h"
#include "scene/text_images.h"

namespace scene {

SmallFontState SmallFont;

namespace {

constexpr size_t kCellBytes = size_t{kSmallFontCell} * kSmallFontCell;

uint8_t* SmallCell(uint32_t code) {
  const int index = GlyphCellIndex(code);
  if (index < 0 || SmallFont.SmallFontAtlas.size() < kGlyphCellCount * kCellBytes) return nullptr;
  return SmallFont.SmallFontAtlas.data() + static_cast<size_t>(index) * kCellBytes;
}

}  // namespace

void BuildSmallFont() {
  SmallFont.SmallFontCellSize = kSmallFontCell;
  SmallFont.SmallFontAtlas = {};
  SmallFont.SmallFontAtlas.resize(kGlyphCellCount * kCellBytes);  // zero, untouched
  SmallFont.rendered.assign(kGlyphCellCount, false);
  // Weight as the glyph cache renders: both share the one canvas font. The size and weight
  // are fixed here, so a cell rendered later is the cell a full render at start would give.
  SmallFont.font = platform::Font::Open(kSmallFontFace, FontPixelsForPoints(kSmallFontPoints), GlyphFontBold());
}

const uint8_t* SmallFontCell(uint32_t code) {
  uint8_t* cell = SmallCell(code);
  const auto index = static_cast<size_t>(GlyphCellIndex(code));
  if (cell && SmallFont.font && index < SmallFont.rendered.size() && !SmallFont.rendered[index]) {
    RenderSmallGlyph(code);
    SmallFont.rendered[index] = true;
  }
  return cell;
}

void RenderSmallGlyph(uint32_t code) {
  uint8_t* cell = SmallCell(code);
  if (!cell) return;
  std::memset(cell, 0, kCellBytes);
  platform::Font* font = SmallFont.font.get();
  platform::GlyphImage& box = Glyphs.GlyphOutlineBuffer;
  if (!font || !font->RenderGlyph(code, &box) || box.width <= 0 || box.height <= 0) return;
  // Canvas text stands with its top-left at the cell's top-left.
  CopyGlyphBox(box, cell, kSmallFontCell, kSmallFontCell, box.left, font->Ascent() - box.top, false);
}

void DrawSmallChar(uint32_t code, uint32_t colour, int32_t x, int32_t image, int32_t y) {
  const uint8_t* cell = code < 0x20 ? nullptr : SmallFontCell(code);
  uint8_t* pixels = platform::GetSoftImagePixels(image);
  int iw = 0, ih = 0;
  if (!cell || !pixels || platform::IsPalettedSoftImage(image) ||
      platform::QuerySoftImageSize(image, &iw, &ih) != 0) return;
  const int pitch = platform::GetSoftImagePitch(image);
  for (int r = std::max(0, -y); r < kSmallFontCell && y + r < ih; ++r) {
    const uint8_t* src = cell + static_cast<size_t>(r) * kSmallFontCell;
    auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y + r) * pitch);
    for (int c = std::max(0, -x); c < kSmallFontCell && x + c < iw; ++c) {
      if (src[c] != 0) row[x + c] = colour & (src[c] * 0x01010101u);
    }
  }
}

void DrawSmallString(std::string_view text, int32_t x, int32_t y, int32_t image, uint32_t colour,
                     int32_t width) {
  const int64_t limit = std::min<int64_t>(static_cast<int64_t>(text.size()), width / 8 - 2);
  int32_t column = 0;
  for (size_t i = 0; static_cast<int64_t>(i) < limit;) {
    const TextChar ch = CharAt(text, i);
    DrawSmallChar(ch.code, colour, x + 8 * column, image, y);
    i += ch.bytes;
    column += static_cast<int32_t>(ch.bytes);
  }
}

}  // namespace scene
