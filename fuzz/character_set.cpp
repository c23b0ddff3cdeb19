// Fuzz target: standing characters and faces shown from arbitrary character-set lines (layer
// lines with offsets, entries cut short, names without pictures).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ansi_string.h"
#include "resources/resources_state.h"
#include "scene/characters.h"
#include "scene/face.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resources::Res.SpriteRuleLines.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<platform::AnsiString> names;
  for (const platform::AnsiString& line : resources::Res.SpriteRuleLines.items) {
    if (!line.empty() && line[0] == '#') names.push_back(line);
  }
  for (size_t i = 0; i < names.size(); i += 5) {
    const size_t n = std::min<size_t>(names.size() - i, 7);
    scene::SetCharacterLayout(-1, std::vector<platform::AnsiString>(names.begin() + i, names.begin() + i + n), 1);
    scene::ShowFace(names[i], -1);
    scene::CharacterEntryInUse(true, 0);
  }
  scene::DeleteCharacter(255);
  return 0;
}
