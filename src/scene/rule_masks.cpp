// Rule masks: the generated patterns painted as grey lines, squares and bands into an 8-bit
// screen-sized image, and rule pictures loaded by name; the wipes blend through either.
#include "scene/rule_masks.h"

#include <algorithm>

#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/picture_loader.h"
#include "scene/scene_state.h"
#include "scene/soft_image_ops.h"
#include "script/variables.h"

namespace scene {
namespace {

constexpr int kDiagonalSquare = 40;  // pattern 8

int RandomGrey() { return script::RandomNumber(256); }

// A palette entry per level: the grey (i, i, i) with alpha 0, so a pixel's value is its level.
void SetGreyRamp(int image) {
  for (int i = 0; i < 256; ++i) platform::SetSoftImagePaletteEntry(image, i, i, i, i, 0);
}

// Pattern 0 (rows) and 1 (columns): lines two apart from both ends towards the middle, each
// pair in the grey of its distance from the start.
void PaintInterleavedLines(bool rows, int w, int h) {
  const int count = rows ? h : w;
  for (int i = 0; i < count; i += 2) {
    const int grey = i * 255 / count;
    for (int line : {i, count - 1 - i}) {
      if (rows) {
        DrawMaskLine(0, line, w, line, grey);
      } else {
        DrawMaskLine(line, 0, line, h, grey);
      }
    }
  }
}

// Pattern 2: every byte a random level, in row order.
void PaintNoise(int image, int w, int h) {
  uint8_t* pixels = platform::GetSoftImagePixels(image);
  const int pitch = platform::GetSoftImagePitch(image);
  if (pixels == nullptr || pitch < w) return;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int x = 0; x < w; ++x) row[x] = static_cast<uint8_t>(RandomGrey());
  }
}

// Patterns 3-5: squares of one random level each, rows of squares from the top.
void PaintSquares(int size, int w, int h) {
  for (int y = 0; y < h; y += size)
    for (int x = 0; x < w; x += size) FillMaskRect(x, y, x + size, y + size, RandomGrey());
}

// Pattern 7 (and the end of 6): every row a random level.
void PaintRandomRows(int w, int h) {
  for (int y = 0; y < h; ++y) DrawMaskLine(0, y, w, y, RandomGrey());
}

// Pattern 8: 40-pixel squares along the diagonals from the top-left corner, each diagonal
// one level brighter.
void PaintDiagonals(int w, int h) {
  const int n = (w + h) / kDiagonalSquare;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < h / kDiagonalSquare && j <= i; ++j) {
      const int x = kDiagonalSquare * (i - j), y = kDiagonalSquare * j;
      FillMaskRect(x, y, x + kDiagonalSquare, y + kDiagonalSquare, i * 255 / n);
    }
  }
}

// Pattern 9: full-height bands brightening to the right, W / 255 pixels wide; a screen
// narrower than 255 pixels gets bands one pixel wide rather than a step of 0 that never ends.
void PaintBands(int w, int h) {
  const int step = std::max(1, w / 255);
  for (int x = 0; x < w; x += step) FillMaskRect(x, 0, x + step, h, x * 255 / w);
}

void PaintPattern(int pattern, int image, int w, int h) {
  switch (pattern) {
    case 0: PaintInterleavedLines(true, w, h); break;
    case 1: PaintInterleavedLines(false, w, h); break;
    case 2: PaintNoise(image, w, h); break;
    case 3: PaintSquares(4, w, h); break;
    case 4: PaintSquares(16, w, h); break;
    case 5: PaintSquares(64, w, h); break;
    case 6:
      for (int y = 0; y < h; y += 2) DrawMaskLine(0, h - 1 - y, w, h - 1 - y, RandomGrey());
      PaintRandomRows(w, h);
      break;
    case 7: PaintRandomRows(w, h); break;
    case 8: PaintDiagonals(w, h); break;
    case 9: PaintBands(w, h); break;
    default: break;
  }
}

// The old image is freed before the new one is made, so the two screen-sized images are never
// held together; `make` answers the new image or -1.
template <typename Make>
void ReplaceRuleMaskImage(Make make) {
  TransitionState& t = Scene.transition;
  platform::FreeSoftImage(t.RuleMaskImage);
  t.RuleMaskImage = -1;
  t.RuleMaskImage = make();
}

}  // namespace

void MakeRuleMask(int pattern) {
  const int w = core::g.Config.ScreenWidth, h = core::g.Config.ScreenHeight;
  ReplaceRuleMaskImage([w, h] { return platform::NewPalettedSoftImage(w, h); });
  const int image = Scene.transition.RuleMaskImage;
  if (image == -1) return;
  SetGreyRamp(image);
  PaintPattern(pattern, image, w, h);
}

void RemakeRuleMaskGraph() {
  TransitionState& t = Scene.transition;
  platform::FreeGraph(t.RuleMaskGraph);
  t.RuleMaskGraph = platform::BlendGraphFromSoftImage(t.RuleMaskImage);
}

void LoadRulePicture(const platform::AnsiString& name) {
  Scene.transition.RulePictureName = name;
  ReplaceRuleMaskImage([&name] { return resources::LoadImage(name); });
  RemakeRuleMaskGraph();
}

void SetRuleMask(const platform::AnsiString& name, bool has_name) {
  if (has_name) {
    LoadRulePicture(name);
    return;
  }
  Scene.transition.RulePictureName.clear();
  ReplaceRuleMaskImage([] { return -1; });
}

}  // namespace scene
