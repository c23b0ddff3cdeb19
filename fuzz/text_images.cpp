// Fuzz target: any bytes as a text (broken Shift-JIS, cut-off tags) through the string drawing,
// the centred string with its colour tags, the page end's backlog record and the relayout.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/glyph_cache.h"
#include "scene/text_images.h"
#include "script/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::g.GlyphCellWidth = 3;
  core::g.GlyphCellHeight = 2;
  core::g.GlyphCellBytes = 12;
  if (scene::Glyphs.GlyphCache.size() != 12u * scene::kGlyphCellCount) {
    scene::Glyphs.GlyphCache.Fill(12u, 0x81);
  }
  script::SetS(1, 1);
  script::SetS(190, 4);
  script::SetS(192, 6);
  script::SetS(193, 4);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int image = platform::NewArgbSoftImage(24, 4);
  scene::DrawStringToImageColoured(text, 1, 0, 0xFFFFFF, image, 6);
  scene::DrawCentredString(text, 1, 6, image, 0xFFFFFF);
  platform::FreeSoftImage(image);
  scene::StringList lines;
  lines.SetText(text);
  scene::RetypesetPage(0xFFFFFF, lines);
  scene::TextPage.PageLines = lines;
  scene::EndMessagePage();
  scene::CreateMessageLists();
  return 0;
}
