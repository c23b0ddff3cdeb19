// The maintenance tool's bitmap export: every expanded character group or background composite
// of the open game composed on the processor and written as a bitmap file.
#pragma once

#include <string>
#include <vector>

#include "platform/ansi_string.h"

namespace program {

// Writes one 32-bit bitmap "<name>.BMP" per '#' name into `folder` (made when missing): mode 1
// the character groups of SpriteRuleNames, any other mode the background composites of
// BgRuleNames. The game's archives must be open, its description read and the set expanded.
// Answers the problems, each naming the file and the cause; empty when every file was written.
std::vector<std::string> ExportSetBitmaps(int mode, const std::string& folder);

// The file a '#' name is written to: one plain file name inside `folder`, never a path.
std::string SetBitmapPath(const std::string& folder, const platform::AnsiString& name);

// A character group drawn onto a screen-sized image cleared to white with alpha 0: the first
// picture centred and standing on the bottom edge, every picture at its offsets from there.
// The caller frees the image.
int ComposeSpriteGroup(const platform::AnsiString& name);

}  // namespace program
