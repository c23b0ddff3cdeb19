// The face picture beside the message text: plain pictures or composites of face and face part,
// placed by the game's face anchors against the message window.
#pragma once

#include <cstdint>
#include <string_view>

namespace scene {

// Shows the face (an empty name hides it, without a transition), then starts the transition
// when the effect is not negative.
void ShowFace(std::string_view name, int effect);
// The backlog replay hides the face: not shown and no name (its graphs stay); beside a face
// that narrows the text the line gets its full column count again, and the text no shift.
void HideFaceForReplay();
// The face and its part with the face position moved by (x, y); nothing while it is hidden.
// The message window draws them in its turn, at the draw origin plus the shake.
void DrawFacePictures(int32_t x, int32_t y);

}  // namespace scene
