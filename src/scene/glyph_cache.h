// The glyph cache: one pre-rendered cell (coverage plane, then softened outline plane) for
// every Shift-JIS character the engine shows, kept on disk as "_FONTSET.KYV", and the
// rendering of single glyphs at other sizes ("live" glyphs).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/file_system.h"
#include "platform/fonts.h"

namespace scene {

constexpr int kGlyphCellCount = 9264;
constexpr size_t kGlyphCacheHeaderSize = 128;
constexpr size_t kGlyphCacheNameSize = 120;
constexpr const char* kGlyphCacheFileName = "_FONTSET.KYV";

// The cells: rendered here (bytes of our own) or read from the file (its read-only mapping,
// never copied, so memory follows the cells a page shows). Reads go through the span of the
// cells, so they stay within them.
class GlyphCells {
 public:
  // Cells of our own, every byte `value`, after `room` bytes kept for the file's header;
  // throws std::bad_alloc as a vector does.
  void assign(size_t count, uint8_t value, size_t room = 0);
  // Our own cells with the room before them, for writing the file without a copy; empty when
  // the cells are mapped.
  std::span<uint8_t> WithRoom() { return Mapped() ? std::span<uint8_t>() : std::span<uint8_t>(owned_); }
  // The `count` bytes at `offset` of the file, mapped; false (and empty) when the file cannot be
  // mapped or is not exactly offset + count bytes long.
  bool MapFile(const std::string& path, size_t offset, size_t count);
  void clear();
  size_t size() const { return cells_.size(); }
  const uint8_t* data() const { return cells_.data(); }
  // For rendering into the cells: mapped cells are copied into our own first.
  uint8_t* WritableData();
  // Whether the cells are read from a mapped file rather than held in memory of our own.
  bool Mapped() const { return !cells_.empty() && owned_.empty(); }
  uint8_t operator[](size_t i) const { return cells_[i]; }
  std::span<const uint8_t>::iterator begin() const { return cells_.begin(); }
  std::span<const uint8_t>::iterator end() const { return cells_.end(); }

 private:
  std::vector<uint8_t> owned_;  // the room, then the cells
  platform::MappedFile mapped_;
  std::span<const uint8_t> cells_;
};

// The cache and its work buffers. The cell size (core::g.GlyphCellWidth, GlyphCellHeight,
// GlyphCellBytes) is fixed by the start-up's font choice.
struct GlyphCacheState {
  GlyphCells GlyphCache;                    // kGlyphCellCount cells of GlyphCellBytes
  platform::GlyphImage GlyphOutlineBuffer;  // the rendered glyph box
  std::vector<uint8_t> BlurScratch;         // between the blur passes, one plane of a cell
  std::vector<uint8_t> LiveGlyphBuffer;     // the last live glyph: coverage then outline plane
  int32_t liveWidth = 0;                    // cell size of the live glyph in LiveGlyphBuffer
  int32_t liveHeight = 0;
  std::unique_ptr<platform::Font> font;     // the message font at the cache's size
  std::unique_ptr<platform::Font> liveFont; // the message font at the last live size
  int32_t liveSize = 0;
  std::string filePath;                     // where the cache was read from or written to
};
extern GlyphCacheState Glyphs;

// The cell of a character code (one byte, or lead × 256 + trail), or -1 when it has none:
// 0x20-0xDF, and lead 0x81-0x9F or 0xE0-0xEF with trail 0x40-0xFC.
int GlyphCellIndex(uint32_t code);

// A font size in points for the screen's density: size × 96 / dots per inch, truncated. A
// screen that reports no density (0 or less) counts as 96, so the size stays as it is.
int ScaleFontSizeForDpi(int size, int dots_per_inch);
// The same for the screen in use.
int ScaleFontSizeForDpi(int size);
// The cell's coverage plane (its outline plane follows), or nullptr when the code has no cell
// or no cache is loaded.
const uint8_t* GlyphCell(uint32_t code);

// Every code with a cell, in the order the cells are rendered: the single bytes 0x20-0x7E and
// 0xA1-0xDF, then lead 0x81-0x9F and 0xE0-0xEF with every trail 0x40-0xFC but 0x7F.
template <typename Visit>
void ForEachCellCode(Visit&& visit) {
  for (uint32_t c = 0x20; c <= 0x7E; ++c) visit(c);
  for (uint32_t c = 0xA1; c <= 0xDF; ++c) visit(c);
  for (uint32_t first : {0x81u, 0xE0u}) {
    const uint32_t last = first == 0x81u ? 0x9Fu : 0xEFu;
    for (uint32_t l = first; l <= last; ++l) {
      for (uint32_t t = 0x40; t <= 0xFC; ++t) {
        if (t != 0x7F) visit(l * 256 + t);
      }
    }
  }
}

// The em height in pixels of a font of `points`, scaled for the screen's density and turned
// into pixels as the class library's font does (rounded): 16 for 12 points.
int FontPixelsForPoints(int points);
// The weight the glyph fonts are rendered with (G52).
bool GlyphFontBold();
// Copies a rendered box into a coverage plane of w × h with its top-left at (left, top),
// cut to the plane; `outline_levels` maps coverage to the outline call's 65 levels.
void CopyGlyphBox(const platform::GlyphImage& box, uint8_t* plane, int w, int h, int left, int top,
                  bool outline_levels);

// Start-up: the glyph work buffers (sized from the cell size) and a clean text-image state.
void CreateGlyphBuffers();
// Start-up: reads "_FONTSET.KYV" when it was made for this font and cell size (the game
// folder first, then the user's cache folder), else builds the cache and writes it.
void LoadOrBuildGlyphCache();
// Renders every cell with the current font settings (FontName, FontSizeBase, bold G52,
// FONT_PRIMITIVE) and writes the cache file: into the game folder, or into the user's cache
// folder when the game folder cannot be written. Does not recompute the cell size.
void BuildGlyphCache();
// Renders one character: size 0 into its cache cell (nothing for a code without a cell),
// size > 0 into LiveGlyphBuffer as a cell of (size + 12) × (size + 20) per plane.
void RenderGlyph(uint32_t code, int size);
// One softening pass over a w × h plane: the weighted 3 × 3 sum of each inner pixel times
// gain, >> 11, clamped to 255. Border rows and columns of the target are not written.
void BlurPlane(const uint8_t* source, uint8_t* target, int w, int gain, int h);

// The file: the 128-byte header for the current cell size and FontName; whether a whole file
// matches it (header and exact length); reading one file (0 loaded, 1 missing or not
// matching); and the cache-folder path that stands in for an unwritable game folder.
std::vector<uint8_t> GlyphCacheHeader();
bool GlyphCacheFileMatches(std::span<const uint8_t> file);
int LoadGlyphCacheFile(const std::string& path);
std::string GlyphCacheFallbackPath();

}  // namespace scene
