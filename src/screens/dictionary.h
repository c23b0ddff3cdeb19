// The dictionary screen (system screen 6): one registered term at a time, its picture and its
// text in a scrolling window, back and next through the registered terms, and an exit button.
// Term n is registered while E flag 500 + n is set; the terms come from the list "tir_dic".
#pragma once

#include <array>
#include <cstdint>

#include "platform/ansi_string.h"

namespace screens {

constexpr int32_t kDictionaryTerms = 499;      // E flags 501-999
constexpr int32_t kDictionaryTermLines = 300;  // text lines kept of one term
constexpr int kDictionaryItems = 6;            // bar, back, next, exit, up, down

struct DictionaryState {
  int32_t DictionaryEntry = 0;  // the term shown; kept between openings
  int32_t DictionaryMax = 0;
  platform::StringList list;    // a copy of "tir_dic"
  int32_t baseImage = -1;       // "sys_mp_base" with the six normal buttons blended in
  int32_t baseGraph = -1;
  std::array<int32_t, kDictionaryItems> hoverImages{-1, -1, -1, -1, -1, -1};
  std::array<int32_t, kDictionaryItems> hoverGraphs{-1, -1, -1, -1, -1, -1};
  int32_t pictureImage = -1;    // "tirdic%03d"
  int32_t pictureGraph = -1;
  int32_t textImage = -1;       // 380 × 30 per line
  int32_t textGraph = -1;
  int32_t textHeight = 0;
  int32_t DictionaryTextOffset = 0;
  int32_t DictionaryHoverItem = 0;   // 0 none, 1-6 the item under the mouse
  int32_t DictionaryScrollMode = 0;  // 0 none, 1 up held, 2 down held, 3 bar dragged
};
extern DictionaryState Dictionary;

// The list's reading: `DictionaryMax` from a "MAX" line within the first ten strings, kept
// within 0-499; term n's text lines (at most kDictionaryTermLines), false when its section
// ":%03d" is absent.
int32_t ReadDictionaryMax(const platform::StringList& list);
bool FindDictionaryTerm(const platform::StringList& list, int32_t n, platform::StringList* lines);
// The registered term before (step -1) or after (+1) `entry`, wrapping within 1 to `max`; the
// entry itself when no other is registered.
int32_t StepDictionaryTerm(int32_t entry, int32_t max, int step);

// DICT: 0 opens the screen; 1-499 registers the term; any other number does nothing.
void DictCommand(int32_t n);
void OpenDictionaryScreen();
void BuildDictionaryPage(bool remake_graphs);
void CloseDictionaryScreen();
void DictionaryInput(int buttons);
void DictionaryRelease();
void DictionaryHover();
void DictionaryWheel();
void DictionaryScrollStep();
void DrawDictionaryScreen();
void RecreateDictionaryGraphs();

}  // namespace screens
