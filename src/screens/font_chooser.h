// The font chooser: a panel over the settings screen listing the installed Japanese faces 48 to
// a page, with bold, three size choices, apply and page arrows.
#pragma once

#include <cstdint>

namespace screens {

constexpr int kFontsPerColumn = 16;
constexpr int kFontsPerPage = 48;

struct FontChooserState {
  int32_t FontChooserOpen = 0;
  int32_t FontChooserPage = 0;
  int32_t FontChooserHover = 0;      // 1-48 a name of the page, 100-106 the top-strip buttons
  int32_t FontChooserSelection = 0;  // index + 1 in InstalledFonts, 0 none
  int32_t SavedBold = 0;             // G52 at opening
  int32_t SavedSizeChoice = 0;       // G53 at opening
  int32_t Columns = 1;
  int32_t Rows = 0;
  int32_t Pages = 1;
  int32_t X = 0, Y = 0;  // the panel on the game screen
  int32_t Image = -1;    // the opaque panel
  int32_t Graph = -1;
  // The names and buttons, drawn over the panel: the small font writes its coverage as the
  // letters' alpha, which written into the panel would let the settings through.
  int32_t Letters = -1;
  int32_t LettersGraph = -1;
};
extern FontChooserState FontChooser;

// FontSizeBase for a size choice (G53: 0 normal, 1 large, 2 small); any other choice is normal.
int32_t FontSizeForChoice(int32_t choice);

void OpenFontChooser();
// Frees the panel; the settings G52 and G53 stay as they are.
void CloseFontChooser();
void RenderFontChooser();
void UpdateFontChooserHover();
void ClickFontChooser(int buttons);
void DrawFontChooser();

}  // namespace screens
