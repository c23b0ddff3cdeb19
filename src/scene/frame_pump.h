// The frame that blocking scene effects run between their steps. The program above the scene
// installs its own (input, sound, drawing, presentation) when it wires the units up.
#pragma once

#include <cstdint>

namespace scene {

// Composes one frame and answers no lag: what runs until the program installs its frame.
int32_t ComposeOnlyFrame();

// One nested frame; answers the lag frames it counted.
extern int32_t (*FramePump)();

}  // namespace scene
