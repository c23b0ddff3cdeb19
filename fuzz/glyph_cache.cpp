// Fuzz target: a glyph cache file of any bytes, for a small cell size, is either taken whole
// (header and length match) or refused; the cells of a taken file are then drawn.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/game_config.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "scene/glyph_cache.h"
#include "scene/text_images.h"

namespace {

std::string FuzzFile() {
  static const std::string path = [] {
    std::string name = "kyve-fuzz-glyphs-";
    name += std::to_string(::getpid());
    return platform::JoinPath(platform::TempFolder(), name);
  }();
  return path;
}

void SmallCells() {
  core::g.FontName.assign(1, 'F');  // the face the seeds were made for
  core::g.GlyphCellWidth = 2;
  core::g.GlyphCellHeight = 1;
  core::g.GlyphCellBytes = 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SmallCells();
  const std::span<const uint8_t> bytes(data, size);
  const bool matches = scene::GlyphCacheFileMatches(bytes);
  std::ofstream(FuzzFile(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  scene::Glyphs.GlyphCache.clear();
  const int loaded = scene::LoadGlyphCacheFile(FuzzFile());
  std::remove(FuzzFile().c_str());
  if ((loaded == 0) != matches) __builtin_trap();
  if (loaded == 0) {
    const int image = platform::NewArgbSoftImage(8, 2);
    scene::DrawStringToImageColoured("A\x82\xA0\x82", 0, 0, 0xFFFFFF, image, 4);
    platform::FreeSoftImage(image);
  }
  return 0;
}
