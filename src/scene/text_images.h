// Text images and the page end: per-character page images made from glyph cells, strings
// drawn into soft images, closing a message page into the backlog lists, and laying a whole
// page out again at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"

namespace scene {

using platform::AnsiString;
using platform::StringList;

constexpr int kGlyphSpriteCapacity = 2000;
constexpr int kBacklogLimit = 300;   // entries kept after a page end ...
constexpr int kBacklogTrim = 50;     // ... by dropping this many of the oldest

// The character images of the page: soft image, graph and top-left inside the text area.
struct GlyphSprites {
  std::array<int32_t, kGlyphSpriteCapacity> soft{};
  std::array<int32_t, kGlyphSpriteCapacity> graph{};
  std::array<int32_t, kGlyphSpriteCapacity> x{};
  std::array<int32_t, kGlyphSpriteCapacity> y{};
  int32_t count = 0;
};

// One entry per recorded page in each list, oldest first:
//   text        the page's lines joined by "\n", bracket tags removed;
//   background  BackgroundName, or "%s,%d,%d,%d" of BackgroundName, S151, S157, S158 while
//               the background zoom is on (S150 not 0);
//   characters  the names of the shown character slots joined by ",", then "," and
//               CharacterLine in decimal; empty when no character is shown;
//   speaker     PageSpeaker + "," + PageVoices.
// Where a voice of a page was written: its name and the script line that names it.
struct VoicePlace {
  AnsiString name;
  std::string place;  // "script NAME, line N"
};
using VoicePlaces = std::vector<VoicePlace>;

struct BacklogLists {
  StringList text;
  StringList background;
  StringList characters;
  StringList speaker;
  // Per entry, where its voices were written; kept for the run only, not saved, so an entry
  // read from a save has none (the list may be shorter than the others).
  std::vector<VoicePlaces> voice_places;
};

// The page state this unit shares with the message text engine (which appends to PageLines
// and fills GlyphSpriteList through MakeCharImage while it types).
struct TextImagesState {
  GlyphSprites GlyphSpriteList;
  int32_t PageImage = -1;         // soft image of the text area, cleared at every page end
  int32_t PageImageChanged = 0;   // the composer remakes its page graph and clears it
  StringList PageLines;           // the lines of the current page, the last one being typed
  BacklogLists Backlog;
  AnsiString PageSpeaker;         // the speaker recorded with the page
  AnsiString PageVoices;          // comma-separated voices of the page
  VoicePlaces PageVoicePlaces;    // where the page's voices were written
};
extern TextImagesState TextPage;

// One character of a text at byte i: a lead byte with its trail byte, or any other single
// byte (a lead byte at the very end included), so a walk never reads past the text.
struct TextChar {
  uint32_t code = 0;
  size_t bytes = 1;
};
TextChar CharAt(std::string_view text, size_t i);

// Glyph colouring: blue, green and red of `colour` each ANDed with the coverage byte v,
// alpha the outline byte o (0xAARRGGBB).
uint32_t GlyphColour(uint32_t colour, uint8_t v, uint8_t o);

// Page images: append an image of the code's cache cell (GlyphCellWidth × GlyphCellHeight),
// or of a live glyph of `size` ((size + 12) × (size + 20)), at (x, y) of the text area.
// Codes below 0x20 and codes at or above 0xE0 without a cell draw nothing (live glyphs: every
// code from 0x20 up); a full list drops the character.
void MakeCharImage(uint32_t code, uint32_t colour, int32_t x, int32_t y);
void MakeLiveCharImage(uint32_t code, uint32_t colour, int32_t x, int32_t size, int32_t y);

// OR a cache cell, or a freshly rendered live glyph, into a soft image at (x, y), clipped.
void BlitGlyphToImage(uint32_t code, uint32_t colour, int32_t x, int32_t image, int32_t y);
void BlitLiveGlyphToImage(uint32_t code, uint32_t colour, int32_t x, int32_t size,
                          int32_t image, int32_t y);

// Strings into soft images; `pitch` is the advance of a full-width character (a single byte
// advances half of it). Every byte counts, brackets included; a lead byte without its trail
// at the text's end is a code of its own. Drawing stops before the image's right edge.
void DrawStringToImage(std::string_view text, int32_t x, int32_t y, int32_t image, int32_t pitch);  // colour S30
void DrawStringToImageColoured(std::string_view text, int32_t x, int32_t y, uint32_t colour,
                               int32_t image, int32_t pitch);
// Centred across the image (the choice buttons); [C rgb] tags change the colour, other tags
// are not drawn. Nothing is drawn when the text is wider than the image.
void DrawCentredString(std::string_view text, int32_t y, int32_t pitch, int32_t image, uint32_t colour);
// With live glyphs of `size`.
void DrawOutlinedString(std::string_view text, int32_t x, int32_t y, int32_t image,
                        uint32_t colour, int32_t size, int32_t pitch);
// Byte length without the single bytes inside bracket tags (double-byte characters count 2).
int32_t CountVisibleChars(std::string_view text);

// No-line-start characters: closing punctuation and small kana (36 codes).
bool IsNoLineStartChar(uint32_t code);
// The no-line-start rule where a row ends, shared by the message window and the backlog list.
// A closing mark that ends its line may stand one place beyond the row (hangs); one that would
// open a row in the middle of a line takes the character before it along to that row (that
// character is carried), unless the character is a closing mark itself.
bool HangsPastRow(uint32_t code, bool ends_line);
bool CarriedWithNext(uint32_t code, uint32_t next, bool next_ends_line);

// The layout of one typed double-byte character, shared by the typing step and
// RetypesetPage: `code` was taken from `line` and `next` is the 0-based index of the byte
// after it. Applies the hang, the carry, the wrap and the indent to column and row (in
// half-width units and rows) and answers the character's place inside the text area; the
// caller advances the column by 2 afterwards.
struct TextPlace {
  int32_t x = 0;
  int32_t y = 0;
};
TextPlace PlaceTypedCharacter(uint32_t code, std::string_view line, size_t next,
                              int32_t& column, int32_t& row, int32_t face_shift);

// Start-up: PageLines and the four backlog lists, empty.
void CreateMessageLists();
// Frees the page's character images (count 0).
void FreeGlyphSprites();
// Makes the graphs of the page's character images again from their soft images, after every
// graph was freed (a graphics restore).
void RemakeGlyphGraphs();
// Ends the page: frees its images, clears PageImage, resets the typing position and pace,
// records the page into the backlog lists while a game runs (S1 not 0), empties PageLines,
// PageSpeaker and PageVoices, trims the lists past 300 entries, and lets the name plate go.
void EndMessagePage();
// Notes that the record running now writes the page's voice `name` (CV), or the lower-case
// voice tags of the message line `line`, for the page's backlog entry.
void NoteVoicePlace(std::string_view name);
void NoteLineVoicePlaces(std::string_view line);
// Where voice `name` of backlog entry `entry` was written; with `entry` -1, in the newest entry
// that names it. Empty when no entry knows (a page read from a save).
std::string BacklogVoicePlace(std::string_view name, int32_t entry);
// The text a page records: lines joined by "\n" (empty lines after the first skipped),
// lower-case "[cv name]" tags taken out into `voices` (comma-joined onto what it holds),
// doubled line breaks made single, and every bracket tag removed.
AnsiString PageTextForBacklog(const StringList& lines, AnsiString& voices);
// Lays the lines out as the current page at once, as typing showed them: every line starts in
// `colour` and its colour words change it. Their control words run again for their sounds,
// pictures and pace (after a load, and in the backlog replay); the typing position, colour
// and state and the waits are left as they were. A last line still being typed is laid out
// up to the byte `last_line_typed`, where the typing goes on.
void RetypesetPage(uint32_t colour, const StringList& lines,
                   size_t last_line_typed = std::string_view::npos);

}  // namespace scene
