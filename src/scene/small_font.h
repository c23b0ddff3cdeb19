// The small font: a fixed 16-pixel system font rendered once at start-up into an atlas with the
// glyph cache's cell numbering (one plane of coverage bytes per character, no outline), drawn
// by copying cells into soft images (the font list, the right-click menu, the save slots).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/fonts.h"

namespace scene {

constexpr int kSmallFontCell = 16;
constexpr int kSmallFontPoints = 12;
constexpr const char* kSmallFontFace = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // "ＭＳ ゴシック"

struct SmallFontState {
  int32_t SmallFontCellSize = kSmallFontCell;
  std::vector<uint8_t> SmallFontAtlas;   // kGlyphCellCount cells of 16 × 16 coverage bytes
  std::unique_ptr<platform::Font> font;  // only while the atlas is built
};
extern SmallFontState SmallFont;

// Start-up, after the glyph cache: renders every cell of the atlas with the monospace system
// face (an installed Japanese sans-serif face stands in for it). Without a face the atlas
// stays blank and nothing is drawn.
void BuildSmallFont();
// Renders one character into its cell (cleared first; blank when the font has no glyph).
void RenderSmallGlyph(uint32_t code);
// Writes one character into a soft image: every non-zero cell byte v replaces the pixel by
// v ANDed with each byte of `colour` (0xAARRGGBB); zero bytes leave it. Codes below 0x20 and
// codes without a cell draw nothing; the cell is cut to the image.
void DrawSmallChar(uint32_t code, uint32_t colour, int32_t x, int32_t image, int32_t y);
// Writes a string, 8 pixels per half-width unit: the characters that start within the first
// width / 8 - 2 bytes (a double-byte character whole).
void DrawSmallString(std::string_view text, int32_t x, int32_t y, int32_t image, uint32_t colour,
                     int32_t width);

}  // namespace scene
