// The scene's reads and writes of the engine variables (S) and user settings (G), by number.
#pragma once

#include <cstdint>

namespace scene {

int32_t SVar(int n);
void SetSVar(int n, int32_t value);
int32_t GVar(int n);
int32_t VVar(int n);
// A draw position or pixel offset computed from variables, cut far outside any screen so that
// adding further offsets cannot overflow.
int32_t ClampPosition(int64_t v);
// A sum of script values wrapped to 32 bits, as the engine's own arithmetic wraps.
int32_t WrapInt32(int64_t v);

// S16, the display refresh rate, as the durations divide by it: kept within 1 to 1000.
int32_t RefreshRate();
// S11, the speed of the shaped transitions: values outside 0 to 4 count as 0.
int32_t TransitionSpeed();

}  // namespace scene
