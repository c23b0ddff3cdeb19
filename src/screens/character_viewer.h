// The character viewer, a gallery page of TYPE 4: one standing character composed from a
// character, a body and a face over a chosen background, with four selector rows of arrows.
// The gallery viewer opens, routes, draws and closes it through the functions below.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/kit.h"

namespace screens {

constexpr int kCharViewPictures = 10;
constexpr int kCharViewRows = 4;  // character, body, face, background
constexpr int kCharViewFirstArrow = 110;
constexpr int kCharViewLastArrow = 117;
// The gallery's hover codes of its EXIT and HIDE buttons.
constexpr int kViewerHoverExit = 53;
constexpr int kViewerHoverHide = 56;

// A list entry of the page: its label and the name (or name part) it stands for.
struct CharViewItem {
  platform::AnsiString label;
  platform::AnsiString name;
};

struct CharViewCharacter {
  CharViewItem item;
  std::vector<CharViewItem> bodies;
  std::vector<CharViewItem> faces;
};

// What the gallery reads for a TYPE 4 page: GRA, CHARA, the sets' BODY and FACE, SEL_X, SEL_Y.
struct CharViewPage {
  std::vector<CharViewItem> backgrounds;
  std::vector<CharViewCharacter> characters;
  int32_t leftX = 0, itemX = 0, rightX = 0, arrowWidth = 0;
  int32_t selY = 0, pitch = 0;
};

struct CharViewState {
  int32_t g = 0;  // background
  int32_t c = 0;  // character
  int32_t b = 0;  // body
  int32_t f = 0;  // face
};

struct CharacterViewerState {
  CharViewPage page;
  CharViewState view;
  std::array<int32_t, kCharViewPictures> images{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<int32_t, kCharViewPictures> graphs{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<int32_t, kCharViewRows> labelImages{-1, -1, -1, -1};
  std::array<int32_t, kCharViewRows> labelGraphs{-1, -1, -1, -1};
};
extern CharacterViewerState CharViewer;

// Opening: the ten pictures, four clear labels, the first character and background shown.
void OpenCharacterViewer(const CharViewPage& page);
// Mode 0 the character (1 when its composed name is not in the character set), 1 the
// background, 2 the label graphs made again.
int ComposeCharacterView(int mode);
// A click on the arrow of hover code 110-117.
void ClickCharacterViewerArrow(int code);
// The arrow under a point (110-117), or 0.
int HitTestCharacterViewerArrows(int32_t x, int32_t y);
// The viewer's frame: scene, then unless hidden the selector and the HIDE and EXIT buttons at
// their rectangles' top-left corners; a page that gives no such button shows none.
void DrawCharacterViewer(int hover, bool hidden, std::optional<platform::KitPoint> hide,
                         std::optional<platform::KitPoint> exit);
// Graphs made again, background rebuilt and characters shown, with no transition.
void RecreateCharacterViewerTextures();
// Pictures and labels freed and the character cleared; the gallery's own closing follows.
void CloseCharacterViewer();

}  // namespace screens
