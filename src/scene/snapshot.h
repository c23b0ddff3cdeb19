// The scene snapshot: the current scene composed on the processor into one screen-sized soft
// image (no transition, zoom, shake, alpha or glyphs), and a background composed alone for the
// maintenance tool's bitmap export.
#pragma once

#include <cstdint>
#include <string_view>

namespace scene {

// Rebuilds the snapshot (Scene.snapshot) and answers it; it lives until the next capture.
int CaptureSceneSnapshot();
void FreeSceneSnapshot();
// Blends the objects of a layer into the snapshot at their places, without their alpha.
void BlendObjectLayerToSnapshot(int layer);
// Blends the frame and then the text of every shown choice button at the button's place.
void BlendChoicesToSnapshot(int32_t image);
// A new screen-sized soft image of a picture or a '#' background composite (the caller frees
// it), or -1 for a composite that is not listed.
int MakeCompositeGraphic(std::string_view name);

}  // namespace scene
