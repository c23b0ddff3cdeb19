// SCROLL: pans a picture larger than the screen across it in a loop of its own frames, stopped
// by a mouse button, and leaves the picture's last screenful as the background.
#pragma once

#include <string_view>

namespace scene {

// Direction 0 down to the top of the picture, 1 right to its left edge, 2 up to its bottom,
// 3 left to its right edge; speed 0-5 moves 1, 2, 4, 8, 16 or 32 pixels a frame. Other
// directions or speeds, or a missing picture, do nothing.
void ScrollPicture(std::string_view name, int direction, int speed);

// The end view a SCROLL left stays the background until the next one is shown. It is kept in
// S860 under the engine's own mark, which a save holds, so that every path shows it; the next
// background clears the mark and leaves any other value there alone.
void ForgetScrollView();
// The background graph as the end view again, when the background shown is a SCROLL's.
void ShowScrollEndView();
// The end view copied to (0, 0) of `target`; false when the background is not a SCROLL's.
bool BlitScrollEndView(int target);

}  // namespace scene
