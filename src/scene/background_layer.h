// The background layer (pictures, solid colours, '#' composites), the background zoom composed
// on the processor with its glide, and the overlay layer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"

namespace scene {

void ShowBackground(std::string_view name, int effect);
// The background on screen made again, as a graphics restore and a load show it: the picture
// of the shown name, a SCROLL's end view, and a zoom that is active or ending; no transition,
// and no zoom starts or ends.
void ShowBackgroundAgain();
// A background name as the screen shows it: through the game's picture-name filter.
platform::AnsiString ShownBackgroundName(std::string_view name);
// A shown name "S" + three or four characters stands for a screen-sized colour; the opaque
// image (the caller frees it) in the colour of characters 2 to 4.
bool IsBackgroundColorName(std::string_view name);
int MakeBackgroundColorImage(std::string_view name);
// The BG, GRA and BGKEEP commands outside the credits roll: the speaker is emptied, effects
// switched off by the player become effect 4, characters are cleared unless kept.
void BackgroundCommand(bool keep_characters, int32_t effect, std::string_view name);
// Zoom in thousandths of the picture size, time in milliseconds, centre in picture pixels.
void SetBackgroundZoom(int zoom, int time, int x, int y);
void ClearZoomLayers();
void ShowOverlay(std::string_view name, int effect);
// An overlay name "S" + four colour digits stands for a screen-sized colour image; the image
// (the caller frees it) in the red, green, blue and alpha of the digits.
bool IsOverlayColorName(std::string_view name);
int MakeOverlayColorImage(std::string_view name);
// The layer lines of a '#' background entry (base first, at most five), or false: as stored,
// or `as_shown`, where a file's trailing '_' is dropped while the variant switch V900 is on.
bool BackgroundEntryLines(const platform::AnsiString& name,
                          std::vector<platform::AnsiString>* lines, bool as_shown);
// Draws the background (plain with its parts, or zoomed) with its top-left at (x, y).
void DrawBackgroundLayer(int32_t x, int32_t y);
// Draws the overlay with transparency at (x, y).
void DrawOverlayLayer(int32_t x, int32_t y);
// 0xRRGGBB from the first three characters: '0'-'9', 'A'-'F' give the digit × 16, others 255.
int32_t ParseColorDigits(std::string_view text);

}  // namespace scene
