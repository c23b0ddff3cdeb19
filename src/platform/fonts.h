// Fonts (the class library's TFont and the glyph calls): the installed Japanese
// faces through fontconfig, the Windows face names the Parts use resolved to an installed
// Japanese face, and glyphs of CP932 characters rendered with FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ansi_string.h"

namespace platform {

// The installed fonts whose family name is written in Japanese (holds a double-byte character
// in CP932), without the vertical '@' variants, sorted and without repeats.
std::vector<AnsiString> ListJapaneseFontFaces();

// The font file behind a face name (CP932). An installed face is used as it is; a Windows face
// that is not installed ("ＭＳ 明朝", "ＭＳ ゴシック", "メイリオ", ...) resolves to an installed
// Japanese face of the same kind (Mincho faces to a serif, the others to a sans-serif face).
// Nothing when no font with Japanese characters is installed at all.
struct FontFile {
  std::string path;
  int index = 0;
  std::string family;  // UTF-8, as fontconfig names it
  std::vector<std::string> families;  // every name of the family (UTF-8), `family` first
};
std::optional<FontFile> ResolveFontFace(const AnsiString& face, bool bold = false);

// One rendered glyph: coverage 0-255, `width` × `height`, rows `width` bytes apart. `left` is
// the distance from the pen position to the box's left edge, `top` from the baseline up to the
// box's top edge (GetGlyphOutline's gmptGlyphOrigin); `advance` moves the pen.
struct GlyphImage {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

// A face at one pixel size (the em height in pixels) and weight.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Nothing when the face cannot be resolved or opened. `pixel_size` is the em height.
  static std::unique_ptr<Font> Open(const AnsiString& face, int pixel_size, bool bold);
  // The face sized by its cell height (ascent + descent) in pixels, as a Windows font of a
  // positive height.
  static std::unique_ptr<Font> OpenCellHeight(const AnsiString& face, int cell_height, bool bold);

  int PixelSize() const { return pixel_size_; }
  int Ascent() const;   // pixels above the baseline
  int Descent() const;  // pixels below the baseline (positive)
  const std::string& Family() const { return family_; }

  // Renders the CP932 character `code` (one byte up to 0xFF, else lead × 256 + trail); false
  // for a code without a character or glyph. A blank gives true with an empty box.
  bool RenderGlyph(uint32_t code, GlyphImage* out);
  // Width in pixels of a CP932 text (sum of the advances).
  int MeasureText(const AnsiString& text);
  // Draws a CP932 text with its top at y (baseline y + Ascent()) onto 0xAARRGGBB pixels,
  // blending colour 0x00RRGGBB by coverage × alpha / 255; clipped to the image. With an edge,
  // the edge colour is first drawn one pixel around each glyph.
  void DrawText(uint32_t* pixels, int width, int height, int x, int y, const AnsiString& text,
                uint32_t color, uint32_t alpha, bool edge = false, uint32_t edge_color = 0);

 private:
  Font() = default;
  static std::unique_ptr<Font> OpenSized(const AnsiString& face, int pixel_size, bool bold, bool cell);
  struct Impl;
  Impl* impl_ = nullptr;
  int pixel_size_ = 0;
  bool bold_ = false;
  std::string family_;
};

// The Unicode code point of a CP932 character code, or 0 when it has none.
uint32_t CodePointFromCp932(uint32_t code);

}  // namespace platform
