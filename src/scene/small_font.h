// The small font: a fixed 16-pixel system font rendered into an atlas with the glyph cache's
// cell numbering (one plane of coverage bytes per character, no outline), each cell when it is
// first drawn, and drawn by copying cells into soft images (the font list, the right-click
// menu, the save slots).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/fonts.h"
#include "scene/zeroed_allocator.h"

namespace scene {

constexpr int kSmallFontCell = 16;
constexpr int kSmallFontPoints = 12;
constexpr const char* kSmallFontFace = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // "ＭＳ ゴシック"

struct SmallFontState {
  int32_t SmallFontCellSize = kSmallFontCell;
  // kGlyphCellCount cells of 16 × 16 coverage bytes
  std::vector<uint8_t, ZeroedAllocator<uint8_t>> SmallFontAtlas;
  std::vector<bool> rendered;            // per cell: rendered from `font` already
  std::unique_ptr<platform::Font> font;  // the face the cells not drawn yet come from
};
extern SmallFontState SmallFont;

// Start-up, after the glyph cache: the blank atlas and the monospace system face its cells are
// rendered with (an installed Japanese sans-serif face stands in for it), each when first
// drawn: a start renders none of the thousands of cells. Without a face the atlas stays blank
// and nothing is drawn.
void BuildSmallFont();
// Renders one character into its cell (cleared first; blank when the font has no glyph).
void RenderSmallGlyph(uint32_t code);
// The character's cell, rendered now if it was not yet; nullptr for a code without a cell or
// without an atlas.
const uint8_t* SmallFontCell(uint32_t code);
// Writes one character into a soft image: every non-zero cell byte v replaces the pixel by
// v ANDed with each byte of `colour` (0xAARRGGBB); zero bytes leave it. Codes below 0x20 and
// codes without a cell draw nothing; the cell is cut to the image.
void DrawSmallChar(uint32_t code, uint32_t colour, int32_t x, int32_t image, int32_t y);
// Writes a string, 8 pixels per half-width unit: the characters that start within the first
// width / 8 - 2 bytes (a double-byte character whole).
void DrawSmallString(std::string_view text, int32_t x, int32_t y, int32_t image, uint32_t colour,
                     int32_t width);

}  // namespace scene
