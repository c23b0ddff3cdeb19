// Labels of the test game's buttons and screens, drawn into their pictures when the game is
// built, with the engine's own font code and an installed Japanese face.
#include <cstring>
#include <map>
#include <memory>

#include "platform/fonts.h"
#include "platform/text_encoding.h"
#include "testgame/testgame_data.h"

namespace testgame {

namespace {

bool missing_face = false;

// A gothic face: the engine resolves it to an installed Japanese sans-serif face.
platform::Font* FontOfSize(int size) {
  static std::map<int, std::unique_ptr<platform::Font>> fonts;
  std::unique_ptr<platform::Font>& font = fonts[size];
  if (!font) font = platform::Font::Open(platform::Utf8ToCp932("ＭＳ ゴシック"), size, true);
  if (!font) missing_face = true;
  return font.get();
}

}  // namespace

void DrawLabel(Picture& p, const Label& label) {
  platform::Font* font = FontOfSize(label.size);
  if (font == nullptr) return;
  const platform::AnsiString text = platform::Utf8ToCp932(label.text);
  const int width = font->MeasureText(text);
  const int height = font->Ascent() + font->Descent();
  int x = label.left;
  if (label.align == Align::kCentre) x += (label.width - width) / 2;
  if (label.align == Align::kRight) x += label.width - width;
  const int y = label.top + (label.height - height) / 2;
  std::vector<uint32_t> pixels(static_cast<size_t>(p.width) * p.height);
  std::memcpy(pixels.data(), p.bgra.data(), p.bgra.size());
  font->DrawText(pixels.data(), p.width, p.height, x, y, text, label.colour, 255, true, 0x000000u);
  std::memcpy(p.bgra.data(), pixels.data(), p.bgra.size());
}

void DrawLabels(Picture& p, const std::vector<Label>& labels) {
  for (const Label& label : labels) DrawLabel(p, label);
}

bool LabelFaceMissing() { return missing_face; }

}  // namespace testgame
