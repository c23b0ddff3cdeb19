// The gallery definition (`_view`) as read at start-up: the picture registry of every CG
// gallery picture, its seen bits, and the line helpers the gallery viewer shares.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"

namespace screens {

using platform::AnsiString;

constexpr int kMaxCgPictures = 16384;  // the seen bits of the global save
constexpr int kViewerPages = 10;
constexpr int kEntryFields = 50;       // fields 0-49 of a CG entry

struct GalleryIndexState {
  platform::StringList CgRegistry;  // upper case, marks removed, in definition order
  int32_t PictureFieldStart = 0;    // once a CG page gives GRA, 1 for every later page too
  // Registry position of the first picture of each page, so that a later CG page's pictures
  // keep their own bits.
  std::array<int32_t, kViewerPages> PageRegistryOffset{};
  // The end of each page's pictures in the registry and the field its entries were read from:
  // the viewer counts a page's bits the same way and never past its own pictures.
  std::array<int32_t, kViewerPages> PageRegistryEnd{};
  std::array<int32_t, kViewerPages> PageFieldStart{};
};
extern GalleryIndexState GalleryIndex;

// One definition line split at its first ':' (a line without one is all key).
struct ViewLine {
  AnsiString key;
  AnsiString value;
};
ViewLine SplitViewLine(std::string_view line);
// A whole decimal number (blanks around allowed); nothing for anything else.
std::optional<int32_t> WholeNumber(std::string_view text);
// Numeric field n of a value; nothing when it is missing or not a whole number.
std::optional<int32_t> NumberField(std::string_view value, int n);
// The page number of ":VIEW_n", or nothing for any other line.
std::optional<int32_t> ViewSectionNumber(std::string_view line);
// Whether a name carries a double-byte mark (at a character boundary).
bool HasCgMark(std::string_view name, std::string_view mark);
// The first occurrence of each of the seven picture marks removed ("○" too).
AnsiString RemoveCgMarks(std::string_view name);
// The pictures of a CG entry: fields `first` to 49, up to the first empty one.
std::vector<AnsiString> EntryPictures(std::string_view value, int first);

// Builds CgRegistry from the definition's lines (the string pool of "_VIEW").
void BuildGalleryIndexFrom(const std::vector<AnsiString>& lines);
// Loads "_VIEW" into script slot 1 and builds the registry from it (empty when it is missing).
void BuildGalleryIndex();

// Registry position of a picture (letter case ignored), or -1.
int32_t CgRegistryPosition(std::string_view name);
// A registered picture whose seen bit is set.
bool IsCgSeen(std::string_view name);
// Sets the seen bit of a registered picture; other names are ignored.
void MarkCgSeen(std::string_view name);

}  // namespace screens
