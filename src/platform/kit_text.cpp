// The kit's default font: a Japanese face (fontconfig's sans-serif for Japanese) at the size
// SetDefaultFontSize gave, drawn into the back buffer (the start-up notice).
#include <memory>

#include "platform/fonts.h"
#include "platform/kit.h"
#include "platform/kit_state.h"

namespace platform {

namespace {

struct DefaultFont {
  std::unique_ptr<Font> font;
  int size = 0;
};

Font* GetDefaultFont() {
  static DefaultFont cache;
  int size = kit_internal::State().default_font_size;
  if (!cache.font || cache.size != size) {
    // "ＭＳ ゴシック": face names are CP932 like every engine text.
    cache.font = Font::Open("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", size, false);
    cache.size = size;
  }
  return cache.font.get();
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

}  // namespace platform
