// The frame that blocking scene effects run between their steps, and the stepping of the
// blocking animations of characters and objects over those frames. The program above the scene
// installs its own frame (input, sound, drawing, presentation) when it wires the units up.
#pragma once

#include <cstdint>
#include <functional>

namespace scene {

// Composes one frame and answers no lag: what runs until the program installs its frame.
int32_t ComposeOnlyFrame();

// One nested frame; answers the lag frames it counted.
extern int32_t (*FramePump)();

// Runs a blocking animation of `steps` steps: `show_step(n)` sets what step n shows, then one
// nested frame runs; the lag frames a slow frame answers skip as many steps, so the animation
// keeps its length in time. LagFrames starts at 0. A quit signal ends it after the frame.
void RunAnimationSteps(int64_t steps, const std::function<void(int64_t n)>& show_step);

// The alpha (0-255) of step n of `steps` of an animation: mode 0 fades in, 1 fades out, any
// other mode stays opaque.
int32_t AnimationStepAlpha(int mode, int64_t n, int64_t steps);

}  // namespace scene
