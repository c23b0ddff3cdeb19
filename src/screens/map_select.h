// The map select (game mode 4): three area panels A, B and C with a row of visit marks each;
// C opens after five visits to both A and B. A pick fades the screen out, counts the visit and
// leaves the pick in V204 for the script.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/ansi_string.h"

namespace screens {

constexpr int kMapAreas = 3;
constexpr int kMapMarksShown = 10;  // marks drawn per area at most

// The seven pictures besides the base, in their loading order.
enum MapPicture { kMapHoverA, kMapHoverB, kMapHoverC, kMapMarkFifth, kMapMarkFifthBlink, kMapMark, kMapMarkBlink, kMapPictures };

struct MapSelectState {
  int32_t baseImage = -1;  // "sys_cs_base" with the panels and marks blended in
  int32_t baseGraph = -1;
  std::array<int32_t, kMapPictures> images{-1, -1, -1, -1, -1, -1, -1};
  std::array<int32_t, kMapPictures> graphs{-1, -1, -1, -1, -1, -1, -1};
  int32_t MapSelectHover = 0;  // 0 none, 1 A, 2 B, 3 C
  int32_t MapSelectFade = 0;   // 0 until a pick, then raised by 8 each frame to 384
};
extern MapSelectState MapSelect;

// One visit mark: its picture and game-screen position.
struct MapMark {
  MapPicture picture;
  int32_t x = 0;
  int32_t y = 0;
};

// The marks of the areas' visit counts (V201-V203): at most ten per area, the 5th and 9th of
// A and B drawn as the larger mark. Negative counts draw none.
std::vector<MapMark> MapSelectMarks(const std::array<int32_t, kMapAreas>& visits);
// The mark of area (1-3) number i (from 0), plain or blinking.
MapMark MapMarkAt(int area, int32_t i, bool blinking);
// The area (1-3) whose panel holds the point, C only while it is open; 0 for none.
int MapAreaAt(int32_t x, int32_t y, bool c_open);
// The alpha of a fade value: 255 before a pick, then 384 - fade within 0-255.
int32_t MapSelectAlpha(int32_t fade);

// MAP: opens the screen (the operand is not used).
void ShowMapSelect(const platform::AnsiString& text);
void DrawMapSelect();
void HoverMapSelect();
void PickMapArea(int buttons);
void EndMapSelect();
// Blends the base picture into the scene snapshot at (0, 0).
void MapSelectSnapshot(int image);
void RecreateMapSelectGraphs();

}  // namespace screens
