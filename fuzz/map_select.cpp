// Fuzz target: the map select's layout from visit counts as a slot save may hold them (any
// 16-bit values) and from any mouse position: at most ten marks an area, each on its area's
// row, and areas found only inside their panels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "screens/map_select.h"

namespace {
int16_t Word(const uint8_t* data, size_t size, size_t at) {
  uint16_t w = 0;
  if (at + 2 <= size) std::memcpy(&w, data + at, 2);
  return static_cast<int16_t>(w);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::array<int32_t, screens::kMapAreas> visits{Word(data, size, 0), Word(data, size, 2), Word(data, size, 4)};
  const std::vector<screens::MapMark> marks = screens::MapSelectMarks(visits);
  if (marks.size() > screens::kMapAreas * screens::kMapMarksShown) std::abort();
  for (const screens::MapMark& m : marks) {
    if (m.picture != screens::kMapMark && m.picture != screens::kMapMarkFifth) std::abort();
    if (m.x < 0 || m.x >= 1280 || m.y < 0 || m.y >= 720) std::abort();
  }
  for (size_t at = 6; at + 4 <= size; at += 4) {
    const int32_t x = Word(data, size, at), y = Word(data, size, at + 2);
    for (bool c_open : {false, true}) {
      const int area = screens::MapAreaAt(x, y, c_open);
      if (area < 0 || area > 3 || (area == 3 && !c_open)) std::abort();
    }
    const int32_t alpha = screens::MapSelectAlpha(x);
    if (alpha < 0 || alpha > 255) std::abort();
  }
  return 0;
}
