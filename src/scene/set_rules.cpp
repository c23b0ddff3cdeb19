// Looking up composite entries in the expanded sets, and reading their part lines.
#include "scene/set_rules.h"

#include "core/params.h"
#include "script/script_error.h"

namespace scene {

using platform::AnsiString;

bool FindRuleEntry(const platform::StringList& rules, const AnsiString& name, int max_lines,
                   std::vector<AnsiString>* lines) {
  const int at = rules.IndexOf(name);
  if (at < 0) {
    script::ReportScriptError(script::kRunTimeError,
                              "GRA:" + name + AnsiString(script::kErrMissingSuffix));
    return false;
  }
  lines->clear();
  for (int k = 1; k <= max_lines && at + k < rules.Count(); ++k) {
    const AnsiString& line = rules.items[at + k];
    if (!line.empty() && line[0] == '#') break;
    lines->push_back(line);
  }
  return true;
}

// Offsets are written by hand in the set scripts: a malformed one is read as 0 instead of
// stopping the game.
SpritePart ParseSpritePart(const AnsiString& line) {
  SpritePart part;
  if (line.find(',') == AnsiString::npos) {
    part.file = line;
    return part;
  }
  part.file = core::GetParameter(line, 0);
  part.x = platform::ParseDecimalStrict(core::GetParameter(line, 1)).value_or(0);
  part.y = platform::ParseDecimalStrict(core::GetParameter(line, 2)).value_or(0);
  return part;
}

SpritePart ParseBackgroundLayer(const AnsiString& line) {
  if (line.find(',') == AnsiString::npos) return SpritePart{line};
  return ParseBodyLine(line);
}

SpritePart ParseBodyLine(const AnsiString& line) {
  return SpritePart{core::GetParameter(line, 0), core::GetNumberParameter(line, 1),
                    core::GetNumberParameter(line, 2)};
}

}  // namespace scene
