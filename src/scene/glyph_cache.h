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
#include "scene/zeroed_allocator.h"

namespace scene {

constexpr int kGlyphCellCount = 9264;
constexpr size_t kGlyphCacheHeaderSize = 128;
constexpr size_t kGlyphCacheNameSize = 120;
constexpr const char* kGlyphCacheFileName = "_FONTSET.KYV";

// The cells: read from the file, each the first time it is drawn, into memory the system
// hands out zeroed, so that memory follows the cells a page shows (a mapping would bring in the
// pages around every cell touched); or rendered here when no file could be written. A cell
// that cannot be read whole (the file shrank since it was opened, a read error) stays cleared
// and is not read again.
class GlyphCells {
 public:
  // kGlyphCellCount cells of `cell_bytes` of our own, every byte `value`; throws
  // std::bad_alloc when memory cannot hold them.
  void Fill(size_t cell_bytes, uint8_t value);
  // kGlyphCellCount cells of `cell_bytes` at `offset` of an open file, none read yet; false
  // (and empty) when the file is not exactly offset + the cells long or memory cannot hold
  // them.
  bool ReadFromFile(platform::ReadOnlyFile file, uint64_t offset, size_t cell_bytes);
  void clear();
  // Every cell's bytes together; 0 when empty.
  size_t size() const { return bytes_.size(); }
  size_t CellBytes() const { return cell_bytes_; }
  // Cell `index`, read now when it comes from the file and was not read yet; nullptr outside.
  const uint8_t* Cell(size_t index);
  // Cell `index` for rendering into it: never read from the file afterwards.
  uint8_t* WritableCell(size_t index);
  // Whether the cells come from a file rather than being rendered here.
  bool FromFile() const { return file_.IsOpen(); }
  // How many cells were read from the file, or tried (for tests).
  size_t CellsRead() const { return cells_read_; }

 private:
  bool Inside(size_t index) const {
    return cell_bytes_ != 0 && index < bytes_.size() / cell_bytes_;
  }
  std::vector<uint8_t, ZeroedAllocator<uint8_t>> bytes_;
  size_t cell_bytes_ = 0;
  platform::ReadOnlyFile file_;
  uint64_t offset_ = 0;          // of the first cell in the file
  std::vector<bool> loaded_;     // per cell, with a file: read (or tried) already
  size_t cells_read_ = 0;
};

// A build after a start that found no cache: the cells are rendered in index order, a few
// after each frame, and written to the file as they come, so that the first picture waits for
// none of them; a cell drawn before its turn is rendered into the cache when first asked for.
// The file's bytes are those of a build done at once.
// Where a build writes its cells, tried in this order.
enum GlyphCacheTarget : int { kTargetGameFolder, kTargetUserCacheFolder, kTargetMemory };
struct GlyphCacheBuild {
  int target = kTargetGameFolder;                      // a GlyphCacheTarget
  std::unique_ptr<platform::AtomicFileWriter> file;    // the target's file; none for memory
  std::string path;
  size_t next = 0;                                     // the next cell to render for the target
  size_t pieceFirst = 0;                               // the cell at the start of `piece`
  std::vector<uint8_t> piece;                          // rendered cells not yet written
  std::vector<bool> drawn;                             // cells rendered into GlyphCache already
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
  std::unique_ptr<platform::Font> font;     // the message font at the cache's size, during a build
  std::unique_ptr<platform::Font> liveFont; // the message font at the last live size
  int32_t liveSize = 0;
  std::string filePath;                     // where the cache was read from or written to
  std::unique_ptr<GlyphCacheBuild> build;   // a build under way after the start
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
// The cell's coverage plane (its outline plane follows), read from the cache file when it is
// first asked for; nullptr when the code has no cell or no cache is loaded.
const uint8_t* GlyphCell(uint32_t code);

// The code rendered into cell `index`, or 0 for a cell no code renders: the single bytes
// 0x20-0x7E and 0xA1-0xDF, and lead 0x81-0x9F or 0xE0-0xEF with trail 0x40-0xFC but 0x7F.
uint32_t CellCode(size_t index);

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
// Start-up: removes the temporaries of a build that was killed (beside the cache in the game
// folder and in the user's cache folder, whatever their age), then reads "_FONTSET.KYV" when
// it was made for this font and cell size (the game folder first, then the user's cache
// folder), else starts a build, which ContinueGlyphCacheBuild carries on after each frame.
void LoadOrStartGlyphCache();
// The same, with the build finished before it returns.
void LoadOrBuildGlyphCache();
// The first step of LoadOrStartGlyphCache.
void RemoveGlyphCacheTemporaries();
// Renders every cell with the current font settings (FontName, FontSizeBase, bold G52,
// FONT_PRIMITIVE) and writes the cache file: into the game folder, or into the user's cache
// folder when the game folder cannot be written or holds something other than a regular file
// at its name (reported on stderr and left alone). Does not recompute the cell size. A quit
// signal stops the build: no cells, no file, no temporary. A build under way is replaced.
void BuildGlyphCache();
// Starts that build and returns before any cell is rendered.
void StartGlyphCacheBuild();
// Carries a build under way on for a few milliseconds (after a frame is shown); once every cell
// is written, the cache is read from its file as after a start that found it.
void ContinueGlyphCacheBuild();
// Carries a build under way on to its end.
void FinishGlyphCacheBuild();
// Ends a build under way without a file (the program ends): its temporary is removed.
void DropGlyphCacheBuild();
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
