// The glyph cache: building it with the message font, reading and writing "_FONTSET.KYV",
// and the softening passes that make each cell's outline plane.
#include "scene/glyph_cache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/byte_reader.h"
#include "platform/user_folders.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "script/variables.h"
#include "scene/text_images.h"

namespace scene {

GlyphCacheState Glyphs;

void GlyphCells::assign(size_t count, uint8_t value, size_t room) {
  clear();
  owned_.assign(room + count, value);
  cells_ = std::span<const uint8_t>(owned_).subspan(room);
}

bool GlyphCells::MapFile(const std::string& path, size_t offset, size_t count) {
  clear();
  platform::MappedFile file(path);
  const std::span<const uint8_t> bytes = file.Bytes();
  if (offset > bytes.size() || bytes.size() - offset != count) return false;
  mapped_ = std::move(file);
  cells_ = bytes.subspan(offset, count);
  return true;
}

void GlyphCells::clear() {
  cells_ = {};
  owned_.clear();
  owned_.shrink_to_fit();
  mapped_ = platform::MappedFile();
}

uint8_t* GlyphCells::WritableData() {
  if (Mapped()) {
    std::vector<uint8_t> copy(cells_.begin(), cells_.end());
    clear();
    owned_ = std::move(copy);
    cells_ = owned_;
  }
  return owned_.data() + (owned_.size() - cells_.size());
}

namespace {

using core::g;

// Gains of the four softening passes, from coverage to outline.
constexpr std::array<int, 4> kBlurGains = {512, 384, 384, 384};

size_t CellPlaneBytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h); }

size_t CacheBytes() {
  return g.GlyphCellBytes > 0 ? static_cast<size_t>(g.GlyphCellBytes) * kGlyphCellCount : 0;
}

// The file's full length for the current cell size.
size_t CacheFileBytes() { return kGlyphCacheHeaderSize + CacheBytes(); }

// A cache of an absurd cell size from the game description that memory cannot hold stays
// empty (text then draws nothing) instead of ending the program.
bool AllocateZeroed(GlyphCells& cells, size_t size) {
  try {
    cells.assign(size, 0, kGlyphCacheHeaderSize);
    return true;
  } catch (const std::bad_alloc&) {
    cells.clear();
    return false;
  }
}

// The outline call's grey levels run 0-64 and become min(255, 4 v); FreeType's 0-255 are
// brought to those 65 levels first, so outline cells look as the outline call draws them.
const std::array<uint8_t, 256>& OutlineLevels() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>(std::min(255, 4 * ((v * 64 + 127) / 255)));
    return t;
  }();
  return table;
}

int CacheFontPixels() { return FontPixelsForPoints(g.FontSizeBase); }

}  // namespace

int FontPixelsForPoints(int points) {
  const int dpi = platform::ScreenDotsPerInch() > 0 ? platform::ScreenDotsPerInch() : 96;
  return (ScaleFontSizeForDpi(points, dpi) * dpi + 36) / 72;
}

bool GlyphFontBold() { return script::GetG(52) != 0; }

void CopyGlyphBox(const platform::GlyphImage& box, uint8_t* plane, int w, int h, int left, int top,
                  bool outline_levels) {
  const auto& levels = OutlineLevels();
  const int x0 = std::max(0, left), x1 = std::min(w, left + box.width);
  const int y0 = std::max(0, top), y1 = std::min(h, top + box.height);
  for (int y = y0; y < y1; ++y) {
    const uint8_t* src = box.coverage.data() + static_cast<size_t>(y - top) * box.width - left;
    uint8_t* dst = plane + static_cast<size_t>(y) * w;
    for (int x = x0; x < x1; ++x) dst[x] = outline_levels ? levels[src[x]] : src[x];
  }
}

namespace {

bool Bold() { return GlyphFontBold(); }

// The four softening passes: coverage → scratch → outline → scratch → outline.
void MakeOutlinePlane(const uint8_t* coverage, uint8_t* outline, uint8_t* scratch, int w, int h) {
  BlurPlane(coverage, scratch, w, kBlurGains[0], h);
  BlurPlane(scratch, outline, w, kBlurGains[1], h);
  BlurPlane(outline, scratch, w, kBlurGains[2], h);
  BlurPlane(scratch, outline, w, kBlurGains[3], h);
}

// Renders `code` with `font` into a cell of w × h (both planes at `cell`, cleared first);
// `live` shifts the box two columns right. False when the font gives no glyph box.
bool RenderIntoCell(platform::Font* font, uint32_t code, uint8_t* cell, int w, int h, bool live) {
  const size_t plane = CellPlaneBytes(w, h);
  std::memset(cell, 0, plane * 2);
  platform::GlyphImage& box = Glyphs.GlyphOutlineBuffer;
  if (!font || !font->RenderGlyph(code, &box) || box.width <= 0 || box.height <= 0) return false;
  const bool outline_mode = g.Settings.FontPrimitive == 0;
  // The outline call places the box below the ascent with two rows of room; canvas text
  // stands at the cell's top-left.
  const int top = font->Ascent() - box.top + (outline_mode ? 2 : 0);
  const int left = box.left + (outline_mode && live ? 2 : 0);
  CopyGlyphBox(box, cell, w, h, left, top, outline_mode);
  if (Glyphs.BlurScratch.size() < plane) Glyphs.BlurScratch.resize(plane);
  std::memset(Glyphs.BlurScratch.data(), 0, plane);
  MakeOutlinePlane(cell, cell + plane, Glyphs.BlurScratch.data(), w, h);
  return true;
}

platform::Font* LiveFont(int size) {
  if (!Glyphs.liveFont || Glyphs.liveSize != size) {
    Glyphs.liveFont = platform::Font::OpenCellHeight(g.FontName, size, Bold());
    Glyphs.liveSize = size;
  }
  return Glyphs.liveFont.get();
}

// The cells are written with the header put in the room before them, not copied after it.
bool WriteCacheFile(const std::string& path) {
  const std::span<uint8_t> whole = Glyphs.GlyphCache.WithRoom();
  if (whole.size() == CacheFileBytes()) {
    const std::vector<uint8_t> header = GlyphCacheHeader();
    std::copy(header.begin(), header.end(), whole.begin());
    return platform::WriteFileAtomically(path, whole);
  }
  std::vector<uint8_t> file = GlyphCacheHeader();
  file.insert(file.end(), Glyphs.GlyphCache.begin(), Glyphs.GlyphCache.end());
  return platform::WriteFileAtomically(path, file);
}

// The cells just written are read back through a mapping of the file, as after a start that
// found it: only the pages of the text drawn stay in memory, not every cell rendered. Cells
// that cannot be mapped stay our own.
void UseWrittenCacheFile(const std::string& path) {
  Glyphs.filePath = path;
  GlyphCells mapped;
  if (mapped.MapFile(path, kGlyphCacheHeaderSize, CacheBytes())) Glyphs.GlyphCache = std::move(mapped);
}

std::string GameFolderCachePath() {
  return platform::ResolveNewPath(kGlyphCacheFileName, g.CurrentDir);
}

}  // namespace

int ScaleFontSizeForDpi(int size, int dots_per_inch) {
  if (dots_per_inch <= 0) return size;
  return size * 96 / dots_per_inch;
}

int ScaleFontSizeForDpi(int size) { return ScaleFontSizeForDpi(size, platform::ScreenDotsPerInch()); }

int GlyphCellIndex(uint32_t code) {
  if (code >= 0x20 && code <= 0xDF) return static_cast<int>(code - 0x20);
  const uint32_t lead = code >> 8, trail = code & 0xFF;
  if (code > 0xFFFF || trail < 0x40 || trail > 0xFC) return -1;
  if (lead >= 0x81 && lead <= 0x9F) return static_cast<int>(192 + (lead - 0x81) * 189 + (trail - 0x40));
  if (lead >= 0xE0 && lead <= 0xEF) return static_cast<int>(192 + (lead - 0xC1) * 189 + (trail - 0x40));
  return -1;
}

const uint8_t* GlyphCell(uint32_t code) {
  const int index = GlyphCellIndex(code);
  if (index < 0 || Glyphs.GlyphCache.size() < CacheBytes() || CacheBytes() == 0) return nullptr;
  return Glyphs.GlyphCache.data() + static_cast<size_t>(index) * static_cast<size_t>(g.GlyphCellBytes);
}

void CreateGlyphBuffers() {
  // The buffers grow with the cells they hold (large sizes from the game description
  // included); these are their sizes for the usual cells.
  Glyphs.BlurScratch.assign(65536, 0);
  Glyphs.LiveGlyphBuffer.assign(65536, 0);
  Glyphs.liveWidth = Glyphs.liveHeight = 0;
  FreeGlyphSprites();
  TextPage.PageImage = -1;
}

namespace {
// The weighted 3 × 3 sum of an inner pixel: halved corners, single edges, doubled centre.
// At most 2,038, so it fits 16 bits and the row loop runs on vectors.
template <typename Scale>
void BlurRows(const uint8_t* __restrict source, uint8_t* __restrict target, int w, int h, Scale scale) {
  for (int r = 1; r + 1 < h; ++r) {
    const uint8_t* __restrict up = source + static_cast<size_t>(r - 1) * w;
    const uint8_t* __restrict mid = up + w;
    const uint8_t* __restrict down = mid + w;
    uint8_t* __restrict out = target + static_cast<size_t>(r) * w;
    for (int c = 1; c + 1 < w; ++c) {
      const uint16_t sum = static_cast<uint16_t>(
          (up[c - 1] >> 1) + up[c] + (up[c + 1] >> 1) + mid[c - 1] + 2 * mid[c] + mid[c + 1] +
          (down[c - 1] >> 1) + down[c] + (down[c + 1] >> 1));
      out[c] = scale(sum);
    }
  }
}
}  // namespace

void BlurPlane(const uint8_t* source, uint8_t* target, int w, int gain, int h) {
  // sum × gain ≥ 0x80000 is exactly where (sum × gain) >> 11 passes 255, so the value is that
  // shift clamped. A gain that is a multiple of 128 up to 4,096 (the engine's 512 and 384)
  // gives the same value as (sum × gain / 128) >> 4, which stays within 16 bits.
  if (gain >= 0 && gain % 128 == 0 && gain <= 4096) {
    const uint16_t factor = static_cast<uint16_t>(gain / 128);
    BlurRows(source, target, w, h, [factor](uint16_t sum) {
      const uint16_t v = static_cast<uint16_t>(sum * factor) >> 4;
      return static_cast<uint8_t>(v > 255 ? 255 : v);
    });
    return;
  }
  BlurRows(source, target, w, h, [gain](uint16_t sum) {
    const int64_t v = (static_cast<int64_t>(sum) * gain) >> 11;
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
  });
}

void RenderGlyph(uint32_t code, int size) {
  if (size > 0) {
    const int w = size + 12, h = size + 20;
    const size_t plane = CellPlaneBytes(w, h);
    if (Glyphs.LiveGlyphBuffer.size() < plane * 2) Glyphs.LiveGlyphBuffer.resize(plane * 2);
    Glyphs.liveWidth = w;
    Glyphs.liveHeight = h;
    // A code without a glyph leaves a cleared cell, never the previous live glyph.
    RenderIntoCell(LiveFont(size), code, Glyphs.LiveGlyphBuffer.data(), w, h, true);
    return;
  }
  const int index = GlyphCellIndex(code);
  if (index < 0 || Glyphs.GlyphCache.size() < CacheBytes() || CacheBytes() == 0) return;
  uint8_t* cell = Glyphs.GlyphCache.WritableData() + static_cast<size_t>(index) * static_cast<size_t>(g.GlyphCellBytes);
  RenderIntoCell(Glyphs.font.get(), code, cell, g.GlyphCellWidth, g.GlyphCellHeight, false);
}

void BuildGlyphCache() {
  if (!AllocateZeroed(Glyphs.GlyphCache, CacheBytes())) return;
  if (CacheBytes() == 0) return;
  // The face, size or weight may have changed since the last build (the settings screen).
  Glyphs.font = platform::Font::Open(g.FontName, CacheFontPixels(), Bold());
  Glyphs.liveFont.reset();
  ForEachCellCode([](uint32_t code) { RenderGlyph(code, 0); });
  // The game folder may be read-only (an installed game): the user's cache folder then
  // holds the file. A cache that cannot be written anywhere is used all the same.
  Glyphs.filePath.clear();
  const std::string here = GameFolderCachePath();
  if (WriteCacheFile(here)) {
    UseWrittenCacheFile(here);
    return;
  }
  const std::string fallback = GlyphCacheFallbackPath();
  if (platform::CreateFolder(platform::UserCacheFolder()) && WriteCacheFile(fallback)) {
    UseWrittenCacheFile(fallback);
  }
}

std::vector<uint8_t> GlyphCacheHeader() {
  std::vector<uint8_t> header(kGlyphCacheHeaderSize, 0);
  header[0] = static_cast<uint8_t>(g.GlyphCellWidth & 0xFF);
  header[1] = static_cast<uint8_t>(g.GlyphCellHeight & 0xFF);
  const size_t n = std::min(g.FontName.size(), kGlyphCacheNameSize);
  std::memcpy(header.data() + 2, g.FontName.data(), n);
  return header;
}

namespace {
bool HeaderMatches(std::span<const uint8_t> header) {
  platform::ByteReader reader(header);
  if (reader.U8() != (g.GlyphCellWidth & 0xFF) || reader.U8() != (g.GlyphCellHeight & 0xFF)) return false;
  // The names compare as NUL-terminated texts of at most 120 bytes.
  const std::string stored = reader.FixedString(kGlyphCacheNameSize);
  const std::string wanted = std::string(g.FontName.c_str()).substr(0, kGlyphCacheNameSize);
  return !reader.Failed() && stored == wanted;
}
}  // namespace

bool GlyphCacheFileMatches(std::span<const uint8_t> file) {
  // The length is checked as well as the header: the header keeps only the low 8 bits of the
  // cell size, and a short file would leave cells undefined.
  return CacheBytes() != 0 && file.size() == CacheFileBytes() && HeaderMatches(file);
}

int LoadGlyphCacheFile(const std::string& path) {
  const std::optional<uint64_t> size = platform::FileSize(path);
  if (!size || *size != CacheFileBytes() || CacheBytes() == 0) return 1;
  // The header first: a file made for another font is not mapped.
  const auto header = platform::ReadFileRange(path, 0, kGlyphCacheHeaderSize);
  if (!header || !HeaderMatches(*header)) return 1;
  // Mapped, not read: a page of text touches a few hundred of the thousands of cells.
  if (!Glyphs.GlyphCache.MapFile(path, kGlyphCacheHeaderSize, CacheBytes())) return 1;
  Glyphs.filePath = path;
  return 0;
}

std::string GlyphCacheFallbackPath() {
  return platform::JoinPath(platform::UserCacheFolder(), core::GameFileName() + kGlyphCacheFileName);
}

void LoadOrBuildGlyphCache() {
  Glyphs.liveFont.reset();
  if (const auto here = platform::ResolvePath(kGlyphCacheFileName, g.CurrentDir)) {
    if (LoadGlyphCacheFile(*here) == 0) return;
  }
  if (LoadGlyphCacheFile(GlyphCacheFallbackPath()) == 0) return;
  BuildGlyphCache();
}

}  // namespace scene
