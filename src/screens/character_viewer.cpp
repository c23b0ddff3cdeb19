// The character viewer: composing the character from its three name parts against the
// character set, the background, the centred labels, the arrows' wrapping searches, drawing,
// and the graphs made again after a restore.
#include "screens/character_viewer.h"

#include <algorithm>

#include "core/game_config.h"
#include "resources/picture_loader.h"
#include "screens/graph_handles.h"
#include "resources/resources_state.h"
#include "scene/background_layer.h"
#include "scene/characters.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"

namespace screens {

// The viewer's one shared state: the page read at opening, the four chosen indices, and the
// handles of the ten pictures and four labels, each -1 while it has none.
CharacterViewerState CharViewer;

namespace {

using platform::AnsiString;

// Passed as the effect to every background and character call here, so each change shows at once.
constexpr int kNoTransition = -1;
// Indexes into images, graphs and kPictureNames alike; each "_on" picture sits five places after
// its plain one.
enum Picture { kLeft, kItem, kRight, kHide, kBack, kLeftOn, kItemOn, kRightOn, kHideOn, kBackOn };
constexpr const char* kPictureNames[kCharViewPictures] = {
    "charview_left",    "charview_item",    "charview_right",    "charview_hide",    "charview_back",
    "charview_left_on", "charview_item_on", "charview_right_on", "charview_hide_on", "charview_back_on"};
// Row r owns arrow codes kCharViewFirstArrow + 2r (left) and + 2r + 1 (right); e.g. code 113 gives
// (113 - 110) / 2 = 1, the body row, and an odd offset, a step of +1.
enum Row { kCharacterRow, kBodyRow, kFaceRow, kBackgroundRow };

CharViewState& View() { return CharViewer.view; }
const CharViewPage& Page() { return CharViewer.page; }

// An entry of a list, or an empty one where the list has none at that index.
const CharViewItem& Entry(const std::vector<CharViewItem>& list, int32_t index) {
  // A static empty item, so the returned reference stays valid for an index out of range.
  static const CharViewItem kNone;
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : kNone;
}

const CharViewCharacter& Character() {
  static const CharViewCharacter kNone;
  const auto& list = Page().characters;
  const int32_t c = View().c;
  return c >= 0 && static_cast<size_t>(c) < list.size() ? list[static_cast<size_t>(c)] : kNone;
}

int32_t Count(const auto& list) { return static_cast<int32_t>(list.size()); }

// One step along a list of `count` entries, wrapping at both ends; an empty list keeps 0.
int32_t Wrap(int32_t index, int32_t step, int32_t count) {
  if (count <= 0) return 0;
  // The second modulo undoes C++'s negative remainder: index 0, step -1, count 3 gives (-1 % 3 +
  // 3) % 3 = 2, the last entry.
  return ((index + step) % count + count) % count;
}

void DrawLabel(int row, const AnsiString& label) {
  const int32_t image = CharViewer.labelImages[static_cast<size_t>(row)];
  // Cleared to transparent first, so a shorter label leaves nothing of the longer one before it.
  platform::ClearSoftImageToColor(image, 0, 0, 0, 0);
  const int32_t pitch = core::g.Config.Cfg[core::kCfgPitchX];
  const int32_t width = platform::GetSoftImageWidth(CharViewer.images[kItem]);
  // Each byte counts as half a pitch; e.g. item width 200, a 6-byte label and pitch 20 give (200 -
  // 60) / 2 = 70. Computed in 64 bits and clamped, so a label wider than the item only goes
  // negative.
  const int64_t x = (static_cast<int64_t>(width) - static_cast<int64_t>(label.size()) * pitch / 2) / 2;
  scene::DrawStringToImage(label, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), 0, image, pitch);
}

int ComposeCharacter() {
  const CharViewCharacter& ch = Character();
  const AnsiString name = platform::UpperCase(ch.item.name + Entry(ch.bodies, View().b).name +
                                              Entry(ch.faces, View().f).name);
  // A name missing from the character set returns 1 before anything is changed, so the scene and
  // labels still show the last composition that existed.
  if (name.empty() || resources::Res.SpriteRuleLines.IndexOf(name) < 0) return 1;
  scene::SetCharacterLayout(kNoTransition, {name}, scene::CharacterLine());
  // Labels go into the soft images only; mode 2 turns them into graphs afterwards.
  DrawLabel(kCharacterRow, ch.item.label);
  DrawLabel(kBodyRow, Entry(ch.bodies, View().b).label);
  DrawLabel(kFaceRow, Entry(ch.faces, View().f).label);
  return 0;
}

void ShowChosenBackground() {
  const AnsiString& name = Entry(Page().backgrounds, View().g).name;
  // An empty list or empty name leaves the background already on screen.
  if (!name.empty()) scene::ShowBackground(name, kNoTransition);
}

void ComposeBackground() {
  DrawLabel(kBackgroundRow, Entry(Page().backgrounds, View().g).label);
  ShowChosenBackground();
}

// Body or face: step until a composition exists; none after trying them all: body 0, face 0.
void SearchPart(int32_t& index, int32_t count, int32_t step) {
  // At most `count` wrapping steps, which covers every entry once; if none composes, body 0 and
  // face 0 are tried, and if that fails too the old composition stays.
  for (int32_t tries = 0; tries < count; ++tries) {
    index = Wrap(index, step, count);
    if (ComposeCharacterView(0) == 0) return;
  }
  View().b = 0;
  View().f = 0;
  ComposeCharacterView(0);
}

void StepCharacter(int32_t step) {
  // The previous body and face indices may not exist for the new character (Entry gives empty
  // parts then), hence the retry with both reset to 0.
  View().c = Wrap(View().c, step, Count(Page().characters));
  if (ComposeCharacterView(0) == 0) return;
  View().b = 0;
  View().f = 0;
  ComposeCharacterView(0);
}

void Blit(int32_t x, int32_t y, int32_t graph) {
  // Pictures that failed to load are skipped instead of drawn.
  if (graph == -1) return;
  platform::BlitGraph(platform::MouseOffset.x + x, platform::MouseOffset.y + y, graph, 1);
}

int32_t Graph(Picture p) { return CharViewer.graphs[static_cast<size_t>(p)]; }

bool RowHasArrows(int row) {
  // Body and face rows show arrows only with two or more choices; character and background rows
  // always do.
  if (row == kBodyRow) return Count(Character().bodies) >= 2;
  if (row == kFaceRow) return Count(Character().faces) >= 2;
  return true;
}

void DrawRow(int row, int hover) {
  const CharViewPage& p = Page();
  const int32_t y = p.selY + p.pitch * row;
  Blit(p.itemX, y, Graph(kItem));
  Blit(p.itemX, y, CharViewer.labelGraphs[static_cast<size_t>(row)]);
  if (!RowHasArrows(row)) return;
  const int left = kCharViewFirstArrow + 2 * row;
  Blit(p.leftX, y, Graph(hover == left ? kLeftOn : kLeft));
  Blit(p.rightX, y, Graph(hover == left + 1 ? kRightOn : kRight));
}

void MakeAllGraphs() {
  for (int i = 0; i < kCharViewPictures; ++i) RemakeGraph(CharViewer.graphs[static_cast<size_t>(i)], CharViewer.images[static_cast<size_t>(i)]);
  ComposeCharacterView(2);
}

}  // namespace

void OpenCharacterViewer(const CharViewPage& page) {
  CharViewer.page = page;
  CharViewer.view = CharViewState{};
  for (int i = 0; i < kCharViewPictures; ++i) {
    CharViewer.images[static_cast<size_t>(i)] = resources::LoadImage(kPictureNames[i]);
  }
  int32_t width = 0;
  int32_t height = 0;
  platform::QuerySoftImageSize(CharViewer.images[kItem], &width, &height);
  // Each label is as large as the item picture, since DrawRow blits both at the same point.
  for (int32_t& label : CharViewer.labelImages) label = platform::NewArgbSoftImage(width, height);
  // Character and background first, because their labels must be drawn before MakeAllGraphs turns
  // them into graphs through mode 2.
  ComposeCharacterView(0);
  ComposeCharacterView(1);
  MakeAllGraphs();
}

int ComposeCharacterView(int mode) {
  switch (mode) {
    case 0:
      return ComposeCharacter();
    case 1:
      ComposeBackground();
      return 0;
    default:
      for (int r = 0; r < kCharViewRows; ++r) {
        RemakeGraph(CharViewer.labelGraphs[static_cast<size_t>(r)], CharViewer.labelImages[static_cast<size_t>(r)]);
      }
      return 0;
  }
}

void ClickCharacterViewerArrow(int code) {
  if (code < kCharViewFirstArrow || code > kCharViewLastArrow) return;
  const int32_t step = (code - kCharViewFirstArrow) % 2 == 0 ? -1 : 1;
  CharViewState& v = View();
  // Any row past face is the background row, codes 116 and 117.
  switch ((code - kCharViewFirstArrow) / 2) {
    case kCharacterRow: StepCharacter(step); break;
    case kBodyRow: SearchPart(v.b, Count(Character().bodies), step); break;
    case kFaceRow: SearchPart(v.f, Count(Character().faces), step); break;
    default:
      v.g = Wrap(v.g, step, Count(Page().backgrounds));
      ComposeCharacterView(1);
      break;
  }
  // Every click redraws label graphs, as modes 0 and 1 change only the soft images.
  ComposeCharacterView(2);
}

int HitTestCharacterViewerArrows(int32_t x, int32_t y) {
  const CharViewPage& p = Page();
  for (int r = 0; r < kCharViewRows; ++r) {
    // 64-bit bounds avoid overflow; each row's band is half-open, so a point on the boundary
    // belongs to the lower row.
    const int64_t top = p.selY + static_cast<int64_t>(p.pitch) * r;
    if (y < top || y >= top + p.pitch) continue;
    if (x >= p.leftX && x < static_cast<int64_t>(p.leftX) + p.arrowWidth) return kCharViewFirstArrow + 2 * r;
    if (x >= p.rightX && x < static_cast<int64_t>(p.rightX) + p.arrowWidth) return kCharViewFirstArrow + 2 * r + 1;
  }
  return 0;
}

void DrawCharacterViewer(int hover, bool hidden, std::optional<platform::KitPoint> hide,
                         std::optional<platform::KitPoint> exit) {
  platform::SetBlendMode(1, 255);
  scene::DrawBackgroundLayer(platform::MouseOffset.x, platform::MouseOffset.y);
  scene::DrawCharacterLayer();
  // Hidden still draws the scene, dropping only the selector and buttons.
  if (hidden) return;
  platform::SetBlendMode(1, 255);
  for (int r = 0; r < kCharViewRows; ++r) DrawRow(r, hover);
  if (hide) Blit(hide->x, hide->y, Graph(hover == kViewerHoverHide ? kHideOn : kHide));
  if (exit) Blit(exit->x, exit->y, Graph(hover == kViewerHoverExit ? kBackOn : kBack));
}

void RecreateCharacterViewerTextures() {
  MakeAllGraphs();
  // The background's soft picture is marked absent, so showing the chosen background builds it
  // anew.
  scene::Scene.background.soft = -1;
  ShowChosenBackground();
  scene::ShowCharacters(kNoTransition);
}

void CloseCharacterViewer() {
  for (int i = 0; i < kCharViewPictures; ++i) {
    FreeGraph(CharViewer.graphs[static_cast<size_t>(i)]);
    FreeSoftImage(CharViewer.images[static_cast<size_t>(i)]);
  }
  for (int r = 0; r < kCharViewRows; ++r) {
    FreeGraph(CharViewer.labelGraphs[static_cast<size_t>(r)]);
    FreeSoftImage(CharViewer.labelImages[static_cast<size_t>(r)]);
  }
  // Done last, after the viewer's own pictures are freed; the gallery's closing follows.
  scene::ClearCharacters(kNoTransition);
}

}  // namespace screens
