// The one instance of the scene's state.
#include "scene/scene_state.h"

namespace scene {

SceneState Scene;

}  // namespace scene
