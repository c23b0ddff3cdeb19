// The font chooser panel: layout from the number of installed faces, its image drawn with the
// small font, hover by position and the clicks that choose, size, apply or page.
#include "screens/font_chooser.h"

#include <algorithm>

#include "core/game_config.h"
#include "platform/fonts.h"
#include "platform/kit.h"
#include "platform/text_encoding.h"
#include "scene/choices.h"
#include "scene/glyph_cache.h"
#include "scene/small_font.h"
#include "scene/soft_image_ops.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace screens {

using core::g;

// The one chooser panel's state, shared by every function below; it is rebuilt on each opening,
// and `FontChooserOpen` is set only after the panel has been drawn.
FontChooserState FontChooser;

namespace {

// Panel geometry in pixels: each column of names is 200 wide, each row 20 high, and the strip of
// buttons at the top is 32 high.
constexpr int kColumnWidth = 200;
constexpr int kRowHeight = 20;
constexpr int kStripHeight = 32;
constexpr int kMaxColumns = 3;

// Hover codes of the strip buttons. They lie above 48, the highest name code on a page, so one
// hover value can stand for either a name or a button.
constexpr int kBold = 100;
constexpr int kNormalSize = 101;
constexpr int kLargeSize = 102;
constexpr int kSmallSize = 103;
constexpr int kApply = 104;
constexpr int kPreviousPage = 105;
constexpr int kNextPage = 106;

constexpr uint32_t kHoverColour = 0xFFFFFF00u;
constexpr uint32_t kLitColour = 0xFF00FF00u;
constexpr uint32_t kPlainColour = 0xFFD0D0D0u;

struct StripButton {
  int code;
  int x;
  const char* label;  // CP932
};
// 太字, 普, 大, 小, 適用, ←, →; the arrows only with more than one page.
constexpr StripButton kStripButtons[] = {
    {kBold, 4, "\x91\xBE\x8E\x9A"},    {kNormalSize, 54, "\x95\x81"}, {kLargeSize, 84, "\x91\xE5"},
    {kSmallSize, 114, "\x8F\xAC"},     {kApply, 154, "\x93\x4B\x97\x70"},
    {kPreviousPage, 204, "\x81\xA9"},  {kNextPage, 244, "\x81\xA8"},
};
// Right edges of the strip's hit areas, from x 0 of the panel, for codes 100 to 106.
constexpr int kStripEdges[] = {54, 84, 114, 154, 200, 244, 284};

// Counted on each call, so the layout, the hit test and the drawing all follow the list as it is
// when they run.
int FontCount() { return g.InstalledFonts.Count(); }

// The entry of the face in use: its own name, or the installed face that a name which is not
// installed (a Windows face) is drawn with; -1 when neither is listed.
int CurrentFontEntry() {
  const int index = g.InstalledFonts.IndexOf(g.FontName);
  if (index >= 0) return index;
  const auto file = platform::ResolveFontFace(g.FontName);
  if (!file) return -1;
  for (const std::string& name : file->families) {
    const int entry = g.InstalledFonts.IndexOf(platform::Utf8ToCp932(name));
    if (entry >= 0) return entry;
  }
  return -1;
}

void ComputeLayout() {
  const int n = FontCount();
  // Sixteen names to a column, at most three columns. For 20 faces this gives min(20/16+1, 3) = 2
  // columns of 16 rows, and Pages = 20/48+1 = 1; X then centres 2×200+16 pixels on the screen.
  FontChooser.Columns = n <= kFontsPerColumn ? 1 : std::min(n / kFontsPerColumn + 1, kMaxColumns);
  FontChooser.Rows = n <= kFontsPerColumn ? n : kFontsPerColumn;
  FontChooser.Pages = n / kFontsPerPage + 1;
  FontChooser.X = (g.Config.ScreenWidth - FontChooser.Columns * kColumnWidth - 16) / 2;
  FontChooser.Y = (g.Config.ScreenHeight - FontChooser.Rows * kRowHeight - kStripHeight) / 2;
}

int PanelWidth() { return FontChooser.Columns * kColumnWidth; }
int PanelHeight() { return FontChooser.Rows * kRowHeight + kStripHeight; }

bool Lit(int code) {
  switch (code) {
    case kBold: return script::GetG(script::kGBold) != 0;
    case kNormalSize: return script::GetG(script::kGFontAdjust) == 0;
    case kLargeSize: return script::GetG(script::kGFontAdjust) == 1;
    case kSmallSize: return script::GetG(script::kGFontAdjust) == 2;
    default: return false;
  }
}

uint32_t ColourOf(int code, bool lit) {
  // Hover comes before the lit state, so the item under the mouse shows the hover colour even when
  // it is the selected or active one.
  if (FontChooser.FontChooserHover == code) return kHoverColour;
  return lit ? kLitColour : kPlainColour;
}

void DrawNames(int image) {
  // Names are laid out down each column first: the i-th name of the page goes in column i/16, row
  // i%16. Its hover code is i+1, which ties its colour to `FontChooserHover`.
  const int first = FontChooser.FontChooserPage * kFontsPerPage;
  for (int i = 0; i < kFontsPerPage && first + i < FontCount(); ++i) {
    const int x = (i / kFontsPerColumn) * kColumnWidth + 8;
    const int y = (i % kFontsPerColumn) * kRowHeight + kStripHeight;
    const bool selected = first + i + 1 == FontChooser.FontChooserSelection;
    scene::DrawSmallString(g.InstalledFonts.items[static_cast<size_t>(first + i)], x, y, image,
                           ColourOf(i + 1, selected), 180);
  }
}

void DrawStrip(int image) {
  for (const StripButton& b : kStripButtons) {
    // The page arrows are left out on a single page.
    if (b.code >= kPreviousPage && FontChooser.Pages <= 1) continue;
    scene::DrawSmallString(b.label, b.x, 4, image, ColourOf(b.code, Lit(b.code)), 50);
  }
}

// The first right edge that lies beyond x decides the code, so x 60 falls under 84 and gives 101.
// Past 284 there is no button. With one column the panel is only 200 wide, so the arrows' areas
// lie outside it.
int StripCode(int x) {
  for (int i = 0; i < static_cast<int>(std::size(kStripEdges)); ++i) {
    if (x < kStripEdges[i]) return kBold + i;
  }
  return 0;
}

int HoverAt(int x, int y) {
  const int fx = x - FontChooser.X;
  const int fy = y - FontChooser.Y;
  if (fx < 0 || fx >= PanelWidth() || fy < 0 || fy >= PanelHeight()) return 0;
  if (fy < kStripHeight) return StripCode(fx);
  // Row plus column times sixteen, counted from 1. For fx 210, fy 52: row (52-32)/20 = 1, column
  // 1, so b = 1+16+1 = 18. A slot past the last installed face gives 0.
  const int b = (fy - kStripHeight) / kRowHeight + (fx / kColumnWidth) * kFontsPerColumn + 1;
  return FontChooser.FontChooserPage * kFontsPerPage + b > FontCount() ? 0 : b;
}

void ChooseSize(int choice) {
  // Both the script setting and the live base size change together, so the text is shown at once
  // in the size just chosen.
  script::SetG(script::kGFontAdjust, choice);
  g.FontSizeBase = FontSizeForChoice(choice);
}

// The selected face, or the current one when the selection names no entry or the face the
// current name is drawn with.
void ApplyFont() {
  const int index = FontChooser.FontChooserSelection - 1;
  // A selection equal to the current entry leaves `FontName` as it is. That keeps a name which is
  // not installed, but is drawn with this face, from being swapped for the installed name.
  if (index >= 0 && index < FontCount() && index != CurrentFontEntry())
    g.FontName = g.InstalledFonts.items[static_cast<size_t>(index)];
  // The glyph cache is rebuilt even when the face did not change, so bold and size changes also
  // take effect.
  scene::BuildGlyphCache();
  CloseFontChooser();
}

void TurnPage(int step) {
  const int pages = std::max(FontChooser.Pages, 1);
  // Adding `pages` before the modulo keeps the result from going negative: with 3 pages, page 0
  // stepped by -1 gives (0-1+3)%3 = 2.
  FontChooser.FontChooserPage = (FontChooser.FontChooserPage + step + pages) % pages;
}

void FreePanel() {
  FontChooserState& f = FontChooser;
  for (int32_t* graph : {&f.Graph, &f.LettersGraph}) scene::FreeGraphOf(graph);
  for (int32_t* image : {&f.Image, &f.Letters}) scene::FreeSoftImageOf(image);
}

void RestoreAndClose() {
  // Any bold or size change made while the panel was open is undone. ChooseSize also resets
  // `FontSizeBase` to match the restored choice.
  script::SetG(script::kGBold, FontChooser.SavedBold);
  ChooseSize(FontChooser.SavedSizeChoice);
  CloseFontChooser();
}

}  // namespace

int32_t FontSizeForChoice(int32_t choice) {
  const int32_t base = g.Config.Cfg[core::kCfgFontSize];
  if (choice == 1) return base + 2;
  if (choice == 2) return base - 2;
  return base;
}

void OpenFontChooser() {
  // Saved before anything changes, so RestoreAndClose can put these settings back when the panel
  // is cancelled.
  FontChooser.SavedBold = script::GetG(script::kGBold);
  FontChooser.SavedSizeChoice = script::GetG(script::kGFontAdjust);
  ComputeLayout();
  FontChooser.FontChooserPage = 0;
  // Frees the images of any earlier panel before new ones are made at this layout's size.
  FreePanel();
  FontChooser.Image = platform::NewArgbSoftImage(PanelWidth(), PanelHeight());
  // Opaque: the settings under the panel must not show through it.
  platform::ClearSoftImageToColor(FontChooser.Image, 64, 64, 64, 255);
  scene::FrameRectSoftImage(FontChooser.Image, 0, 0, PanelWidth(), PanelHeight(), 0xFFFFFFFFu);
  FontChooser.Graph = scene::GraphOf(FontChooser.Image);
  FontChooser.Letters = platform::NewArgbSoftImage(PanelWidth(), PanelHeight());
  // Turns the -1 for "not listed" into 0, meaning no selection.
  FontChooser.FontChooserSelection = CurrentFontEntry() + 1;
  FontChooser.FontChooserHover = 0;
  // Needs `Letters` to exist, which is why it comes after the image is created.
  RenderFontChooser();
  FontChooser.FontChooserOpen = 1;
}

void CloseFontChooser() {
  FreePanel();
  FontChooser.FontChooserOpen = 0;
}

void RenderFontChooser() {
  const int letters = FontChooser.Letters;
  // The old graph is freed before the letters are redrawn. A new graph is then taken from the
  // updated image, so the screen shows the change.
  scene::FreeGraphOf(&FontChooser.LettersGraph);
  platform::ClearSoftImageToColor(letters, 0, 0, 0, 0);
  DrawNames(letters);
  DrawStrip(letters);
  FontChooser.LettersGraph = scene::GraphOf(letters);
}

void UpdateFontChooserHover() {
  const int hover = HoverAt(g.MouseX, g.MouseY);
  // Redraws only when the hover code changes, not on every mouse move.
  if (hover == FontChooser.FontChooserHover) return;
  FontChooser.FontChooserHover = hover;
  RenderFontChooser();
}

void ClickFontChooser(int buttons) {
  const int code = FontChooser.FontChooserHover;
  // A right click, a click without the left button, or a click on no item cancels. Only a click
  // with button 1 or 2 restores the settings and closes; any other input is ignored.
  if ((buttons & 2) != 0 || (buttons & 1) == 0 || code == 0) {
    if ((buttons & 3) != 0) RestoreAndClose();
    return;
  }
  // Codes 1-48 are names; a name's place in the whole list is page×48 plus its code, which is the
  // index + 1 the selection holds.
  if (code <= kFontsPerPage) FontChooser.FontChooserSelection = FontChooser.FontChooserPage * kFontsPerPage + code;
  switch (code) {
    case kBold: script::SetG(script::kGBold, 1 - script::GetG(script::kGBold)); break;
    case kNormalSize: ChooseSize(0); break;
    case kLargeSize: ChooseSize(1); break;
    case kSmallSize: ChooseSize(2); break;
    // Returns without re-rendering, because ApplyFont has already freed the panel.
    case kApply: ApplyFont(); return;
    case kPreviousPage: TurnPage(-1); break;
    case kNextPage: TurnPage(1); break;
    default: break;
  }
  RenderFontChooser();
}

void DrawFontChooser() {
  const platform::KitPoint o = platform::MouseOffset;
  platform::SetBlendMode(1, 255);
  // The opaque panel is drawn first and the letters over it, both shifted by the same mouse
  // offset.
  platform::BlitGraph(o.x + FontChooser.X, o.y + FontChooser.Y, FontChooser.Graph, 1);
  platform::BlitGraph(o.x + FontChooser.X, o.y + FontChooser.Y, FontChooser.LettersGraph, 1);
}

}  // namespace screens
