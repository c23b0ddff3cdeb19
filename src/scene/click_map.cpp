// Click maps: the "_MAP" section of a CLICKMAP block read into areas, their hover highlight
// that fades fast or slowly, and the map picture kept as the background after the pick.
#include "scene/click_map.h"

#include <algorithm>

#include "core/game_config.h"
#include "core/params.h"
#include "platform/kit.h"
#include "resources/picture_loader.h"
#include "scene/composer.h"
#include "scene/engine_vars.h"
#include "scene/screen_hooks.h"
#include "scene/scene_state.h"
#include "script/engine_variables.h"
#include "script/script_slots.h"
#include "script/script_state.h"

namespace scene {

namespace {

using platform::AnsiString;

constexpr int kMapListSlot = 1;
constexpr std::string_view kAreasEnabled = "#RULE_MAP_OLD";
constexpr std::string_view kPicturesTag = "GRA:";
constexpr int32_t kFastFade = 16;
constexpr int32_t kSlowFade = 1;

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The area line's marker: '*' fades slowly, '0' fast, anything else keeps the area's mode.
int32_t MarkerMode(std::string_view marker) {
  if (marker.empty()) return kFadeKept;
  if (marker[0] == '*') return kFadeSlow;
  if (marker[0] == '0') return kFadeFast;
  return kFadeKept;
}

MapAreaLine ReadAreaLine(std::string_view line) {
  MapAreaLine a;
  a.mode = MarkerMode(core::GetParameter(line, 0));
  a.rect.left = core::GetNumberParameter(line, 1);
  a.rect.top = core::GetNumberParameter(line, 2);
  a.rect.right = core::GetNumberParameter(line, 3);
  a.rect.bottom = core::GetNumberParameter(line, 4);
  const bool has_source = core::GetParameterOrEol(line, 5) != "_EOL_";
  a.sourceX = has_source ? core::GetNumberParameter(line, 5) : a.rect.left;
  a.sourceY = has_source ? core::GetNumberParameter(line, 6) : a.rect.top;
  return a;
}

int FindSection(const platform::StringList& lines, std::string_view name) {
  const AnsiString header = ":" + platform::UpperCase(name);
  for (int i = 0; i < lines.Count(); ++i)
    if (platform::UpperCase(lines.items[static_cast<size_t>(i)]) == header) return i;
  return -1;
}

// The highlight of one area this frame: full while hovered, else fading; false when it shows
// nothing.
bool StepHighlight(MapArea& area, bool hovered, int32_t* blend) {
  if (hovered) {
    area.level = kHighlightFull;
    *blend = 255;
    return true;
  }
  if (area.level <= 0) return false;
  *blend = std::min(area.level * 16, 255);
  area.level = std::max(0, area.level - (area.mode == kFadeSlow ? kSlowFade : kFastFade));
  return true;
}

}  // namespace

MapSection ReadMapSection(const platform::StringList& lines, std::string_view name,
                          const std::array<int32_t, kChoiceSlots>& visible, int max_areas) {
  MapSection section;
  const int at = FindSection(lines, name);
  if (at < 0) return section;
  section.found = true;
  const bool enabled = lines.Count() > 0 && lines.items[0] == kAreasEnabled;
  max_areas = std::clamp(max_areas, 0, kChoiceSlots);
  int item = 0;  // counts every area line, shown or not
  for (int i = at + 1; i < lines.Count(); ++i) {
    const AnsiString& line = lines.items[static_cast<size_t>(i)];
    if (StartsWith(line, ":")) break;
    if (StartsWith(line, kPicturesTag)) {
      section.base = core::GetParameter(line, 1);
      section.hover = core::GetParameter(line, 2);
      continue;
    }
    // A block offers at most twenty items: later lines have no item to map to.
    if (item >= kChoiceSlots) continue;
    const bool shown = visible[static_cast<size_t>(item)] != 0;
    ++item;
    if (!enabled || !shown || static_cast<int>(section.areas.size()) >= max_areas) continue;
    section.areas.push_back(ReadAreaLine(line));
  }
  return section;
}

void ShowClickMap(const AnsiString& name) {
  script::ScriptState& s = script::Script;
  s.CancelTarget = 0;  // a click map has no cancel
  if (SVar(script::kSPlayState) == script::kPlayGame) Screens.AutoSave();
  if (script::LoadScriptIntoSlot("_MAP", kMapListSlot) != 0) return;
  // Areas beyond the offered items would send the script to targets of an older block.
  const int depth = std::clamp(s.BlockDepth, 0, script::kChoiceDepths - 1);
  const MapSection section = ReadMapSection(s.Slots[kMapListSlot].StringPool, name, s.ChoiceVisible,
                                            s.ChoiceCounts[static_cast<size_t>(depth)]);
  ChoiceState& c = Choices;
  if (!section.found) {
    c.HoveredChoice = 0;
    return;
  }
  FreeClickMap();
  c.MapBaseImage = resources::LoadImage(section.base);
  c.MapHoverImage = resources::LoadImage(section.hover);
  c.ShownChoiceCount = static_cast<int32_t>(section.areas.size());
  c.HoveredChoice = 0;
  for (size_t k = 0; k < section.areas.size(); ++k) {
    const MapAreaLine& line = section.areas[k];
    MapArea& area = c.areas[k];
    if (line.mode != kFadeKept) area.mode = line.mode;
    area.sourceX = line.sourceX;
    area.sourceY = line.sourceY;
    c.ChoiceRects[k] = line.rect;
  }
  core::g.GameMode = core::kModeClickMap;
  MakeClickMapGraphs();
}

void EndClickMap() {
  ChoiceState& c = Choices;
  script::Script.CancelTarget = 0;
  c.HoveredChoice = 0;
  c.ShownChoiceCount = 0;
  for (MapArea& area : c.areas) area.level = 0;
  // The map picture stays on screen as the background: it comes from no cached picture, so
  // the next background is always shown, and it covers the old background's parts.
  BackgroundLayer& bg = Scene.background;
  FreeGraphOf(&bg.graph);
  bg.graph = GraphOf(c.MapBaseImage);
  bg.soft = -1;
  bg.partCount = 0;
  FreeClickMap();
}

void DrawClickMap() {
  ChoiceState& c = Choices;
  const int32_t ox = platform::MouseOffset.x;
  const int32_t oy = platform::MouseOffset.y;
  platform::BlitGraph(ox, oy, c.MapBaseGraph, 0);
  DrawObjectLayer(script::kObjectBehindCharacters);
  for (int i = 0; i < std::min(c.ShownChoiceCount, kChoiceSlots); ++i) {
    MapArea& area = c.areas[static_cast<size_t>(i)];
    int32_t blend = 255;
    if (!StepHighlight(area, c.HoveredChoice == i + 1, &blend)) continue;
    const ChoiceRect& r = c.ChoiceRects[static_cast<size_t>(i)];
    const int64_t w = static_cast<int64_t>(r.right) - r.left;
    const int64_t h = static_cast<int64_t>(r.bottom) - r.top;
    if (w <= 0 || h <= 0) continue;
    platform::SetBlendMode(1, blend);
    platform::BlitGraphRect(ClampPosition(static_cast<int64_t>(ox) + r.left),
                            ClampPosition(static_cast<int64_t>(oy) + r.top), area.sourceX, area.sourceY,
                            static_cast<int>(std::min<int64_t>(w, INT32_MAX)),
                            static_cast<int>(std::min<int64_t>(h, INT32_MAX)), c.MapHoverGraph, 1);
  }
  platform::SetBlendMode(1, 255);
  DrawObjectLayer(script::kObjectBeforeCharacters);
}

void MakeClickMapGraphs() {
  Choices.MapBaseGraph = GraphOf(Choices.MapBaseImage);
  Choices.MapHoverGraph = GraphOf(Choices.MapHoverImage);
}

void FreeClickMap() {
  ChoiceState& c = Choices;
  FreeGraphOf(&c.MapBaseGraph);
  FreeGraphOf(&c.MapHoverGraph);
  FreeSoftImageOf(&c.MapBaseImage);
  FreeSoftImageOf(&c.MapHoverImage);
}

}  // namespace scene
