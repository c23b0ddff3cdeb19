// The graphics restore: every graph made again from the soft images the engine keeps, after the
// presentation was lost, a screen-mode switch, a load, a jump or a memory clear.
#pragma once

namespace screens {

// Flag 1 shows the current scene and open screens again; 0 makes only the standing graphs
// (the caller shows the scene itself).
void RestoreGraphics(int flag);

}  // namespace screens
