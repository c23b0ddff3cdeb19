// The kit's default font: a Japanese face (fontconfig's sans-serif for Japanese) at the size
// SetDefaultFontSize gave, drawn into the back buffer (the start-up notice); and the text
// fields' own, at a size a typed name reads at beside the message text.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/fonts.h"
#include "platform/kit.h"
#include "platform/kit_state.h"

namespace platform {

namespace {

struct DefaultFont {
  std::unique_ptr<Font> font;
  int size = 0;
};

Font* FontOfSize(DefaultFont& cache, int size) {
  if (!cache.font || cache.size != size) {
    // "ＭＳ ゴシック": face names are CP932 like every engine text.
    cache.font = Font::Open("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", size, false);
    cache.size = size;
  }
  return cache.font.get();
}

Font* GetDefaultFont() {
  static DefaultFont cache;
  return FontOfSize(cache, kit_internal::State().default_font_size);
}

constexpr int kFieldFontSize = 24;
constexpr int kFieldPadding = 4;
constexpr uint32_t kFieldFill = 0xFF101828u, kFieldFrame = 0xFFC0C8E0u;

// One pixel row of the field's box, cut to the back buffer.
void FillRow(std::vector<uint32_t>& buffer, int width, int height, int y, int x1, int x2, uint32_t colour) {
  if (y < 0 || y >= height) return;
  for (int x = std::max(x1, 0); x < std::min(x2, width); ++x) buffer[static_cast<size_t>(y) * width + x] = colour;
}

}  // namespace

int SetDefaultFontSize(int pixel_size) {
  if (pixel_size <= 0 || pixel_size > 1024) return -1;
  kit_internal::State().default_font_size = pixel_size;
  return 0;
}

int MeasureDefaultFontText(const AnsiString& text) {
  Font* font = GetDefaultFont();
  return font ? font->MeasureText(text) : 0;
}

int DrawDefaultFontText(int x, int y, const AnsiString& text, uint32_t color, uint32_t edge_color) {
  Font* font = GetDefaultFont();
  if (!font) return -1;
  auto& s = kit_internal::State();
  kit_internal::WriteBackBufferDirectly();
  font->DrawText(s.back_buffer.data(), s.display_width, s.display_height, x, y, text,
                 color & 0xFFFFFFu, static_cast<uint32_t>(GetBlendParam()), (edge_color >> 24) != 0,
                 edge_color & 0xFFFFFFu);
  return 0;
}

void kit_internal::DrawTextField(int x, int y, int max_bytes, const AnsiString& text, const AnsiString& composing) {
  static DefaultFont cache;
  Font* font = FontOfSize(cache, kFieldFontSize);
  if (!font) return;
  auto& s = kit_internal::State();
  kit_internal::WriteBackBufferDirectly();
  const int w = s.display_width, h = s.display_height;
  // Room for every byte a half-width character wide, and the caret.
  const int x2 = x + (max_bytes + 1) * kFieldFontSize / 2 + kFieldPadding, y2 = y + kFieldFontSize + kFieldPadding;
  const int x1 = x - kFieldPadding, y1 = y - kFieldPadding;
  for (int row = y1; row < y2; ++row) {
    const bool edge = row == y1 || row == y2 - 1;
    FillRow(s.back_buffer, w, h, row, x1, x2, edge ? kFieldFrame : kFieldFill);
    if (!edge) {
      FillRow(s.back_buffer, w, h, row, x1, x1 + 1, kFieldFrame);
      FillRow(s.back_buffer, w, h, row, x2 - 1, x2, kFieldFrame);
    }
  }
  const auto draw = [&](int at, const AnsiString& part, uint32_t colour) {
    font->DrawText(s.back_buffer.data(), w, h, at, y, part, colour, 255, false, 0);
    return at + font->MeasureText(part);
  };
  const int caret = draw(draw(x, text, 0xFFFFFFu), composing, 0xFFFF80u);
  draw(caret, "_", 0xFFFFFFu);
}

}  // namespace platform
