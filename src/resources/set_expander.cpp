// Character and background set expander: each block's BODY, FACE, PARTS and PARTS2
// alternatives are multiplied out, the last group varying fastest.
#include "resources/set_expander.h"

#include "core/params.h"
#include "resources/resources_state.h"

namespace resources {

namespace {

using platform::AnsiString;

// Blocks multiply out: a set script with a few hundred alternatives in one block could ask
// for billions of lines. The expansion stops growing at this many lines.
constexpr size_t kMaxRuleLines = 500000;

// One alternative of a group, from parameters 1 to 4 of its line: the name suffix, the file suffix
// and the layer's offset.
struct Alternative {
  AnsiString name;
  AnsiString file;
  int32_t x = 0;
  int32_t y = 0;
};

// Carried across the whole script: a PREFIX stays in force until the next PREFIX line, even across
// blocks, while the groups are reset at each '{'.
struct Expansion {
  AnsiString prefix_name;
  AnsiString prefix_file;
  bool in_block = false;
  std::vector<Alternative> body, face, parts, parts2;
  std::vector<AnsiString> out;

  // Offsets are written only when one is nonzero: prefix file "BG", file "01", x 10, y 0 gives
  // "BG01,10,0"; with both zero, just "BG01".
  AnsiString Layer(const Alternative& a) const {
    AnsiString line = prefix_file + a.file;
    if (a.x != 0 || a.y != 0) line += platform::Format(",%d,%d", a.x, a.y);
    return line;
  }

  // Each rule is a '#' name line followed by its layer lines. With FACE, every body × face (× part
  // × part2) makes a rule whose name joins the suffixes, so 2 bodies and 3 faces without parts
  // give 6 rules of 3 lines. Without FACE, only body × part rules come out, so a block with
  // neither emits nothing.
  void EmitBlock() {
    for (const Alternative& b : body) {
      if (out.size() >= kMaxRuleLines) return;
      const AnsiString n = "#" + prefix_name + b.name;
      if (!face.empty()) {
        for (const Alternative& f : face) {
          if (out.size() >= kMaxRuleLines) return;
          if (parts.empty()) {
            out.insert(out.end(), {n + f.name, Layer(b), Layer(f)});
            continue;
          }
          for (const Alternative& p : parts) {
            if (out.size() >= kMaxRuleLines) return;
            if (parts2.empty()) {
              out.insert(out.end(), {n + f.name + p.name, Layer(b), Layer(f)});
              if (!p.file.empty()) out.push_back(Layer(p));
              continue;
            }
            for (const Alternative& q : parts2) {
              out.insert(out.end(), {n + f.name + p.name + q.name, Layer(b), Layer(f)});
              if (!p.file.empty()) out.push_back(Layer(p));
              if (!q.file.empty()) out.push_back(Layer(q));
            }
          }
        }
      } else {
        for (const Alternative& p : parts) out.insert(out.end(), {n + p.name, Layer(b), Layer(p)});
      }
    }
  }

  void ClearGroups() {
    body.clear();
    face.clear();
    parts.clear();
    parts2.clear();
  }
};

// Alternatives past `limit` are dropped silently; the block keeps its first ones.
void AddAlternative(std::vector<Alternative>& group, size_t limit, const AnsiString& line) {
  if (group.size() >= limit) return;
  group.push_back({core::GetParameter(line, 1), core::GetParameter(line, 2),
                   core::GetNumberParameter(line, 3), core::GetNumberParameter(line, 4)});
}

}  // namespace

void ExpandSetLines(const std::vector<AnsiString>& lines, platform::StringList& out) {
  Expansion ex;
  for (size_t i = 1; i < lines.size(); ++i) {
    const AnsiString line = platform::UpperCase(lines[i]);
    // A "//" anywhere drops the whole line, not just what follows it.
    if (line.empty() || line.find("//") != AnsiString::npos || line[0] == ';') continue;
    if (line[0] == '{') {
      ex.ClearGroups();
      ex.in_block = true;
    } else if (line[0] == '}') {
      ex.EmitBlock();
      ex.in_block = false;
    } else if (line.find("PREFIX:") != AnsiString::npos) {
      ex.prefix_name = core::GetParameter(line, 1);
      ex.prefix_file = core::GetParameter(line, 2);
    } else if (line.find("BODY:") != AnsiString::npos) {
      AddAlternative(ex.body, 100, line);
    } else if (line.find("FACE:") != AnsiString::npos) {
      AddAlternative(ex.face, 300, line);
    } else if (line.find("PARTS:") != AnsiString::npos) {
      AddAlternative(ex.parts, 300, line);
    } else if (line.find("PARTS2:") != AnsiString::npos) {
      AddAlternative(ex.parts2, 300, line);
    } else if (!ex.in_block) {
      ex.out.push_back(line);
    }
  }
  out.items = std::move(ex.out);
}

// Any mode other than 0 fills the background set.
void ExpandSpriteSets(const std::vector<AnsiString>& lines, int mode) {
  if (mode == 0) {
    ExpandSetLines(lines, Res.SpriteRuleLines);
    Res.SpriteRulesBuilt = true;
  } else {
    ExpandSetLines(lines, Res.BgRuleLines);
    Res.BgRulesBuilt = true;
  }
}

// The list is cleared and rebuilt. The set's own header line and its "2" variant are skipped
// because they are not rule names.
void CollectRuleNames(int mode) {
  const platform::StringList& lines = mode == 0 ? Res.SpriteRuleLines : Res.BgRuleLines;
  platform::StringList& names = mode == 0 ? Res.SpriteRuleNames : Res.BgRuleNames;
  const char* header = mode == 0 ? "#RULE_SPR" : "#RULE_BG";
  const AnsiString header2 = AnsiString(header) + "2";
  names.Clear();
  for (const AnsiString& line : lines.items) {
    // Lines were uppercased during expansion, so a script's "#end" in any case matches here.
    if (line == "#END") break;
    if (line == header || line == header2) continue;
    if (!line.empty() && line[0] == '#') names.Add(line);
  }
}

}  // namespace resources
