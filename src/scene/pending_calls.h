// Scene work that is not built yet: each is a stand-in here that does the least sound
// thing until the layer's own definition replaces it (both together fail the link).
#pragma once

#include <cstdint>

namespace scene {

// The choice frames and buttons blended into the snapshot in choice mode.
void BlendChoicesToSnapshot(int32_t image);

}  // namespace scene
