// Fuzz target: the click-map section reader over arbitrary "_MAP" lines. The first line names
// the section; its bytes also pick which items are offered.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ansi_string.h"
#include "scene/choices.h"
#include "scene/click_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::StringList lines;
  lines.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (lines.Count() == 0) return 0;
  const platform::AnsiString name = lines.items.front();
  std::array<int32_t, scene::kChoiceSlots> visible{};
  for (size_t k = 0; k < visible.size(); ++k) visible[k] = k < name.size() ? (name[k] & 1) : 1;
  for (int max_areas : {-1, 3, 20, 100}) {
    const scene::MapSection section = scene::ReadMapSection(lines, name, visible, max_areas);
    if (section.areas.size() > scene::kChoiceSlots) std::abort();
  }
  return 0;
}
