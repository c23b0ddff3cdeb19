// Standing characters: placing them in layout and fixed mode, their composites of body and
// parts, deleting and clearing them, their blocking animations and their layer of the frame.
#include "scene/characters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/resources_state.h"
#include "scene/engine_vars.h"
#include "scene/frame_pump.h"
#include "scene/message_text.h"
#include "scene/picture_cache.h"
#include "scene/scene_state.h"
#include "scene/transitions.h"
#include "scene/screen_hooks.h"
#include "scene/set_rules.h"
#include "script/engine_variables.h"
#include "script/script_error.h"

namespace scene {

namespace {

using platform::AnsiString;

// Character i of n stands at S(70 + kLayoutCentreBase[n] + i).
constexpr std::array<int, kLayoutSlots + 1> kLayoutCentreBase{0, 0, 1, 3, 6, 10};
// Draw order of three, four and five characters, one row per value of S50.
constexpr int kDrawOrderRows = 5;
constexpr std::array<std::array<int, 3>, kDrawOrderRows> kDrawOrder3{
    {{0, 2, 1}, {2, 1, 0}, {0, 1, 2}, {2, 1, 0}, {0, 1, 2}}};
constexpr std::array<std::array<int, 4>, kDrawOrderRows> kDrawOrder4{
    {{0, 3, 1, 2}, {0, 3, 2, 1}, {0, 3, 1, 2}, {3, 2, 1, 0}, {0, 1, 2, 3}}};
constexpr std::array<std::array<int, 5>, kDrawOrderRows> kDrawOrder5{
    {{0, 4, 1, 3, 2}, {0, 4, 3, 2, 1}, {0, 4, 1, 2, 3}, {4, 3, 2, 1, 0}, {0, 1, 2, 3, 4}}};

constexpr int32_t kOpaqueAlpha256 = 255 * 256;  // layout alpha in 256ths
constexpr int32_t kDrawnBodyAge = 4;
constexpr int32_t kDrawnPartAge = 8;
constexpr int32_t kRetriedPartAge = 9;
constexpr int32_t kBringUnit = 256;  // BRING's zoom in 256ths of the size
constexpr int kAllSlots = 255;
// Far outside any screen, yet safe to add offsets to: draw positions are cut to this.
// "描画リトライ:"
constexpr std::string_view kRetryReport = "\x95\x60\x89\xE6\x83\x8A\x83\x67\x83\x89\x83\x43\x3A";

// Sums of script values wrap as 32-bit values instead of overflowing.

CharacterLayer& Layer() { return Scene.characters; }

bool ValidSlot(int slot) { return slot >= 0 && slot < kCharacterSlots; }
bool ValidEntry(int index) { return index >= 0 && index < kCharacterBodyEntries; }
bool DrawsBody(const CharacterSlot& s) { return s.partCount > 0 && ValidEntry(s.entries[0]); }

int32_t LayoutCentre(int count, int i) {
  return SVar(script::kSCharacterX + kLayoutCentreBase[count] + i);
}

// The top of a body of `height` by the game's vertical placement: the screen bottom, the
// screen top, or a line of the game's own; false for any other placement.
bool PlacedTop(int32_t height, int32_t* top) {
  const auto& cfg = core::g.Config.Cfg;
  switch (cfg[core::kCfgCharacterPlacement]) {
    case core::kPlaceOnBottom:
      *top = WrapInt32(int64_t{core::g.Config.ScreenHeight} - height);
      return true;
    case core::kPlaceAtTop:
      *top = 0;
      return true;
    case core::kPlaceOnLine:
      *top = WrapInt32(cfg[core::kCfgCharacterLine] -
                       int64_t{height} * cfg[core::kCfgCharacterAnchor] / 100);
      return true;
    default:
      return false;
  }
}

// A body or part file of a set line: an empty name would empty the whole cache.
int LoadBodyFile(const AnsiString& file) { return file.empty() ? -1 : LoadCharacterBody(file); }
int LoadPartFile(const AnsiString& file) { return file.empty() ? -1 : LoadCharacterPart(file); }

// A body that cannot be loaded leaves nothing to draw: the slot's old index could by now name
// another picture of the cache.
void ForgetBody(CharacterSlot& s) {
  s.entries[0] = -1;
  s.partCount = 0;
}

void TakeBody(CharacterSlot& s, int entry) {
  const PartCacheEntry& e = Scene.CharacterBodyCache[entry];
  s.entries[0] = entry;
  s.partCount = 1;
  s.width = e.width;
  s.height = e.height;
  s.halfWidth = e.width / 2;
}

// A composite that is not listed, or has no body, draws nothing.
void ShowCompositeSlot(CharacterSlot& s, const AnsiString& name, int32_t centre) {
  ForgetBody(s);
  std::vector<AnsiString> lines;
  if (!FindRuleEntry(resources::Res.SpriteRuleLines, name, kCharacterEntries, &lines)) return;
  for (size_t k = 1; k <= lines.size(); ++k) {
    const AnsiString& line = lines[k - 1];
    if (k == 1) {
      const SpritePart body = ParseBodyLine(line);
      const int entry = LoadBodyFile(body.file);
      if (entry == -1) {
        ForgetBody(s);
        continue;
      }
      TakeBody(s, entry);
      s.x = WrapInt32(int64_t{centre} - s.halfWidth + body.x);
      // The base y takes the line's offset too, so that POS_SPR moves from where it stands.
      int32_t top = 0;
      if (PlacedTop(s.height, &top)) s.y = WrapInt32(int64_t{top} + body.y);
      s.baseY = s.y;
      s.zoomCentreX = WrapInt32(int64_t{s.x} + s.halfWidth);
      s.zoomCentreY = WrapInt32(int64_t{s.y} + s.height / 2);
      continue;
    }
    const SpritePart part = ParseSpritePart(line);
    s.entries[k - 1] = LoadPartFile(part.file);
    s.partX[k - 1] = part.x;
    s.partY[k - 1] = part.y;
    s.partCount = static_cast<int32_t>(k);
  }
}

void ShowPlainSlot(CharacterSlot& s, const AnsiString& name, int32_t centre) {
  const int entry = LoadCharacterBody(name);
  if (entry == -1) {
    ForgetBody(s);
    return;
  }
  TakeBody(s, entry);
  s.zoomCentreX = centre;
  s.x = WrapInt32(int64_t{centre} - s.halfWidth);
  PlacedTop(s.height, &s.baseY);
  s.zoomCentreY = WrapInt32(int64_t{s.baseY} + s.height / 2);
  s.y = s.baseY;
}

void ShowLayoutSlot(int slot, int count) {
  CharacterSlot& s = Layer().slots[slot];
  const AnsiString name = Screens.FilterCgName(s.name, 2);
  if (name.empty()) {
    s.partCount = 0;
    return;
  }
  const int32_t centre = LayoutCentre(count, slot);
  s.x = centre;
  s.y = 0;
  s.alpha = 255;
  s.zoom = 0;
  SetSVar(95 + slot, kOpaqueAlpha256);
  SetSVar(90 + slot, 0);
  SetSVar(100 + slot, 0);
  SetSVar(105 + slot, 0);
  if (name[0] == '#') {
    ShowCompositeSlot(s, name, centre);
  } else {
    ShowPlainSlot(s, name, centre);
  }
}

// The slot drawn i-th of `count` by the order S50 chooses.
int LayoutDrawSlot(int i, int count) {
  const int32_t row = SVar(50);
  if (row < 0 || row >= kDrawOrderRows) return i;
  switch (count) {
    case 2:
      return (row & 1) != 0 ? 1 - i : i;
    case 3:
      return kDrawOrder3[row][i];
    case 4:
      return kDrawOrder4[row][i];
    case 5:
      return kDrawOrder5[row][i];
    default:
      return i;
  }
}

// Calls `visit` with each body (true) and part (false) entry a shown character draws.
template <typename Visit>
void ForEachDrawnEntry(Visit visit) {
  const CharacterLayer& c = Layer();
  const bool fixed = c.shownCount == -1;
  const int count = fixed ? kCharacterSlots : std::min(c.shownCount, kLayoutSlots);
  for (int i = 0; i < count; ++i) {
    const CharacterSlot& s = c.slots[i];
    if (s.entries[0] == -1 || (!fixed && s.partCount == 0)) continue;
    visit(true, s.entries[0]);
    for (int k = 1; k < s.partCount && k < kCharacterEntries; ++k) visit(false, s.entries[k]);
  }
}

void RefreshAge(PartCacheEntry& e, int32_t age) {
  if (e.age != 0) e.age = age;
}

// Where a body is drawn: its top-left corner and its scale (0 unscaled, else percent), which
// its parts share.
struct BodyPlace {
  int64_t x = 0;
  int64_t y = 0;
  int32_t zoom = 0;
};

// A picture of the body (the body itself at 0, 0) at its offset from the body's corner.
int BlitAt(const BodyPlace& at, int32_t dx, int32_t dy, int32_t width, int32_t height, int graph) {
  if (at.zoom == 0)
    return platform::BlitGraph(ClampPosition(at.x + dx), ClampPosition(at.y + dy), graph, 1);
  const int64_t left = at.x + int64_t{dx} * at.zoom / 100;
  const int64_t top = at.y + int64_t{dy} * at.zoom / 100;
  return platform::BlitGraphStretched(ClampPosition(left), ClampPosition(top),
                                      ClampPosition(left + int64_t{width} * at.zoom / 100),
                                      ClampPosition(top + int64_t{height} * at.zoom / 100), graph,
                                      1);
}

// A part at (dx, dy) from the body. One whose graph was lost is read again once, in the same
// frame.
void DrawPart(PartCacheEntry& e, const BodyPlace& at, int32_t dx, int32_t dy) {
  RefreshAge(e, kDrawnPartAge);
  if (BlitAt(at, dx, dy, e.width, e.height, e.graph) != -1 || e.name.empty()) return;
  script::ReportScriptError(script::kRunTimeError, AnsiString(kRetryReport) + e.name);
  const AnsiString name = e.name;
  int32_t width = e.width;
  int32_t height = e.height;
  e.soft = LoadPicture(name, &width, &height);
  e.width = width;
  e.height = height;
  e.age = kRetriedPartAge;
  platform::FreeGraph(e.graph);
  e.graph = platform::GraphFromSoftImage(e.soft);
  BlitAt(at, dx, dy, e.width, e.height, e.graph);
}

// The body, and when it was drawn its parts over it.
void DrawBody(const CharacterSlot& s, const BodyPlace& at) {
  PartCacheEntry& body = Scene.CharacterBodyCache[s.entries[0]];
  RefreshAge(body, kDrawnBodyAge);
  if (BlitAt(at, 0, 0, s.width, s.height, body.graph) == -1) return;
  for (int k = 1; k < s.partCount && k < kCharacterEntries; ++k) {
    if (ValidEntry(s.entries[k]))
      DrawPart(Scene.CharacterPartCache[s.entries[k]], at, s.partX[k], s.partY[k]);
  }
}

void DrawLayoutSlot(int slot, int32_t ox, int32_t oy) {
  const CharacterSlot& s = Layer().slots[slot];
  if (s.partCount == 0 || !ValidEntry(s.entries[0])) return;
  platform::SetBlendMode(1, std::clamp(SVar(95 + slot) >> 8, 0, 255));
  DrawBody(s, {int64_t{ox} + s.x + (SVar(100 + slot) >> 8),
               int64_t{oy} + s.y + (SVar(105 + slot) >> 8), 0});
}

// A zoomed slot is scaled around its zoom centre. Only a composite that CHAR kept from a layout
// has parts.
void DrawFixedSlot(const CharacterSlot& s, int32_t ox, int32_t oy) {
  if (!ValidEntry(s.entries[0])) return;
  platform::SetBlendMode(1, std::clamp(s.alpha, 0, 255));
  if (s.zoom == 0) {
    DrawBody(s, {int64_t{ox} + s.x, int64_t{oy} + s.y, 0});
    return;
  }
  const int64_t zw = int64_t{s.width} * s.zoom / 100;
  const int64_t zh = int64_t{s.height} * s.zoom / 100;
  DrawBody(s, {int64_t{ox} + s.zoomCentreX - zw / 2, int64_t{oy} + s.zoomCentreY - zh / 2,
               s.zoom});
}

// A rank outside the layout's places counts as none.
int32_t StackRank(const CharacterSlot& s) {
  return s.stackRank >= 0 && s.stackRank < kUnstacked ? s.stackRank : kUnstacked;
}

// An offset in 256ths of a pixel, cut to what the variable holds.
int32_t OffsetVar(double pixels) {
  return static_cast<int32_t>(std::clamp(std::trunc(pixels * 256.0), double{INT32_MIN}, double{INT32_MAX}));
}

// POS_SPR moves a layout slot from where the layout placed it (its zoom centre less half its
// width, and its base y); that move is made again over the slot placed anew. A picture the
// name filter changed since keeps the centre and the offset below its base line the script
// gave; an unchanged one stands exactly where it stood.
struct LayoutMove {
  int32_t dx = 0;
  int32_t dy = 0;
};

LayoutMove MoveFromLayoutPlace(const CharacterSlot& s) {
  return {WrapInt32(int64_t{s.x} + s.halfWidth - s.zoomCentreX),
          WrapInt32(int64_t{s.y} - s.baseY)};
}

void MakeLayoutMove(CharacterSlot& s, LayoutMove move) {
  s.x = WrapInt32(int64_t{s.x} + move.dx);
  s.y = WrapInt32(int64_t{s.y} + move.dy);
}

void KeepLayoutMove(CharacterSlot& s, const CharacterSlot& old) {
  if (DrawsBody(old) && DrawsBody(s)) MakeLayoutMove(s, MoveFromLayoutPlace(old));
}

// A layout slot that CHAR turned into a fixed slot may name a composite: it is made again from
// its set entry, its body centred on x with the entry's offsets and y below the placement.
// Fixed slots draw the body alone.
void SetCompositeCharacter(int slot, int32_t x, int32_t y) {
  CharacterSlot& s = Layer().slots[slot];
  s.y = 0;
  ShowCompositeSlot(s, Screens.FilterCgName(s.name, 2), x);
  if (s.entries[0] == -1) return;
  s.y = WrapInt32(int64_t{s.y} + y);
  s.zoomCentreY = WrapInt32(int64_t{s.y} + s.height / 2);
  SetSVar(100 + slot, 0);
  SetSVar(105 + slot, 0);
  s.alpha = 255;
  s.zoom = 0;
}

// The layout's slots keep the places they had in its drawing order, which S50 chose; fixed
// slots are drawn after them.
void StackAsTheLayoutDrew(int layout_count) {
  for (CharacterSlot& s : Layer().slots) s.stackRank = kUnstacked;
  const int count = std::min(layout_count, kLayoutSlots);
  for (int i = 0; i < count; ++i) Layer().slots[LayoutDrawSlot(i, count)].stackRank = i;
}

// CHAR turns layout mode into fixed mode: what the layout draws stays as it is drawn, its
// fade and its move (S95 + i, S100 + i, S105 + i) taken into the slot's own alpha and place and
// its stacking kept, as fixed slots that a rebuild (a snapshot, a restore, a load) shows again
// by name. The layout's own slots take the name of the picture they show, as fixed names are
// not filtered. Every other slot draws nothing, a fixed slot past the layout's count as much as
// a cleared one: it is dropped with its name, so that neither this CHAR nor a rebuild brings it
// back.
void KeepDrawnSlotsAsFixed(int layout_count, int except) {
  StackAsTheLayoutDrew(layout_count);
  for (int i = 0; i < kCharacterSlots; ++i) {
    CharacterSlot& s = Layer().slots[i];
    if (i == except) continue;
    if (i >= layout_count || !DrawsBody(s)) {
      ForgetBody(s);
      s.name.clear();
      continue;
    }
    if (!s.name.empty() && s.name[0] != '#') s.name = Screens.FilterCgName(s.name, 2);
    const int32_t dx = SVar(100 + i) >> 8;
    const int32_t dy = SVar(105 + i) >> 8;
    s.x = WrapInt32(int64_t{s.x} + dx);
    s.y = WrapInt32(int64_t{s.y} + dy);
    s.zoomCentreX = WrapInt32(int64_t{s.zoomCentreX} + dx);
    s.zoomCentreY = WrapInt32(int64_t{s.zoomCentreY} + dy);
    s.alpha = std::clamp(SVar(95 + i) >> 8, 0, 255);
    s.zoom = 0;  // BRING's zoom was not drawn in layout mode
  }
}

// Showing the slots again resets S90-S119: the layout slots' S90 + i, their alpha S95 + i and
// offsets S100 + i and S105 + i (OUT_SPR, MOV_SPR), and the fixed slots' offsets S100 + slot
// and S105 + slot. They are kept as the script left them.
void ShowSlotsAgain() {
  constexpr int kFirstKeptVar = 90;
  constexpr int kKeptVars = 30;
  std::array<int32_t, kKeptVars> vars{};
  for (int i = 0; i < kKeptVars; ++i) vars[static_cast<size_t>(i)] = SVar(kFirstKeptVar + i);
  if (Layer().shownCount == -1) {
    RebuildCharacters();
  } else {
    ShowCharacters(-1);
  }
  for (int i = 0; i < kKeptVars; ++i) SetSVar(kFirstKeptVar + i, vars[static_cast<size_t>(i)]);
}

// A save in fixed mode carries in S90-S119, which only layout mode draws from, what a load
// needs to stand each fixed slot as it stood: S90 + slot a tag, the slot's stacking rank,
// whether the zoom centre is the body's centre, the alpha and the zoom; S105 + slot the body's
// corner, x in the low half and y in the high. A slot whose values do not fit, or that draws
// nothing, carries its stacking rank alone under a tag of its own, and is placed anew from its
// name, S70 + slot and S55 + slot, at full alpha and unzoomed.
constexpr int kCarriedLook = 90;
constexpr int kCarriedPlace = 105;
constexpr uint32_t kCarryTag = 0x40000000u;  // no fade or move in 256ths reaches these bits
constexpr uint32_t kRankOnlyTag = 0x50000000u;
constexpr uint32_t kCarryTagMask = 0xF0000000u;
// Saves from before the stacking wrote 0x4A in the top byte: rank 5, kUnstacked.
constexpr int kCarriedRankShift = 25;
constexpr uint32_t kCarriedRankMask = 7;
constexpr uint32_t kCentreFollows = 0x01000000u;
constexpr int kCarriedAlphaShift = 16;

bool FitsInt16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }
uint32_t Low16(int32_t v) { return static_cast<uint16_t>(v); }

bool CentredZoom(const CharacterSlot& s) {
  return int64_t{s.zoomCentreX} == int64_t{s.x} + s.halfWidth &&
         int64_t{s.zoomCentreY} == int64_t{s.y} + s.height / 2;
}

void CarrySlot(const CharacterSlot& s, int32_t* look, int32_t* place) {
  const uint32_t rank = static_cast<uint32_t>(StackRank(s)) << kCarriedRankShift;
  *look = static_cast<int32_t>(kRankOnlyTag | rank);
  *place = 0;
  if (s.entries[0] == -1 || !FitsInt16(s.x) || !FitsInt16(s.y) || !FitsInt16(s.zoom)) return;
  const auto alpha = static_cast<uint32_t>(std::clamp(s.alpha, 0, 255));
  *look = static_cast<int32_t>(kCarryTag | rank | (CentredZoom(s) ? kCentreFollows : 0) |
                               alpha << kCarriedAlphaShift | Low16(s.zoom));
  *place = static_cast<int32_t>(Low16(s.x) | Low16(s.y) << 16);
}

// The stacking rank carried in a look, or -1 when it carries none.
int32_t CarriedRank(uint32_t look) {
  const uint32_t tag = look & kCarryTagMask;
  const uint32_t rank = (look >> kCarriedRankShift) & kCarriedRankMask;
  if ((tag != kCarryTag && tag != kRankOnlyTag) || rank > kUnstacked) return -1;
  return static_cast<int32_t>(rank);
}

void PlaceCarriedSlot(CharacterSlot& s, int slot) {
  const auto look = static_cast<uint32_t>(SVar(kCarriedLook + slot));
  const int32_t rank = CarriedRank(look);
  s.stackRank = rank == -1 ? kUnstacked : rank;
  if (rank == -1 || (look & kCarryTagMask) != kCarryTag || s.entries[0] == -1) return;
  const auto place = static_cast<uint32_t>(SVar(kCarriedPlace + slot));
  s.x = static_cast<int16_t>(place & 0xFFFF);
  s.y = static_cast<int16_t>(place >> 16);
  s.alpha = static_cast<int32_t>((look >> kCarriedAlphaShift) & 0xFF);
  s.zoom = static_cast<int16_t>(look & 0xFFFF);
  if ((look & kCentreFollows) == 0) return;
  s.zoomCentreX = WrapInt32(int64_t{s.x} + s.halfWidth);
  s.zoomCentreY = WrapInt32(int64_t{s.y} + s.height / 2);
}

// A save in layout mode carries where POS_SPR put each shown layout slot, as its move from the
// layout place: S90 + slot, which the layout sets to 0, a tag; S110 + slot and S115 + slot,
// which only fixed slots 5 to 14 use, the move in x and y. A load makes the move and sets the
// three back to 0. Saves from before carry no move: their slots stand at their layout places.
constexpr int kCarriedMoveTag = 90;
constexpr int kCarriedMoveX = 110;
constexpr int kCarriedMoveY = 115;
constexpr int32_t kMoveTag = 0x4C4D0000;

void CarryLayoutMove(const CharacterSlot& s, int slot, std::span<int32_t> bank) {
  const LayoutMove move = MoveFromLayoutPlace(s);
  if (!DrawsBody(s) || (move.dx == 0 && move.dy == 0)) return;
  bank[static_cast<size_t>(kCarriedMoveTag + slot)] = kMoveTag;
  bank[static_cast<size_t>(kCarriedMoveX + slot)] = move.dx;
  bank[static_cast<size_t>(kCarriedMoveY + slot)] = move.dy;
}

void MakeCarriedLayoutMove(CharacterSlot& s, int slot) {
  if (SVar(kCarriedMoveTag + slot) != kMoveTag) return;
  const LayoutMove move{SVar(kCarriedMoveX + slot), SVar(kCarriedMoveY + slot)};
  for (int n : {kCarriedMoveTag, kCarriedMoveX, kCarriedMoveY}) SetSVar(n + slot, 0);
  if (DrawsBody(s)) MakeLayoutMove(s, move);
}

}  // namespace

void SetShownCharacterCount(int32_t count) { Layer().shownCount = std::clamp(count, -1, kLayoutSlots); }
int32_t ShownCharacterCount() { return Layer().shownCount; }
AnsiString CharacterSlotName(int slot) {
  return slot >= 0 && slot < kCharacterSlots ? Layer().slots[static_cast<size_t>(slot)].name : AnsiString{};
}
int32_t CharacterLine() { return Layer().CharacterLine; }

void ShowCharacters(int effect) {
  CharacterLayer& c = Layer();
  if (c.shownCount == -1) {
    ClearCharacters(0);
    c.shownCount = 0;
  }
  for (int i = 0; i < c.shownCount && i < kLayoutSlots; ++i) ShowLayoutSlot(i, c.shownCount);
  if (effect >= 0) {
    StartTransition(effect);
    if (core::g.EffectWait != core::kEffectNone) core::g.EffectWait = core::kEffectCharacterChange;
  }
}

// The layout holds five characters at most; further names have no place and are dropped.
void SetCharacterLayout(int effect, const std::vector<AnsiString>& names, int32_t line) {
  CharacterLayer& c = Layer();
  c.CharacterLine = line;
  ClearSpeaker();
  const int count = static_cast<int>(std::min<size_t>(names.size(), kLayoutSlots));
  c.shownCount = count;
  for (int i = 0; i < count; ++i) {
    if (names[i] != "-") c.slots[i].name = names[i];
  }
  ShowCharacters(effect);
}

void MoveCharacter(int slot, int x, int y) {
  if (!ValidSlot(slot)) return;
  CharacterSlot& s = Layer().slots[slot];
  s.x = WrapInt32(int64_t{x} - s.halfWidth);
  s.y = WrapInt32(int64_t{s.baseY} + y);
}

void SetCharacter(int slot, std::string_view name, int x, int y) {
  if (!ValidSlot(slot) || name.empty()) return;
  const int entry = LoadCharacterBody(name);
  if (entry == -1) return;
  if (Layer().shownCount != -1) KeepDrawnSlotsAsFixed(Layer().shownCount, slot);
  CharacterSlot& s = Layer().slots[slot];
  TakeBody(s, entry);
  s.name = AnsiString(name);
  SetSVar(script::kSCharacterX + slot, x);
  SetSVar(script::kSCharacterY + slot, y);
  s.x = WrapInt32(int64_t{x} - s.halfWidth);
  s.zoomCentreX = x;
  PlacedTop(s.height, &s.baseY);
  s.y = WrapInt32(int64_t{y} + s.baseY);
  s.zoomCentreY = WrapInt32(int64_t{s.y} + s.height / 2);
  SetSVar(100 + slot, 0);
  SetSVar(105 + slot, 0);
  s.alpha = 255;
  s.zoom = 0;
  Layer().shownCount = -1;
}

void DeleteCharacter(int slot) {
  CharacterLayer& c = Layer();
  if (slot == kAllSlots || slot == -1) {
    ClearCharacters(0);
    for (CharacterSlot& s : c.slots) s.name.clear();
    return;
  }
  if (!ValidSlot(slot)) return;
  c.slots[slot].entries[0] = -1;
  c.slots[slot].name.clear();
}

// Slots are placed as CHAR placed them, from S70 + slot and S55 + slot. A slot whose picture
// cannot be loaded loses its entry: the caches were emptied, and the next body loaded would
// take it.
void RebuildCharacters() {
  for (int slot = 0; slot < kCharacterSlots; ++slot) {
    CharacterSlot& s = Layer().slots[slot];
    s.entries[0] = -1;
    if (s.name.empty()) continue;
    const AnsiString name = s.name;
    const int32_t x = SVar(script::kSCharacterX + slot);
    const int32_t y = SVar(script::kSCharacterY + slot);
    if (name[0] == '#') {
      SetCompositeCharacter(slot, x, y);
    } else {
      SetCharacter(slot, name, x, y);
    }
  }
}

// The re-show resets the places too. Fixed slots keep theirs as they were: their pictures are
// not filtered, so a re-show finds the same sizes.
void ReshowCharacters() {
  CharacterLayer& c = Layer();
  const bool fixed = c.shownCount == -1;
  const std::array<CharacterSlot, kCharacterSlots> before = c.slots;
  ShowSlotsAgain();
  for (size_t slot = 0; slot < before.size(); ++slot) {
    CharacterSlot& s = c.slots[slot];
    const CharacterSlot& old = before[slot];
    s.alpha = old.alpha;
    s.zoom = old.zoom;
    if (!fixed) {
      if (static_cast<int>(slot) < std::min(c.shownCount, kLayoutSlots)) KeepLayoutMove(s, old);
      continue;
    }
    s.x = old.x;
    s.y = old.y;
    s.baseY = old.baseY;
    s.zoomCentreX = old.zoomCentreX;
    s.zoomCentreY = old.zoomCentreY;
  }
}

void CarryCharacterPlaces(std::span<int32_t> bank) {
  if (bank.size() < kCarriedPlace + kCharacterSlots) return;
  const CharacterLayer& c = Layer();
  if (c.shownCount != -1) {
    for (int i = 0; i < std::min(c.shownCount, kLayoutSlots); ++i) CarryLayoutMove(c.slots[i], i, bank);
    return;
  }
  for (int slot = 0; slot < kCharacterSlots; ++slot) {
    CarrySlot(c.slots[slot], &bank[static_cast<size_t>(kCarriedLook + slot)],
              &bank[static_cast<size_t>(kCarriedPlace + slot)]);
  }
}

void ShowLoadedCharacters() {
  ShowSlotsAgain();
  CharacterLayer& c = Layer();
  if (c.shownCount != -1) {
    for (int i = 0; i < std::min(c.shownCount, kLayoutSlots); ++i) MakeCarriedLayoutMove(c.slots[i], i);
    return;
  }
  for (int slot = 0; slot < kCharacterSlots; ++slot) PlaceCarriedSlot(c.slots[slot], slot);
}

// The slots keep their names, which a later SPR may show again ("-"); their entries go with the
// emptied caches, whose next pictures will take those indexes.
void ClearCharacters(int effect) {
  EmptyPartCache(Scene.CharacterBodyCache.data(), kCharacterBodyEntries);
  EmptyPartCache(Scene.CharacterPartCache.data(), kCharacterPartEntries);
  for (CharacterSlot& s : Layer().slots) ForgetBody(s);
  Layer().shownCount = 0;
  StartTransition(effect);
}

bool CharactersShown() { return Layer().shownCount != 0; }

bool CharacterEntryInUse(bool body, int index) {
  bool found = false;
  ForEachDrawnEntry([&](bool is_body, int entry) { found = found || (is_body == body && entry == index); });
  return found;
}

void SetCharacterAlpha(int slot, int alpha) {
  if (ValidSlot(slot)) Layer().slots[slot].alpha = alpha;
}

void SetCharacterZoom(int slot, int zoom) {
  if (ValidSlot(slot)) Layer().slots[slot].zoom = zoom;
}

// BRING counts in 256ths of the size; slots keep their zoom in percent, as fixed slots are
// drawn by it.
void BringCharacters(const std::vector<uint8_t>& steps) {
  CharacterLayer& c = Layer();
  if (steps.empty()) {
    for (int i = 0; i < kLayoutSlots; ++i) c.slots[i].zoom = 100;
    return;
  }
  SetSVar(52, static_cast<int32_t>(steps.size()));
  for (size_t i = 0; i < steps.size() && i < kLayoutSlots; ++i) {
    c.slots[i].zoom = (kBringUnit + 64 * steps[i]) * 100 / kBringUnit;
  }
}

void AnimateCharacter(int mode, int slot, int time, int x, int y) {
  if (slot < 0 || slot >= kLayoutSlots) return;
  const int32_t steps = time / (core::g.SkipHeld != 0 ? 64 : 16);
  double start_x = x;
  double start_y = y;
  double target_x = 0;
  double target_y = 0;
  if (mode == 0) {
    SetSVar(100 + slot, OffsetVar(x));
    SetSVar(105 + slot, OffsetVar(y));
  } else {
    start_x = SVar(100 + slot) / 256.0;
    start_y = SVar(105 + slot) / 256.0;
    target_x = x;
    target_y = y;
  }
  if (steps > 0) {
    const double dx = (target_x - start_x) / steps;
    const double dy = (target_y - start_y) / steps;
    RunAnimationSteps(steps, [&](int64_t n) {
      SetSVar(100 + slot, OffsetVar(start_x + static_cast<double>(n) * dx));
      SetSVar(105 + slot, OffsetVar(start_y + static_cast<double>(n) * dy));
      SetSVar(95 + slot, AnimationStepAlpha(mode, n, steps) * 256);
    });
  }
  SetSVar(100 + slot, OffsetVar(target_x));
  SetSVar(105 + slot, OffsetVar(target_y));
  SetSVar(95 + slot, mode == 1 ? 0 : kOpaqueAlpha256);
}

void DrawCharacterLayer() {
  const CharacterLayer& c = Layer();
  const int32_t ox = platform::MouseOffset.x + Scene.shakeX;
  const int32_t oy = platform::MouseOffset.y + Scene.shakeY;
  if (c.shownCount == -1) {
    for (int32_t rank = 0; rank <= kUnstacked; ++rank) {
      for (const CharacterSlot& s : c.slots)
        if (StackRank(s) == rank) DrawFixedSlot(s, ox, oy);
    }
  } else {
    for (int i = 0; i < c.shownCount && i < kLayoutSlots; ++i) {
      DrawLayoutSlot(LayoutDrawSlot(i, c.shownCount), ox, oy);
    }
  }
  // The layers after the characters are drawn at full strength.
  platform::SetBlendMode(1, 255);
}

}  // namespace scene
