// Screen transitions: the picture on screen is captured when a change of the scene starts and
// drawn over the new scene, less of it each frame, as a fade, a wipe through a rule mask,
// blinds, a circle or a timed cross-fade.
#pragma once

#include <cstdint>

#include "platform/ansi_string.h"
#include "script/command_handlers.h"

namespace scene {

// Effect numbers: -1 none; 0 captures the screen for the next effect and lets the script run
// on; 1-24 the fades, wipes, blinds and circles; 128 and above a cross-fade of
// (n - 127) × 100 ms. 4 only ends a pending capture run. Numbers without a step of their own
// (25-127) change the scene at once.
void StartTransition(int effect);
// The fade through a rule picture over `time` ms, from the capture already held.
void RuleImageFade(int32_t time, const platform::AnsiString& name);
// The composer's step of the running transition, drawn over the composed scene.
void DrawTransitionStep();
// A click ended the transition (S19 tells the script).
void EndTransitionByClick();
// Runs frames until no effect holds the script any more.
void WaitEffects();

// UPDATE, MASK, MAKE_MASK and MFADE.
void RegisterTransitionCommands(script::CommandTable& table);

}  // namespace scene
