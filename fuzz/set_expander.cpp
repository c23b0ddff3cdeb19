// Fuzz target: the character and background set expander over arbitrary lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ansi_string.h"
#include "resources/resources_state.h"
#include "resources/set_expander.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::StringList lines;
  lines.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  platform::StringList out;
  resources::ExpandSetLines(lines.items, out);
  resources::Res.SpriteRuleLines = out;
  resources::CollectRuleNames(0);
  return 0;
}
