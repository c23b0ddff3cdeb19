// The map select: its pictures and marks, hover and pick, the fade-out and the counted visit.
#include "screens/map_select.h"

#include <algorithm>

#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/picture_loader.h"
#include "scene/choices.h"
#include "scene/engine_vars.h"
#include "scene/scene_state.h"
#include "scene/soft_image_ops.h"
#include "scene/transitions.h"
#include "script/command_handlers.h"
#include "script/compiled_format.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace screens {

MapSelectState MapSelect;

namespace {

constexpr int kCOpenVariable = 200;    // V200: area C is open
constexpr int kVisitsVariable = 201;   // V201-V203: visits to A, B, C
constexpr int kPickVariable = 204;     // V204: the area picked last
// With this threshold of 4, C opens only once V201 and V202 are both at least 5.
constexpr int kVisitsToOpenC = 4;      // C opens when A and B have each more visits than this
// A pick sets the fade to 1 and each draw adds 8 (9, 17 … 377, 385), so EndMapSelect runs on the
// 48th draw after the pick.
constexpr int32_t kFadeStep = 8;
constexpr int32_t kFadeEnd = 384;
// The blinking mark shows while this bit of the fade is set: four draws on (33 to 57), four off
// (65 to 89), and so on.
constexpr int32_t kBlinkBit = 32;
// Marks of one area sit 32 pixels apart along x, starting at its markX.
constexpr int32_t kMarkPitch = 32;
constexpr int kMapTransition = 2;

// The panel rectangle is half-open when hit testing: right and bottom are outside.
struct AreaLayout {
  int32_t left, top, right, bottom;  // the panel, also its picture's position
  int32_t markX, markY;
  const char* normal;                // panel picture blended into the base
};
constexpr std::array<AreaLayout, kMapAreas> kAreas{{
    {212, 100, 636, 332, 267, 343, "sys_cs_a1"},
    {644, 100, 1068, 332, 700, 343, "sys_cs_b1"},
    {428, 388, 852, 620, 483, 631, "sys_cs_c1"},
}};
// Drawn in place of C's panel while V200 is 0.
constexpr const char* kClosedC = "sys_cs_c3";
// One index picks both images and graphs; hover pictures sit at kMapHoverA plus the area minus 1.
constexpr std::array<const char*, kMapPictures> kPictureNames{
    "sys_cs_a2", "sys_cs_b2", "sys_cs_c2", "sys_cs_d1", "sys_cs_d2", "sys_cs_e1", "sys_cs_e2"};

int32_t V(int n) { return scene::VVar(n); }
void SetV(int n, int32_t value) { script::SetVariable(script::kCodeV + n, value); }

// Areas are numbered 1-3; 0 means none and must not be passed here.
const AreaLayout& Area(int area) { return kAreas[static_cast<size_t>(area - 1)]; }

std::array<int32_t, kMapAreas> Visits() {
  return {V(kVisitsVariable), V(kVisitsVariable + 1), V(kVisitsVariable + 2)};
}

bool COpen() { return V(kCOpenVariable) != 0; }

// The panel is loaded, blended into the base and freed at once; only the composite is kept.
void BlendPanel(int32_t x, int32_t y, const char* name) {
  const int picture = resources::LoadImage(name);
  scene::BlendSoftImage(MapSelect.baseImage, x, y, picture);
  platform::FreeSoftImage(picture);
}

// Composed once per opening: panels first, then the visit marks on top, so the base shows the
// visits as they were when the map opened.
void BuildBase() {
  MapSelect.baseImage = resources::LoadImage("sys_cs_base");
  for (int area = 1; area <= kMapAreas; ++area) {
    const AreaLayout& a = Area(area);
    BlendPanel(a.left, a.top, area == 3 && !COpen() ? kClosedC : a.normal);
  }
  for (size_t i = 0; i < kPictureNames.size(); ++i) MapSelect.images[i] = resources::LoadImage(kPictureNames[i]);
  for (const MapMark& m : MapSelectMarks(Visits()))
    scene::BlendSoftImage(MapSelect.baseImage, m.x, m.y, MapSelect.images[m.picture]);
}

// Called before building and when ending, so pictures from an earlier opening are not kept
// alongside new ones.
void FreeMapSelectPictures() {
  scene::FreeGraphOf(&MapSelect.baseGraph);
  scene::FreeSoftImageOf(&MapSelect.baseImage);
  for (size_t i = 0; i < kPictureNames.size(); ++i) {
    scene::FreeGraphOf(&MapSelect.graphs[i]);
    scene::FreeSoftImageOf(&MapSelect.images[i]);
  }
}

// Positions are shifted by the kit's mouse offset.
void Blit(int32_t x, int32_t y, int32_t graph, int trans) {
  if (graph == -1) return;
  platform::BlitGraph(platform::MouseOffset.x + x, platform::MouseOffset.y + y, graph, trans);
}

// The next mark of the hovered area blinks during the fade.
void DrawBlinkingMark(int area) {
  // The visit count before this pick is the index of the mark the pick adds: with 2 visits, marks
  // 0 and 1 are in the base and mark 2 blinks.
  const int32_t before = V(kVisitsVariable + area - 1);
  const MapMark m = MapMarkAt(area, before, true);
  Blit(m.x, m.y, MapSelect.graphs[m.picture], 1);
}

}  // namespace

// The fifth and ninth marks (i of 4 or 8) of A and B use the fifth-mark picture, which C never
// does. The x is summed in 64 bits and then clamped.
MapMark MapMarkAt(int area, int32_t i, bool blinking) {
  const AreaLayout& a = Area(area);
  const bool fifth = (i == 4 || i == 8) && area != 3;
  MapMark m;
  if (fifth) m.picture = blinking ? kMapMarkFifthBlink : kMapMarkFifth;
  else m.picture = blinking ? kMapMarkBlink : kMapMark;
  m.x = scene::ClampPosition(a.markX + int64_t{kMarkPitch} * i);
  m.y = a.markY;
  return m;
}

std::vector<MapMark> MapSelectMarks(const std::array<int32_t, kMapAreas>& visits) {
  std::vector<MapMark> marks;
  for (int area = 1; area <= kMapAreas; ++area) {
    // At most kMapMarksShown marks per area; a negative count shows none.
    const int32_t shown = std::clamp(visits[static_cast<size_t>(area - 1)], 0, kMapMarksShown);
    for (int32_t i = 0; i < shown; ++i) marks.push_back(MapMarkAt(area, i, false));
  }
  return marks;
}

// Gives the first area whose panel holds the point, or 0; a closed C is skipped, so it can be
// neither hovered nor picked.
int MapAreaAt(int32_t x, int32_t y, bool c_open) {
  for (int area = 1; area <= kMapAreas; ++area) {
    const AreaLayout& a = Area(area);
    if (area == 3 && !c_open) continue;
    if (a.left <= x && x < a.right && a.top <= y && y < a.bottom) return area;
  }
  return 0;
}

int32_t MapSelectAlpha(int32_t fade) {
  // 0 means no fade is running, so the map is fully opaque; alpha stays 255 until the fade passes
  // 129 and reaches 0 at 384.
  if (fade == 0) return 255;
  return std::clamp(kFadeEnd - fade, 0, 255);
}

void ShowMapSelect(const platform::AnsiString& /*text*/) {
  script::Commands.ReloadSystemGraphics(0);
  scene::StartTransition(kMapTransition);
  scene::Scene.background.BackgroundName = "S000";
  scene::Scene.background.shownName = "S000";
  scene::SetSVar(script::kSWindowShown, 0);
  // C opens before BuildBase, so its panel is already open on the same opening in which both
  // counts pass 4.
  if (V(kVisitsVariable) > kVisitsToOpenC && V(kVisitsVariable + 1) > kVisitsToOpenC) SetV(kCOpenVariable, 1);
  FreeMapSelectPictures();
  BuildBase();
  RecreateMapSelectGraphs();
  // The title-screen mode is the one RestoreGraphics answers with RecreateMapSelectGraphs.
  core::g.GameMode = core::kModeTitleScreen;
  MapSelect.MapSelectHover = 0;
  MapSelect.MapSelectFade = 0;
}

// Graphs come only from soft images MapSelect keeps, so this also serves as the restore after
// graphs are lost.
void RecreateMapSelectGraphs() {
  scene::FreeGraphOf(&MapSelect.baseGraph);
  MapSelect.baseGraph = scene::GraphOf(MapSelect.baseImage);
  for (size_t i = 0; i < kPictureNames.size(); ++i) {
    scene::FreeGraphOf(&MapSelect.graphs[i]);
    MapSelect.graphs[i] = scene::GraphOf(MapSelect.images[i]);
  }
}

void DrawMapSelect() {
  MapSelectState& m = MapSelect;
  // The fade advances only after a pick has set it to 1.
  if (m.MapSelectFade != 0) m.MapSelectFade += kFadeStep;
  platform::SetBlendMode(1, MapSelectAlpha(m.MapSelectFade));
  Blit(0, 0, m.baseGraph, 0);
  if (m.MapSelectHover != 0) {
    const AreaLayout& a = Area(m.MapSelectHover);
    Blit(a.left, a.top, m.graphs[static_cast<size_t>(kMapHoverA + m.MapSelectHover - 1)], 1);
    if ((m.MapSelectFade & kBlinkBit) != 0) DrawBlinkingMark(m.MapSelectHover);
  }
  platform::SetBlendMode(1, 255);
  // Ends from inside the draw once the fade is done, freeing the pictures just drawn.
  if (m.MapSelectFade >= kFadeEnd) EndMapSelect();
}

void HoverMapSelect() {
  // Hover is frozen while fading, so the picked area keeps its highlight and is the one counted.
  if (MapSelect.MapSelectFade != 0) return;
  MapSelect.MapSelectHover = MapAreaAt(core::g.MouseX, core::g.MouseY, COpen());
}

void PickMapArea(int /*buttons*/) {
  // Clicks with nothing hovered or during the fade are ignored, so a pick counts only once.
  if (MapSelect.MapSelectHover == 0 || MapSelect.MapSelectFade != 0) return;
  SetV(kPickVariable, MapSelect.MapSelectHover);
  MapSelect.MapSelectFade = 1;
}

void EndMapSelect() {
  FreeMapSelectPictures();
  const int area = MapSelect.MapSelectHover;
  // A visit is counted only when the map ends through a pick; ending with no fade leaves the
  // counts as they are.
  if (MapSelect.MapSelectFade != 0 && area != 0) {
    const int n = kVisitsVariable + area - 1;
    SetV(n, V(n) + 1);
  }
  MapSelect.MapSelectHover = 0;
  MapSelect.MapSelectFade = 0;
  core::g.GameMode = core::kModeScript;
}

// Blends the composed base, without hover or fade, into the given image at its origin.
void MapSelectSnapshot(int image) { scene::BlendSoftImage(image, 0, 0, MapSelect.baseImage); }

}  // namespace screens
