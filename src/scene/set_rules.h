// Composite entries of the expanded character and background sets: the layer lines of one '#'
// name, and the file and offsets of a character body or part line, a face part line and a
// background layer line.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ansi_string.h"

namespace scene {

// The layer lines of the '#' entry `name` of `rules` (at most `max_lines`, up to the next '#'
// line), or false when the entry is not listed, after telling the script-error reporter.
bool FindRuleEntry(const platform::StringList& rules, const platform::AnsiString& name,
                   int max_lines, std::vector<platform::AnsiString>* lines);

// A part line: the file, and after a ',' its x and y offsets (a field that is not a decimal
// number counts as 0).
struct SpritePart {
  platform::AnsiString file;
  int32_t x = 0;
  int32_t y = 0;
};
SpritePart ParseSpritePart(const platform::AnsiString& line);
// A layer line of a background composite: the file, and after a ',' its x and y offsets read
// as script numbers ('$10' is 16, '+20' is 0).
SpritePart ParseBackgroundLayer(const platform::AnsiString& line);
// A character body line: the file, and its x and y offsets read as script numbers.
SpritePart ParseBodyLine(const platform::AnsiString& line);

}  // namespace scene
