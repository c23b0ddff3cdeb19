// The dictionary screen: the list "tir_dic" read into terms, the term's picture and text
// page, stepping through registered terms, scrolling, and drawing.
#include "screens/dictionary.h"

#include <algorithm>
#include <cstdio>

#include "core/game_config.h"
#include "core/params.h"
#include "platform/kit.h"
#include "resources/picture_loader.h"
#include "scene/choices.h"
#include "scene/engine_vars.h"
#include "scene/soft_image_ops.h"
#include "scene/text_images.h"
#include "screens/window_menu.h"
#include "script/compiled_format.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace screens {

// The dictionary state shared by every function of the screen.
DictionaryState Dictionary;

namespace {

using platform::AnsiString;
using platform::StringList;

constexpr int kListSlot = 1;
constexpr int kMaxSearchLines = 10;      // "MAX" is looked for in the first ten strings
constexpr int32_t kTermFlagBase = 500;   // E flag 500 + n registers term n
constexpr int kStateVariable = 100;      // V100: 1 a known term, 2 a new one
constexpr int32_t kTextWidth = 380;
constexpr int32_t kLinePitch = 30;
constexpr int32_t kWindowHeight = 570;
constexpr int32_t kTextX = 680, kTextY = 77;
constexpr int32_t kPictureX = 176, kPictureY = 40;
// The bar spans y 68 to 578, as does the bar item.
constexpr int32_t kBarTop = 68, kBarSpan = 510;
constexpr int32_t kThumbX = 1079, kThumbTop = 60;
constexpr int32_t kGlyphSize = 18;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kWheelStep = 30, kArrowStep = 8;

// Item values are kItems indices plus 1, and 0 means none.
enum Item { kNone, kBar, kBack, kNext, kExit, kUp, kDown };

struct ItemLayout {
  int32_t left, top, right, bottom;
  const char* normal;
  const char* hover;
};
// The order must match Item, so kItems[i] is item i + 1. The normal looks are baked into the base,
// the hover looks are drawn over it, and the bar's hover look serves as the scroll thumb.
constexpr std::array<ItemLayout, kDictionaryItems> kItems{{
    {1086, 68, 1098, 578, "SYS_MP_BAR", "SYS_MP_CUR"},
    {101, 328, 140, 392, "SYS_MP_BACK1", "SYS_MP_BACK2"},
    {1141, 328, 1180, 392, "SYS_MP_NEXT1", "SYS_MP_NEXT2"},
    {1167, 643, 1244, 703, "SYS_MP_EXIT1", "SYS_MP_EXIT2"},
    {1079, 607, 1105, 633, "SYS_MP_UP1", "SYS_MP_UP2"},
    {1079, 639, 1105, 665, "SYS_MP_DOWN1", "SYS_MP_DOWN2"},
}};

bool TermRegistered(int32_t n) { return script::TestEFlag(kTermFlagBase + n) != 0; }

AnsiString TermName(const char* format, int32_t n) {
  char text[16];
  // Example: ":%03d" with 7 gives ":007", and "tirdic%03d" gives "tirdic007".
  std::snprintf(text, sizeof text, format, static_cast<int>(n));
  return text;
}

// Example: 25 lines are 750 pixels high, giving a range of 180; text 570 pixels high or less
// cannot scroll.
int32_t ScrollRange() { return std::max(Dictionary.textHeight - kWindowHeight, 0); }
bool CanScroll() { return Dictionary.textHeight > kWindowHeight; }

void SetOffset(int64_t offset) {
  Dictionary.DictionaryTextOffset = static_cast<int32_t>(std::clamp<int64_t>(offset, 0, ScrollRange()));
}

// The offset that puts the thumb where the mouse is on the bar.
void OffsetFromMouse() { SetOffset(int64_t{ScrollRange()} * (core::g.MouseY - kBarTop) / kBarSpan); }

void Blit(int32_t x, int32_t y, int32_t graph, int trans) {
  if (graph == -1) return;
  platform::BlitGraph(platform::MouseOffset.x + x, platform::MouseOffset.y + y, graph, trans);
}

void LoadList() {
  // The list is cleared first, so a failed load leaves it empty with a maximum of 0.
  Dictionary.list.Clear();
  if (script::LoadScriptIntoSlot("tir_dic", kListSlot) == 0)
    Dictionary.list = script::Script.Slots[kListSlot].StringPool;
  Dictionary.DictionaryMax = ReadDictionaryMax(Dictionary.list);
}

void BuildBase() {
  DictionaryState& d = Dictionary;
  d.baseImage = resources::LoadImage("sys_mp_base");
  for (size_t i = 0; i < kItems.size(); ++i) {
    const int normal = resources::LoadImage(kItems[i].normal);
    // Each normal look is blended into the base for good, and its own image is freed.
    scene::BlendSoftImage(d.baseImage, kItems[i].left, kItems[i].top, normal);
    platform::FreeSoftImage(normal);
  }
  for (size_t i = 0; i < kItems.size(); ++i) d.hoverImages[i] = resources::LoadImage(kItems[i].hover);
}

void FirstRegisteredTerm() {
  // An entry chosen earlier, for example by DictCommand, is kept; otherwise the lowest registered
  // term is taken, and the entry stays 0 if none is registered.
  if (Dictionary.DictionaryEntry != 0) return;
  for (int32_t n = 1; n <= Dictionary.DictionaryMax; ++n) {
    if (!TermRegistered(n)) continue;
    Dictionary.DictionaryEntry = n;
    return;
  }
}

void DrawTermText(const StringList& lines) {
  DictionaryState& d = Dictionary;
  for (int i = 0; i < lines.Count(); ++i) {
    const AnsiString& line = lines.items[static_cast<size_t>(i)];
    // An empty line leaves its 30-pixel row blank.
    if (line.empty()) continue;
    scene::DrawOutlinedString(line, 0, kLinePitch * i, d.textImage, kWhite, kGlyphSize, kGlyphSize);
  }
}

void RemakePageGraphs() {
  DictionaryState& d = Dictionary;
  scene::FreeGraphOf(&d.pictureGraph);
  scene::FreeGraphOf(&d.textGraph);
  d.pictureGraph = scene::GraphOf(d.pictureImage);
  d.textGraph = scene::GraphOf(d.textImage);
}

void StepTerm(int step) {
  // The graphs are remade because the screen is already open.
  Dictionary.DictionaryEntry = StepDictionaryTerm(Dictionary.DictionaryEntry, Dictionary.DictionaryMax, step);
  BuildDictionaryPage(true);
}

void PressItem(int item) {
  switch (item) {
    case kBar:
      // Dragging (mode 3) starts only when the text overflows, and the thumb jumps to the mouse.
      if (!CanScroll()) return;
      Dictionary.DictionaryScrollMode = 3;
      OffsetFromMouse();
      return;
    case kBack: StepTerm(-1); return;
    case kNext: StepTerm(1); return;
    case kExit: CloseDictionaryScreen(); return;
    // Modes 1 and 2 scroll on each DictionaryScrollStep until DictionaryRelease clears them.
    case kUp: Dictionary.DictionaryScrollMode = 1; return;
    case kDown: Dictionary.DictionaryScrollMode = 2; return;
    default: return;
  }
}

void FreeAll() {
  DictionaryState& d = Dictionary;
  for (int32_t* graph : {&d.baseGraph, &d.pictureGraph, &d.textGraph}) scene::FreeGraphOf(graph);
  for (int32_t* image : {&d.baseImage, &d.pictureImage, &d.textImage}) scene::FreeSoftImageOf(image);
  for (size_t i = 0; i < kItems.size(); ++i) {
    scene::FreeGraphOf(&d.hoverGraphs[i]);
    scene::FreeSoftImageOf(&d.hoverImages[i]);
  }
}

}  // namespace

int32_t ReadDictionaryMax(const StringList& list) {
  const int lines = std::min(list.Count(), kMaxSearchLines);
  for (int i = 0; i < lines; ++i) {
    const AnsiString& line = list.items[static_cast<size_t>(i)];
    if (core::GetParameter(line, 0) != "MAX") continue;
    // The value is clamped to 0..kDictionaryTerms, and a list without a MAX line gives 0.
    return std::clamp(core::GetNumberParameter(line, 1), 0, kDictionaryTerms);
  }
  return 0;
}

bool FindDictionaryTerm(const StringList& list, int32_t n, StringList* lines) {
  lines->Clear();
  const AnsiString header = TermName(":%03d", n);
  int at = 0;
  while (at < list.Count() && list.items[static_cast<size_t>(at)] != header) ++at;
  if (at == list.Count()) return false;
  for (int i = at + 1; i < list.Count(); ++i) {
    const AnsiString& line = list.items[static_cast<size_t>(i)];
    // The next header ends the term; lines beyond kDictionaryTermLines are dropped, though the
    // scan still runs to that header.
    if (!line.empty() && line[0] == ':') break;
    if (lines->Count() < kDictionaryTermLines) lines->Add(line);
  }
  // A header with no lines after it still counts as found.
  return true;
}

int32_t StepDictionaryTerm(int32_t entry, int32_t max, int step) {
  // With max 0 the loop never runs, so no modulo by zero occurs; the entry itself is returned when
  // no other registered term exists.
  for (int32_t k = 1; k <= max; ++k) {
    // Example: entry 1, step −1 and max 5 at k = 1 give ((0 − 1) % 5 + 5) % 5 + 1 = 5, wrapping to
    // the last term; the second modulo brings negative remainders back into range.
    const int64_t n = ((int64_t{entry} - 1 + int64_t{step} * k) % max + max) % max + 1;
    if (TermRegistered(static_cast<int32_t>(n))) return static_cast<int32_t>(n);
  }
  return entry;
}

void DictCommand(int32_t n) {
  if (n == 0) {
    OpenDictionaryScreen();
    return;
  }
  // Only terms 1-499 have an E flag of their own.
  if (n < 1 || n > kDictionaryTerms) return;
  Dictionary.DictionaryEntry = n;
  // V100 is set before the flag, so it tells whether the term was known before this call.
  script::SetVariable(script::kCodeV + kStateVariable, TermRegistered(n) ? 1 : 2);
  script::SetEFlag(kTermFlagBase + n);
}

void OpenDictionaryScreen() {
  FreeAll();
  LoadList();
  BuildBase();
  FirstRegisteredTerm();
  Dictionary.DictionaryHoverItem = 0;
  Dictionary.DictionaryScrollMode = 0;
  // The page is built without graphs, and RecreateDictionaryGraphs then makes every graph, page
  // included.
  BuildDictionaryPage(false);
  RecreateDictionaryGraphs();
  core::g.SystemScreen = core::kScreenDictionary;
  UpdateWindowMenuItems(0);
}

void BuildDictionaryPage(bool remake_graphs) {
  DictionaryState& d = Dictionary;
  StringList lines;
  // An unknown term, entry 0 included, leaves the previous page untouched.
  if (!FindDictionaryTerm(d.list, d.DictionaryEntry, &lines)) return;
  scene::FreeSoftImageOf(&d.textImage);
  d.textHeight = kLinePitch * lines.Count();
  // A new page starts scrolled to the top.
  d.DictionaryTextOffset = 0;
  if (d.textHeight > 0) d.textImage = platform::NewArgbSoftImage(kTextWidth, d.textHeight);
  DrawTermText(lines);
  scene::FreeSoftImageOf(&d.pictureImage);
  d.pictureImage = resources::LoadImage(TermName("tirdic%03d", d.DictionaryEntry));
  if (remake_graphs) RemakePageGraphs();
}

void RecreateDictionaryGraphs() {
  DictionaryState& d = Dictionary;
  scene::FreeGraphOf(&d.baseGraph);
  d.baseGraph = scene::GraphOf(d.baseImage);
  for (size_t i = 0; i < kItems.size(); ++i) {
    scene::FreeGraphOf(&d.hoverGraphs[i]);
    d.hoverGraphs[i] = scene::GraphOf(d.hoverImages[i]);
  }
  RemakePageGraphs();
}

void CloseDictionaryScreen() {
  FreeAll();
  Dictionary.textHeight = 0;
  Dictionary.DictionaryTextOffset = 0;
  Dictionary.DictionaryHoverItem = 0;
  Dictionary.DictionaryScrollMode = 0;
  core::g.SystemScreen = core::kScreenNone;
  UpdateWindowMenuItems(0);
  Dictionary.list.Clear();
}

void DictionaryInput(int buttons) {
  // The right button closes the screen; any other press acts on the hovered item.
  if ((buttons & 2) != 0) {
    CloseDictionaryScreen();
    return;
  }
  PressItem(Dictionary.DictionaryHoverItem);
}

void DictionaryRelease() { Dictionary.DictionaryScrollMode = 0; }

void DictionaryHover() {
  // While dragging, only the offset follows the mouse, and the hovered item stays as it was.
  if (Dictionary.DictionaryScrollMode == 3) {
    OffsetFromMouse();
    return;
  }
  const int32_t x = core::g.MouseX;
  const int32_t y = core::g.MouseY;
  Dictionary.DictionaryHoverItem = kNone;
  for (size_t i = 0; i < kItems.size(); ++i) {
    const ItemLayout& a = kItems[i];
    if (a.left <= x && x < a.right && a.top <= y && y < a.bottom) {
      Dictionary.DictionaryHoverItem = static_cast<int32_t>(i) + 1;
      return;
    }
  }
}

void DictionaryWheel() {
  if (!CanScroll()) return;
  // A negative wheel delta scrolls down by 30.
  const int32_t step = core::g.WheelDelta < 0 ? kWheelStep : -kWheelStep;
  SetOffset(int64_t{Dictionary.DictionaryTextOffset} + step);
}

void DictionaryScrollStep() {
  if (!CanScroll()) return;
  if (Dictionary.DictionaryScrollMode == 1) SetOffset(int64_t{Dictionary.DictionaryTextOffset} - kArrowStep);
  if (Dictionary.DictionaryScrollMode == 2) SetOffset(int64_t{Dictionary.DictionaryTextOffset} + kArrowStep);
}

void DrawDictionaryScreen() {
  const DictionaryState& d = Dictionary;
  platform::SetBlendMode(1, 255);
  Blit(0, 0, d.baseGraph, 0);
  Blit(kPictureX, kPictureY, d.pictureGraph, 1);
  if (d.textGraph != -1) {
    platform::BlitGraphRect(platform::MouseOffset.x + kTextX, platform::MouseOffset.y + kTextY, 0,
                            d.DictionaryTextOffset, kTextWidth, kWindowHeight, d.textGraph, 1);
  }
  if (CanScroll()) {
    // Example: offset 90 of a 180 range puts the thumb at y 60 + 90·510/180 = 315.
    const int64_t y = kThumbTop + int64_t{d.DictionaryTextOffset} * kBarSpan / ScrollRange();
    Blit(kThumbX, static_cast<int32_t>(y), d.hoverGraphs[0], 1);
  }
  // Highlights start at kBack, so the bar gets no hover look over its own rectangle, only the
  // thumb.
  if (d.DictionaryHoverItem >= kBack && d.DictionaryHoverItem <= kDictionaryItems) {
    const ItemLayout& a = kItems[static_cast<size_t>(d.DictionaryHoverItem - 1)];
    Blit(a.left, a.top, d.hoverGraphs[static_cast<size_t>(d.DictionaryHoverItem - 1)], 1);
  }
}

}  // namespace screens
