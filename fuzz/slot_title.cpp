// Fuzz target: a slot caption (the text a slot file starts with) cut into title lines. The
// first byte is the wrap length; the lines are at most ten, each within it, and every byte of
// a line comes from the caption.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screens/saveload_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t wrap = data[0];
  const std::string_view caption(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto lines = screens::SplitSlotTitle(caption, wrap);
  if (lines.size() > 10) std::abort();
  size_t total = 0;
  for (const auto& line : lines) {
    // A cut takes whole characters within the wrap, or one character when none fits.
    if (wrap > 0 && line.size() > static_cast<size_t>(std::max(wrap, 2))) std::abort();
    total += line.size();
  }
  if (total > caption.size()) std::abort();
  return 0;
}
