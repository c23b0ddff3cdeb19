// Choices and click maps: the state both share (the shown buttons or areas, their rectangles
// and the hovered one), and the stacked buttons of a SELECT block with their hover and pick.
#pragma once

#include <array>
#include <cstdint>

#include "script/command_handlers.h"

namespace scene {

constexpr int kChoiceSlots = 20;     // buttons or map areas at most
constexpr int32_t kHighlightFull = 16;

// How fast a click-map area's highlight fades once the mouse leaves it.
constexpr int32_t kFadeFast = 0;
constexpr int32_t kFadeSlow = 1;

// Half-open: a point is inside when left <= x < right and top <= y < bottom.
struct ChoiceRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The normal and hover text images of one button and their graphs.
struct ChoiceButton {
  int32_t image = -1;
  int32_t hoverImage = -1;
  int32_t graph = -1;
  int32_t hoverGraph = -1;
};

// One click-map area's highlight: where its part of the hover picture starts, how fast the
// highlight fades (kept from map to map) and its level (0 to 16).
struct MapArea {
  int32_t sourceX = 0;
  int32_t sourceY = 0;
  int32_t mode = kFadeFast;
  int32_t level = 0;
};

struct ChoiceState {
  int32_t ShownChoiceCount = 0;
  std::array<ChoiceRect, kChoiceSlots> ChoiceRects{};
  int32_t HoveredChoice = 0;  // 1-based, 0 none
  // Buttons.
  std::array<ChoiceButton, kChoiceSlots> buttons{};
  int32_t ChoiceFrameGraph = -1;
  int32_t ChoiceFrameHoverGraph = -1;
  // Click map.
  int32_t MapBaseImage = -1;
  int32_t MapHoverImage = -1;
  int32_t MapBaseGraph = -1;
  int32_t MapHoverGraph = -1;
  std::array<MapArea, kChoiceSlots> areas{};
};

extern ChoiceState Choices;

// Builds one button per offered item of the current block, stacked; GameMode := 2.
void ShowChoices();
// HoveredChoice from the mouse; a newly hovered button or area plays system sound 4.
void HoverChoices();
// A press (kit button bits: 1 left, 2 right): the cancel target or the hovered item's target
// becomes slot 0's position and the buttons or the map end; anything else does nothing.
void PickChoice(int buttons);
// Frees the buttons, forgets the cancel target and ends the message page.
void EndChoices();
void DrawChoices();

// For the graphics restore: forget every choice and map graph, then make the graphs of what
// is shown again from the soft images.
void ForgetChoiceGraphs();
void RemakeChoiceGraphs();

// Frees every button and map picture and returns to the start values (a new run or a test).
void ResetChoices();

// Handles of the choice pictures: freed and set to none; the graph of a soft image (none for
// none).
void FreeGraphOf(int32_t* graph);
void FreeSoftImageOf(int32_t* soft);
int32_t GraphOf(int32_t soft);

// Fills the ShowChoices and ShowClickMap entries of the command table.
void RegisterChoiceCommands(script::CommandTable& table);

}  // namespace scene
