// Character and background sets: blocks of alternatives in the set scripts multiplied out into
// '#' rule names with their layer lines.
#pragma once

#include <string>
#include <vector>

#include "platform/ansi_string.h"

namespace resources {

// Expands the lines of a set script (a slot's string pool; the first line, the section header,
// is not examined) into SpriteRuleLines (mode 0) or BgRuleLines (mode 1).
void ExpandSpriteSets(const std::vector<platform::AnsiString>& lines, int mode);
// Fills SpriteRuleNames (mode 0) or BgRuleNames (mode 1) with the '#' names of the expanded
// lines, up to a "#END" line.
void CollectRuleNames(int mode);

// The expansion itself, into `out`; blocks over 100 bodies or 300 entries of another group
// keep their first entries, and the output stops growing at 500,000 lines.
void ExpandSetLines(const std::vector<platform::AnsiString>& lines, platform::StringList& out);

}  // namespace resources
