// Click maps: a picture with clickable areas described by a section of the list file "_MAP",
// their highlight fades, and the map picture left as the background after the pick.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"
#include "scene/choices.h"

namespace scene {

// A marker that keeps the area's fade mode.
constexpr int32_t kFadeKept = -1;

// One area line of a map section as read.
struct MapAreaLine {
  int32_t mode = kFadeKept;
  ChoiceRect rect;
  int32_t sourceX = 0;
  int32_t sourceY = 0;
};

struct MapSection {
  bool found = false;
  platform::AnsiString base;   // the last "GRA:" line's pictures
  platform::AnsiString hover;
  std::vector<MapAreaLine> areas;  // at most max_areas
};

// Reads the section ":" + name of a "_MAP" list (its pool lines). Area line k becomes an area
// when the list starts with "#RULE_MAP_OLD" and visible[k] is set; reading stops at
// `max_areas` areas and at the twentieth area line, past which no item exists.
MapSection ReadMapSection(const platform::StringList& lines, std::string_view name,
                          const std::array<int32_t, kChoiceSlots>& visible, int max_areas);

// Shows the map `name` of "_MAP"; GameMode := 3. A missing list or section changes nothing.
void ShowClickMap(const platform::AnsiString& name);
// Leaves the map picture as the background and frees the map.
void EndClickMap();
void DrawClickMap();
// The graphs of the map pictures (made again by the graphics restore).
void MakeClickMapGraphs();
// Frees the map pictures and their graphs.
void FreeClickMap();

}  // namespace scene
