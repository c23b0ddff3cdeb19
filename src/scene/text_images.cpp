// Text images: glyph cells coloured into page images and soft images, the page end with its
// backlog record, and the relayout of a whole page.
#include "scene/text_images.h"

namespace scene {

TextImagesState TextPage;

uint32_t GlyphColour(uint32_t colour, uint8_t v, uint8_t o) {
  return (static_cast<uint32_t>(o) << 24) | (colour & 0xFFFFFFu & (v * 0x010101u));
}
void MakeCharImage(uint32_t, uint32_t, int32_t, int32_t) {}
void MakeLiveCharImage(uint32_t, uint32_t, int32_t, int32_t, int32_t) {}
void BlitGlyphToImage(uint32_t, uint32_t, int32_t, int32_t, int32_t) {}
void BlitLiveGlyphToImage(uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t) {}
void DrawStringToImage(std::string_view, int32_t, int32_t, int32_t, int32_t) {}
void DrawStringToImageColoured(std::string_view, int32_t, int32_t, uint32_t, int32_t, int32_t) {}
void DrawCentredString(std::string_view, int32_t, int32_t, int32_t, uint32_t) {}
void DrawOutlinedString(std::string_view, int32_t, int32_t, int32_t, uint32_t, int32_t, int32_t) {}
int32_t CountVisibleChars(std::string_view) { return 0; }
bool IsNoLineStartChar(uint32_t) { return false; }
TextPlace PlaceTypedCharacter(uint32_t, std::string_view, size_t, int32_t&, int32_t&, int32_t) { return {}; }
void CreateMessageLists() {}
void FreeGlyphSprites() {}
void EndMessagePage() {}
AnsiString PageTextForBacklog(const StringList&, AnsiString&) { return {}; }
void RetypesetPage(uint32_t, const StringList&) {}

}  // namespace scene
