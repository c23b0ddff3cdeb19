// The background layer (pictures, solid colours, '#' composites), the background zoom composed
// on the processor with its glide, and the overlay layer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"

namespace scene {

void ShowBackground(std::string_view name, int effect);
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
// The layer lines of a '#' background entry as stored (base first, at most five), or false.
bool BackgroundEntryLines(const platform::AnsiString& name, std::vector<platform::AnsiString>* lines);
// Draws the background (plain with its parts, or zoomed) with its top-left at (x, y).
void DrawBackgroundLayer(int32_t x, int32_t y);
// Draws the overlay with transparency at (x, y).
void DrawOverlayLayer(int32_t x, int32_t y);
// 0xRRGGBB from the first three characters: '0'-'9', 'A'-'F' give the digit × 16, others 255.
int32_t ParseColorDigits(std::string_view text);

}  // namespace scene
