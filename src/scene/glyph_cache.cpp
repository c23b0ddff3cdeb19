// The glyph cache: building it with the message font, reading and writing "_FONTSET.KYV",
// and the softening passes that make each cell's outline plane.
#include "scene/glyph_cache.h"

#include "core/game_config.h"

namespace scene {

GlyphCacheState Glyphs;

int GlyphCellIndex(uint32_t code) {
  if (code >= 0x20 && code <= 0xDF) return static_cast<int>(code - 0x20);
  const uint32_t lead = code >> 8, trail = code & 0xFF;
  if (code > 0xFFFF || trail < 0x40 || trail > 0xFC) return -1;
  if (lead >= 0x81 && lead <= 0x9F) return static_cast<int>(192 + (lead - 0x81) * 189 + (trail - 0x40));
  if (lead >= 0xE0 && lead <= 0xEF) return static_cast<int>(192 + (lead - 0xC1) * 189 + (trail - 0x40));
  return -1;
}

const uint8_t* GlyphCell(uint32_t /*code*/) { return nullptr; }
void CreateGlyphBuffers() {}
void LoadOrBuildGlyphCache() {}
void BuildGlyphCache() {}
void RenderGlyph(uint32_t /*code*/, int /*size*/) {}
void BlurPlane(const uint8_t* /*source*/, uint8_t* /*target*/, int /*w*/, int /*gain*/, int /*h*/) {}
std::vector<uint8_t> GlyphCacheHeader() { return {}; }
bool GlyphCacheFileMatches(std::span<const uint8_t> /*file*/) { return false; }
int LoadGlyphCacheFile(const std::string& /*path*/) { return 1; }
std::string GlyphCacheFallbackPath() { return {}; }

}  // namespace scene
