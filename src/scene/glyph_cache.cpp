// The glyph cache: building it with the message font, reading and writing "_FONTSET.KYV",
// and the softening passes that make each cell's outline plane.
#include "scene/glyph_cache.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/byte_reader.h"
#include "platform/user_folders.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "platform/quit_signals.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "scene/text_images.h"

namespace scene {

GlyphCacheState Glyphs;

void GlyphCells::Fill(size_t cell_bytes, uint8_t value) {
  clear();
  const size_t count = cell_bytes * kGlyphCellCount;
  // Zero cells are left as the system hands them out, so their pages cost nothing until drawn.
  if (value == 0) bytes_.resize(count);
  else bytes_.assign(count, value);
  cell_bytes_ = cell_bytes;
}

bool GlyphCells::ReadFromFile(platform::ReadOnlyFile file, uint64_t offset, size_t cell_bytes) {
  clear();
  const uint64_t count = static_cast<uint64_t>(cell_bytes) * kGlyphCellCount;
  const std::optional<uint64_t> size = file.Size();
  if (cell_bytes == 0 || !size || *size < offset || *size - offset != count) return false;
  try {
    bytes_.resize(static_cast<size_t>(count));
    loaded_.assign(kGlyphCellCount, false);
  } catch (const std::bad_alloc&) {
    clear();
    return false;
  }
  cell_bytes_ = cell_bytes;
  file_ = std::move(file);
  offset_ = offset;
  return true;
}

void GlyphCells::clear() {
  decltype(bytes_)().swap(bytes_);
  cell_bytes_ = 0;
  file_ = platform::ReadOnlyFile();
  offset_ = 0;
  std::vector<bool>().swap(loaded_);
  cells_read_ = 0;
}

const uint8_t* GlyphCells::Cell(size_t index) {
  if (!Inside(index)) return nullptr;
  uint8_t* cell = bytes_.data() + index * cell_bytes_;
  if (FromFile() && !loaded_[index]) {
    // Tried once: a cell that cannot be read is not asked of the disc again every frame.
    loaded_[index] = true;
    ++cells_read_;
    if (!file_.ReadAt(offset_ + index * cell_bytes_, std::span<uint8_t>(cell, cell_bytes_))) {
      std::memset(cell, 0, cell_bytes_);  // a short read may have filled part of it
    }
  }
  return cell;
}

uint8_t* GlyphCells::WritableCell(size_t index) {
  if (!Inside(index)) return nullptr;
  if (FromFile()) loaded_[index] = true;
  return bytes_.data() + index * cell_bytes_;
}

namespace {

using core::g;

// Gains of the four softening passes, from coverage to outline.
constexpr std::array<int, 4> kBlurGains = {512, 384, 384, 384};

size_t CellPlaneBytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h); }

size_t CacheBytes() {
  return g.GlyphCellBytes > 0 ? static_cast<size_t>(g.GlyphCellBytes) * kGlyphCellCount : 0;
}

// Whether the cells in memory are of the current cell size.
bool CacheFitsCellSize() {
  return CacheBytes() != 0 &&
         Glyphs.GlyphCache.CellBytes() == static_cast<size_t>(g.GlyphCellBytes);
}

// The file's full length for the current cell size.
size_t CacheFileBytes() { return kGlyphCacheHeaderSize + CacheBytes(); }

// A cache of an absurd cell size from the game description that memory cannot hold stays
// empty (text then draws nothing) instead of ending the program.
bool AllocateZeroed(GlyphCells& cells) {
  try {
    cells.Fill(static_cast<size_t>(g.GlyphCellBytes), 0);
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

bool GlyphFontBold() { return script::GetG(script::kGBold) != 0; }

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

// The cache file is written while the cells are rendered, this many at a time, so that the
// cells of the whole cache are never held in memory together.
constexpr size_t kCellsPerPiece = 256;
// What a build may take after each frame: the frame is shown first, and the next is not held
// back noticeably.
constexpr auto kBuildStep = std::chrono::milliseconds(4);

std::string GameFolderCachePath() {
  return platform::ResolveNewPath(kGlyphCacheFileName, g.CurrentDir);
}

// The cache file of a target; empty when the user's cache folder cannot be made.
std::string TargetPath(int target) {
  if (target == kTargetGameFolder) return GameFolderCachePath();
  return platform::CreateFolder(platform::UserCacheFolder()) ? GlyphCacheFallbackPath() : std::string();
}

// Opens the file of the build's target with its header written, or, when it cannot be
// written (a read-only game folder, a link or folder at the name), of the next target: the
// user's cache folder, then memory alone. The cells are rendered from the first again. A
// folder that cannot be written fails before a cell is rendered; an old file stays whole
// until the new one is complete. Anything but a regular file at the path (a link a game
// folder brought along) is left alone.
void OpenBuildTarget(GlyphCacheBuild& build) {
  build.next = build.pieceFirst = 0;
  build.file.reset();
  build.path.clear();
  for (; build.target < kTargetMemory; ++build.target) {
    const std::string path = TargetPath(build.target);
    if (path.empty()) continue;
    auto file = std::make_unique<platform::AtomicFileWriter>(path);
    if (file->Refused()) {
      std::fprintf(stderr, "kyve: %s: not a regular file; left alone, the glyph cache is not "
                   "written there\n", path.c_str());
      continue;
    }
    if (!file->Write(GlyphCacheHeader())) continue;
    build.file = std::move(file);
    build.path = path;
    return;
  }
}

void MoveToNextTarget(GlyphCacheBuild& build) {
  ++build.target;
  OpenBuildTarget(build);
}

// Renders cell `index` into the cache in memory unless it was already.
void DrawCellOnce(GlyphCacheBuild& build, size_t index) {
  if (build.drawn[index]) return;
  build.drawn[index] = true;
  if (const uint32_t code = CellCode(index)) RenderGlyph(code, 0);
}

// Hands the piece to the file once it is full or holds the last cell.
void WritePieceWhenFull(GlyphCacheBuild& build) {
  const size_t count = build.next - build.pieceFirst;
  if (count < kCellsPerPiece && build.next < kGlyphCellCount) return;
  const size_t cell_bytes = static_cast<size_t>(g.GlyphCellBytes);
  if (!build.file->Write(std::span<const uint8_t>(build.piece.data(), count * cell_bytes))) {
    MoveToNextTarget(build);
    return;
  }
  build.pieceFirst = build.next;
}

// Renders the next cell for the file (into the piece) or for memory (into the cache).
void RenderNextCell(GlyphCacheBuild& build) {
  const size_t index = build.next++;
  if (!build.file) {
    DrawCellOnce(build, index);
    return;
  }
  const size_t cell_bytes = static_cast<size_t>(g.GlyphCellBytes);
  uint8_t* cell = build.piece.data() + (index - build.pieceFirst) * cell_bytes;
  std::memset(cell, 0, cell_bytes);
  if (const uint32_t code = CellCode(index)) {
    RenderIntoCell(Glyphs.font.get(), code, cell, g.GlyphCellWidth, g.GlyphCellHeight, false);
  }
  WritePieceWhenFull(build);
}

// Every cell rendered: the file is put in place and the cells written are read back from it,
// each when first drawn, as after a start that found it; the face goes back to the system
// (a start that finds the file never opens it). A file that cannot be put in place moves the
// build to the next target.
void EndBuildWhenDone(GlyphCacheBuild& build) {
  if (build.next < kGlyphCellCount) return;
  if (build.file && !(build.file->Finish() && LoadGlyphCacheFile(build.path) == 0)) {
    // A file that could not be read back may have taken the cells drawn so far with it.
    if (Glyphs.GlyphCache.size() == 0) {
      if (!AllocateZeroed(Glyphs.GlyphCache)) return DropGlyphCacheBuild();
      build.drawn.assign(kGlyphCellCount, false);
    }
    MoveToNextTarget(build);
    return;
  }
  Glyphs.build.reset();
  Glyphs.font.reset();
}

// Renders cells until the build ends or `more` says stop; a quit signal drops the build (the
// program is to end now).
template <typename More>
void CarryBuildOn(More&& more) {
  while (Glyphs.build && more()) {
    if (platform::QuitSignalled()) {
      DropGlyphCacheBuild();
      return;
    }
    for (size_t n = 0; n < 16 && Glyphs.build && Glyphs.build->next < kGlyphCellCount; ++n) {
      RenderNextCell(*Glyphs.build);
    }
    EndBuildWhenDone(*Glyphs.build);
  }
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

uint32_t CellCode(size_t index) {
  if (index < 192) {
    const auto code = static_cast<uint32_t>(index + 0x20);
    return code <= 0x7E || code >= 0xA1 ? code : 0;
  }
  uint32_t lead = static_cast<uint32_t>((index - 192) / 189) + 0x81;
  const uint32_t trail = static_cast<uint32_t>((index - 192) % 189) + 0x40;
  if (lead >= 0xA0) lead += 0xE0 - 0xA0;
  return lead > 0xEF || trail == 0x7F ? 0 : lead * 256 + trail;
}

const uint8_t* GlyphCell(uint32_t code) {
  const int index = GlyphCellIndex(code);
  if (index < 0 || !CacheFitsCellSize()) return nullptr;
  // A cell drawn while the build is under way is rendered now: a page does not wait for it.
  if (Glyphs.build) DrawCellOnce(*Glyphs.build, static_cast<size_t>(index));
  return Glyphs.GlyphCache.Cell(static_cast<size_t>(index));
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
  if (index < 0 || !CacheFitsCellSize()) return;
  uint8_t* cell = Glyphs.GlyphCache.WritableCell(static_cast<size_t>(index));
  RenderIntoCell(Glyphs.font.get(), code, cell, g.GlyphCellWidth, g.GlyphCellHeight, false);
}

void StartGlyphCacheBuild() {
  DropGlyphCacheBuild();
  Glyphs.GlyphCache.clear();
  Glyphs.filePath.clear();
  if (CacheBytes() == 0 || !AllocateZeroed(Glyphs.GlyphCache)) return;
  auto build = std::make_unique<GlyphCacheBuild>();
  try {
    build->piece.resize(kCellsPerPiece * static_cast<size_t>(g.GlyphCellBytes));
    build->drawn.assign(kGlyphCellCount, false);
  } catch (const std::bad_alloc&) {
    Glyphs.GlyphCache.clear();
    return;
  }
  // The face, size or weight may have changed since the last build (the settings screen).
  Glyphs.font = platform::Font::Open(g.FontName, CacheFontPixels(), Bold());
  Glyphs.liveFont.reset();
  OpenBuildTarget(*build);
  Glyphs.build = std::move(build);
}

void ContinueGlyphCacheBuild() {
  if (!Glyphs.build) return;  // every frame of every later start
  const auto end = std::chrono::steady_clock::now() + kBuildStep;
  CarryBuildOn([&] { return std::chrono::steady_clock::now() < end; });
}

void FinishGlyphCacheBuild() {
  CarryBuildOn([] { return true; });
}

void DropGlyphCacheBuild() {
  if (!Glyphs.build) return;
  Glyphs.build.reset();  // the writer removes its temporary
  Glyphs.GlyphCache.clear();
  Glyphs.font.reset();
}

void BuildGlyphCache() {
  StartGlyphCacheBuild();
  FinishGlyphCacheBuild();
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
  if (CacheBytes() == 0) return 1;
  platform::ReadOnlyFile file(path);
  const std::optional<uint64_t> size = file.Size();
  if (!size || *size != CacheFileBytes()) return 1;
  // The header first: a file made for another font is not used.
  std::array<uint8_t, kGlyphCacheHeaderSize> header{};
  if (!file.ReadAt(0, header) || !HeaderMatches(header)) return 1;
  // Kept open and read cell by cell as they are drawn: a page of text touches a few hundred
  // of the thousands of cells.
  if (!Glyphs.GlyphCache.ReadFromFile(std::move(file), kGlyphCacheHeaderSize,
                                      static_cast<size_t>(g.GlyphCellBytes))) {
    return 1;
  }
  Glyphs.filePath = path;
  return 0;
}

std::string GlyphCacheFallbackPath() {
  return platform::JoinPath(platform::UserCacheFolder(), core::GameFileName() + kGlyphCacheFileName);
}

void RemoveGlyphCacheTemporaries() {
  // A build cut short by a kill leaves its temporary: no other build can be running now.
  platform::RemoveWriteTemporaries(g.CurrentDir, [](std::string_view name) {
    return platform::SameText(name, kGlyphCacheFileName);
  });
  const std::string fallback = core::GameFileName() + kGlyphCacheFileName;
  platform::RemoveWriteTemporaries(platform::UserCacheFolder(),
                                   [&](std::string_view name) { return name == fallback; });
}

void LoadOrStartGlyphCache() {
  DropGlyphCacheBuild();
  Glyphs.liveFont.reset();
  RemoveGlyphCacheTemporaries();
  if (const auto here = platform::ResolvePath(kGlyphCacheFileName, g.CurrentDir)) {
    if (LoadGlyphCacheFile(*here) == 0) return;
  }
  if (LoadGlyphCacheFile(GlyphCacheFallbackPath()) == 0) return;
  StartGlyphCacheBuild();
}

void LoadOrBuildGlyphCache() {
  LoadOrStartGlyphCache();
  FinishGlyphCacheBuild();
}

}  // namespace scene
