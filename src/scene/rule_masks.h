// Rule masks: the ten generated grey masks the wipes use, and rule pictures loaded by name;
// both are kept as the transition state's mask image and its blend graph.
#pragma once

#include <cstdint>

#include "platform/ansi_string.h"

namespace scene {

// Paints the screen-sized 8-bit mask of pattern 0-9 into RuleMaskImage (the old one freed);
// the blend graph is left as it is. Other pattern numbers leave the new mask all level 0.
void MakeRuleMask(int pattern);
// Makes RuleMaskGraph anew from RuleMaskImage (-1 when there is no image).
void RemakeRuleMaskGraph();
// Loads the named rule picture into RuleMaskImage and makes its blend graph; a picture that
// cannot be loaded leaves both -1. The name is remembered as RulePictureName.
void LoadRulePicture(const platform::AnsiString& name);
// The MASK command: a name loads that rule picture; none empties the name and drops the image.
void SetRuleMask(const platform::AnsiString& name, bool has_name);

}  // namespace scene
