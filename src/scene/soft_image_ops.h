// Pixel work on soft images: copies, the one alpha-blend rule of composed pictures, rectangle
// fills and frames, and the painting of the 8-bit rule mask.
#pragma once

#include <cstdint>

namespace scene {

// The blend rule on `count` B,G,R,A pixels: d = ((255 - a) * d + a * s) >> 8 for each colour
// byte, a the source pixel's alpha; the destination's alpha byte is kept. An opaque source
// thus gives 255 * s / 256 and a transparent one lowers d the same way.
void BlendPixelRow(uint8_t* dest, const uint8_t* src, int count);

// A new ARGB soft image of the screen size, cleared to transparent black; -1 on failure.
int NewEmptyScreenImage();
// A new XRGB soft image holding a copy of `source` (no alpha channel); -1 on failure.
int DuplicateSoftImage(int source);
// The whole source copied to (x, y), cut by the kit; nothing when a handle is -1.
void BlitSoftImage(int dest, int x, int y, int source);
// The whole source blended onto the destination at (x, y), cut at all four edges.
void AlphaBlitSoftImage(int dest, int x, int y, int source);
// width × height pixels from (src_x, src_y) of the source to (x, y), cut by the kit.
void BlitSoftImageRect(int dest, int x, int y, int source, int src_x, int src_y, int width,
                       int height);
// Colour 0xAARRGGBB written whole into every pixel of the rectangle, clipped to the image.
void FillRectSoftImage(int image, int x1, int y1, int x2, int y2, uint32_t color);
// The rectangle's one-pixel outline in the colour, clipped to the image.
void FrameRectSoftImage(int image, int x1, int y1, int x2, int y2, uint32_t color);
// The rectangle of the current rule mask set to the grey level, clipped to the mask.
void FillMaskRect(int x1, int y1, int x2, int y2, int grey);
// A horizontal or vertical line of the grey level in the current rule mask; slanted lines
// draw nothing.
void DrawMaskLine(int x1, int y1, int x2, int y2, int grey);
// Blends the source onto the destination at (x, y), cut at all four edges: 0, or 1 when a size
// cannot be read.
int BlendSoftImage(int dest, int x, int y, int source);

}  // namespace scene
