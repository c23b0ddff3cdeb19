// The frame loop: one frame of engine work (RunFrame) with its gates in a fixed order, the
// reduced frame that blocking effects run (PumpFrame), and the lag rule that lets timed waits
// catch up after a slow frame.
#pragma once

#include <cstdint>

namespace program {

constexpr int32_t kFramePeriodMs = 16;
constexpr int32_t kLagLimit = 8;
constexpr int32_t kInterpreterBudgetMs = 10;

// Whole 16 ms periods in `elapsed_ms`: 0 under 16 ms, and 0 above 8 periods (a long stall is
// not caught up).
int32_t ComputeLagFrames(int32_t elapsed_ms);

// One frame: input, sound, the script wait timer, the effect and confirmation gates, the
// system screen ticks, the script and message typing by game mode, and last the drawing.
void RunFrame();

// One reduced frame (input, sound, drawing, presentation) for effects that block inside one
// script command; returns the LagFrames it computed.
int32_t PumpFrame();

// One pass of the frame loop: frame start, RunFrame, message pump, lag, presentation, frame
// count. False when the window was closed (that frame is neither presented nor counted).
bool RunFrameLoopOnce();

// Runs frames until QuitRequested is set or the window is closed.
void RunFrameLoop();

}  // namespace program
