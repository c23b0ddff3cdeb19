// Pixel work on soft images: new and copied images through the kit, the alpha-blend rule (eight
// or four pixels at a time with AVX2 or SSE2), fills and frames, and the rule-mask painting.
#include "scene/soft_image_ops.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/game_config.h"
#include "platform/kit.h"
#include "platform/pixel_ops.h"
#include "scene/scene_state.h"

namespace scene {

namespace {

// The scalar rule for one pixel: each colour byte becomes ((255 - a) * d + a * s) >> 8, and the
// destination's alpha byte d[3] is left as it was. For example a = 255, s = 200, d = 100 gives
// 51000 >> 8 = 199, and a = 0 with d = 100 gives 25500 >> 8 = 99.
inline void BlendPixel(uint8_t* d, const uint8_t* s) {
  const unsigned a = s[3];
  const unsigned ia = 255 - a;
  d[0] = static_cast<uint8_t>((ia * d[0] + a * s[0]) >> 8);
  d[1] = static_cast<uint8_t>((ia * d[1] + a * s[1]) >> 8);
  d[2] = static_cast<uint8_t>((ia * d[2] + a * s[2]) >> 8);
}

// Bytes uint8_t to write, const uint8_t to read: reading leaves bytes the image shares with its
// graphs shared.
template <typename Byte>
struct ImageViewOf {
  Byte* pixels = nullptr;
  int width = 0;
  int height = 0;
  // The row length in bytes, which can be more than width * 4, so rows are always stepped by
  // pitch.
  int pitch = 0;
};
using ImageView = ImageViewOf<uint8_t>;
using SourceView = ImageViewOf<const uint8_t>;

// The pixels of a soft image with its size and real row pitch; false for a bad handle.
template <typename Byte>
bool ViewOf(int image, ImageViewOf<Byte>* view) {
  // A -1 handle is turned away before the kit is asked about it.
  if (image == -1) return false;
  if (platform::QuerySoftImageSize(image, &view->width, &view->height) != 0) return false;
  if constexpr (std::is_const_v<Byte>) {
    view->pixels = platform::ReadSoftImagePixels(image);
  } else {
    view->pixels = platform::GetSoftImagePixels(image);
  }
  view->pitch = platform::GetSoftImagePitch(image);
  // A view counts only when the kit handed back pixels and a positive pitch.
  return view->pixels != nullptr && view->pitch > 0;
}

// Blends `src` onto `dst` at (x, y); the source is cut where it leaves the destination.
bool BlendClipped(int dest, int x, int y, int source) {
  ImageView d;
  SourceView s;
  // The destination first: an image blended onto itself then reads the bytes it writes.
  if (!ViewOf(dest, &d) || !ViewOf(source, &s)) return false;
  // A paletted image on either side is passed over but still answers true, so BlendSoftImage
  // reports 0 for it.
  if (platform::IsPalettedSoftImage(dest) || platform::IsPalettedSoftImage(source)) return true;
  int skip_x = 0;
  int skip_y = 0;
  // A negative x skips that many source columns, capped at the source width. The cast to int64_t
  // keeps negating INT_MIN from overflowing. For example x = -10 with a source 30 wide skips 10
  // columns and draws from destination x 0.
  if (x < 0) {
    skip_x = -static_cast<int64_t>(x) > s.width ? s.width : -x;
    x = 0;
  }
  if (y < 0) {
    skip_y = -static_cast<int64_t>(y) > s.height ? s.height : -y;
    y = 0;
  }
  // Starting at or past the right or bottom edge draws nothing but still counts as success.
  if (x >= d.width || y >= d.height) return true;
  // For example a source 100 wide at x = 750 on an 800-wide destination gives 50 columns.
  const int columns = std::min(s.width - skip_x, d.width - x);
  const int rows = std::min(s.height - skip_y, d.height - y);
  // A source whose skip took its whole width or height leaves nothing to draw.
  if (columns <= 0 || rows <= 0) return true;
  for (int j = 0; j < rows; ++j) {
    uint8_t* drow = d.pixels + static_cast<size_t>(y + j) * d.pitch + static_cast<size_t>(x) * 4;
    const uint8_t* srow =
        s.pixels + static_cast<size_t>(skip_y + j) * s.pitch + static_cast<size_t>(skip_x) * 4;
    BlendPixelRow(drow, srow, columns);
  }
  return true;
}

// Orders a rectangle's corners and clips it to width × height; false when nothing is left.
bool ClipRect(int* x1, int* y1, int* x2, int* y2, int width, int height) {
  // The rectangle is half-open: x2 and y2 are excluded. For example (10, 5, -3, 20) on a width of
  // 8 becomes x 0 to 8 and y 5 to 20 before the height is applied.
  if (*x1 > *x2) std::swap(*x1, *x2);
  if (*y1 > *y2) std::swap(*y1, *y2);
  *x1 = std::max(*x1, 0);
  *y1 = std::max(*y1, 0);
  *x2 = std::min(*x2, width);
  *y2 = std::min(*y2, height);
  return *x1 < *x2 && *y1 < *y2;
}

// Fills the 32-bit pixels from `from` up to, but not including, `to` of one row.
void StorePixels(uint8_t* row, int from, int to, uint32_t color) {
  platform::pixel_ops::FillRow(reinterpret_cast<uint32_t*>(row) + from, static_cast<size_t>(to - from), color);
}

// The current rule mask when it is an 8-bit image.
bool MaskView(ImageView* view) {
  // Only an 8-bit (paletted) mask is accepted, because the mask painters index it one byte per
  // pixel.
  const int mask = Scene.transition.RuleMaskImage;
  return ViewOf(mask, view) && platform::IsPalettedSoftImage(mask);
}

#if defined(__x86_64__)
// Eight pixels at a time on processors with AVX2; the same arithmetic as the SSE2 path, lane
// by lane. Answers how many pixels it blended.
__attribute__((target("avx2"))) int BlendPixelsAvx2(uint8_t* dest, const uint8_t* src, int count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(255);
  // This mask picks the destination's alpha byte and the blended colour bytes, which keeps the
  // alpha as BlendPixel does.
  const __m256i alpha_bytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i * 4));
    const __m256i s_lo = _mm256_unpacklo_epi8(s, zero);
    const __m256i s_hi = _mm256_unpackhi_epi8(s, zero);
    const __m256i d_lo = _mm256_unpacklo_epi8(d, zero);
    const __m256i d_hi = _mm256_unpackhi_epi8(d, zero);
    // Shuffle pattern 0xFF copies each pixel's word 3 (its alpha) into all four of its words.
    const __m256i a_lo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s_lo, 0xFF), 0xFF);
    const __m256i a_hi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s_hi, 0xFF), 0xFF);
    const __m256i r_lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(d_lo, _mm256_sub_epi16(full, a_lo)), _mm256_mullo_epi16(s_lo, a_lo)), 8);
    const __m256i r_hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(d_hi, _mm256_sub_epi16(full, a_hi)), _mm256_mullo_epi16(s_hi, a_hi)), 8);
    // The saturating pack cannot clip here, since every word is at most 255 after the shift.
    const __m256i r = _mm256_packus_epi16(r_lo, r_hi);
    const __m256i out =
        _mm256_or_si256(_mm256_andnot_si256(alpha_bytes, r), _mm256_and_si256(alpha_bytes, d));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i * 4), out);
  }
  return i;
}
#endif

}  // namespace

// The row goes through AVX2 first, then SSE2, then the scalar rule, and each stage starts where
// the one before it stopped. For example count = 13 with AVX2 present gives 8 pixels, then 4, then
// 1.
void BlendPixelRow(uint8_t* dest, const uint8_t* src, int count) {
  int i = 0;
#if defined(__x86_64__)
  // The check runs when the program runs, so the same build also works on processors without AVX2.
  if (__builtin_cpu_supports("avx2")) i = BlendPixelsAvx2(dest, src, count);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alpha_bytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i * 4));
    const __m128i s_lo = _mm_unpacklo_epi8(s, zero);
    const __m128i s_hi = _mm_unpackhi_epi8(s, zero);
    const __m128i d_lo = _mm_unpacklo_epi8(d, zero);
    const __m128i d_hi = _mm_unpackhi_epi8(d, zero);
    // Each pixel's alpha word spread over its four lanes.
    const __m128i a_lo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_lo, 0xFF), 0xFF);
    const __m128i a_hi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_hi, 0xFF), 0xFF);
    // At most 255 * 255, so the sums fit 16 unsigned bits.
    const __m128i r_lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(d_lo, _mm_sub_epi16(full, a_lo)), _mm_mullo_epi16(s_lo, a_lo)),
        8);
    const __m128i r_hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(d_hi, _mm_sub_epi16(full, a_hi)), _mm_mullo_epi16(s_hi, a_hi)),
        8);
    const __m128i r = _mm_packus_epi16(r_lo, r_hi);
    const __m128i out = _mm_or_si128(_mm_andnot_si128(alpha_bytes, r), _mm_and_si128(alpha_bytes, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i * 4), out);
  }
#endif
  for (; i < count; ++i) BlendPixel(dest + i * 4, src + i * 4);
}

// A screen-sized image, with its size taken from the config, cleared to zero in every channel,
// including alpha.
int NewEmptyScreenImage() {
  const int image =
      platform::NewArgbSoftImage(core::g.Config.ScreenWidth, core::g.Config.ScreenHeight);
  platform::ClearSoftImageToColor(image, 0, 0, 0, 0);
  return image;
}

int DuplicateSoftImage(int source) { return platform::NewXrgbSoftImageCopy(source); }

// This copies the whole source without blending. It returns silently on a -1 handle or when the
// source size cannot be read.
void BlitSoftImage(int dest, int x, int y, int source) {
  if (dest == -1 || source == -1) return;
  int width = 0;
  int height = 0;
  if (platform::QuerySoftImageSize(source, &width, &height) != 0) return;
  platform::CopySoftImageRect(0, 0, width, height, source, dest, x, y);
}

// Whether BlendClipped succeeded is not passed on to the caller.
void AlphaBlitSoftImage(int dest, int x, int y, int source) {
  if (dest == -1 || source == -1) return;
  BlendClipped(dest, x, y, source);
}

// The handles and the rectangle go to the kit exactly as given.
void BlitSoftImageRect(int dest, int x, int y, int source, int src_x, int src_y, int width,
                       int height) {
  platform::CopySoftImageRect(src_x, src_y, width, height, source, dest, x, y);
}

// The pixels from x1 to x2 - 1 and from y1 to y2 - 1 are filled, after the corners are ordered and
// the rectangle is clipped to the image.
void FillRectSoftImage(int image, int x1, int y1, int x2, int y2, uint32_t color) {
  ImageView v;
  if (!ViewOf(image, &v) || platform::IsPalettedSoftImage(image)) return;
  if (!ClipRect(&x1, &y1, &x2, &y2, v.width, v.height)) return;
  for (int y = y1; y < y2; ++y) StorePixels(v.pixels + static_cast<size_t>(y) * v.pitch, x1, x2, color);
}

// Draws a one-pixel border inside the clipped rectangle. For example (0, 0, 4, 3) fills rows 0 and
// 2 fully and only columns 0 and 3 of row 1.
void FrameRectSoftImage(int image, int x1, int y1, int x2, int y2, uint32_t color) {
  ImageView v;
  if (!ViewOf(image, &v) || platform::IsPalettedSoftImage(image)) return;
  if (!ClipRect(&x1, &y1, &x2, &y2, v.width, v.height)) return;
  auto row = [&](int y) { return v.pixels + static_cast<size_t>(y) * v.pitch; };
  for (int y = y1 + 1; y <= y2 - 2; ++y) {
    StorePixels(row(y), x1, x1 + 1, color);
    StorePixels(row(y), x2 - 1, x2, color);
  }
  StorePixels(row(y1), x1, x2, color);
  StorePixels(row(y2 - 1), x1, x2, color);
}

// The grey level is cut to one byte of the mask.
void FillMaskRect(int x1, int y1, int x2, int y2, int grey) {
  ImageView m;
  if (!MaskView(&m)) return;
  if (!ClipRect(&x1, &y1, &x2, &y2, m.width, m.height)) return;
  for (int y = y1; y < y2; ++y) {
    uint8_t* row = m.pixels + static_cast<size_t>(y) * m.pitch;
    std::fill(row + x1, row + x2, static_cast<uint8_t>(grey));
  }
}

// Only horizontal and vertical lines are drawn, with the end point left out. A diagonal line, or a
// single point where x1 == x2 and y1 == y2, draws nothing.
void DrawMaskLine(int x1, int y1, int x2, int y2, int grey) {
  ImageView m;
  if (!MaskView(&m)) return;
  const auto level = static_cast<uint8_t>(grey);
  if (y1 == y2) {
    if (y1 < 0 || y1 >= m.height) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, m.width);
    uint8_t* row = m.pixels + static_cast<size_t>(y1) * m.pitch;
    if (x1 < x2) std::fill(row + x1, row + x2, level);
  } else if (x1 == x2) {
    if (x1 < 0 || x1 >= m.width) return;
    if (y1 > y2) std::swap(y1, y2);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, m.height);
    for (int y = y1; y < y2; ++y) m.pixels[static_cast<size_t>(y) * m.pitch + x1] = level;
  }
}

// Answers 0 when it blended, or when it passed over a paletted or clipped-away image, and 1 when
// either handle gives no view. The snapshot's character blend reads 1 as a cue to skip that
// character's parts.
int BlendSoftImage(int dest, int x, int y, int source) {
  return BlendClipped(dest, x, y, source) ? 0 : 1;
}

}  // namespace scene
