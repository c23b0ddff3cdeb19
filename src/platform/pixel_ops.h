// The kit's pixel formulas, written down once: how a graph's pixel is blended into the back
// buffer (constant alpha, source alpha, blend mask) and how a stretched draw samples its graph
// (nearest and bilinear). Every drawing operation of the kit goes through these, and the tests
// pin their exact results. Pixels are uint32 0xAARRGGBB (bytes B, G, R, A in memory).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::pixel_ops {

// round(x / 255) for 0 <= x <= 65535, exactly, without a division.
constexpr uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// The alpha A (0-255) with which a source pixel covers the destination:
//   A = Div255(source_alpha × param)        when the graph's alpha is used (trans 1),
//   A = param                                when it is not (trans 0),
// then, through a blend mask, A = Div255(A × MaskCoverage(mask, threshold, edge)).
constexpr uint32_t SourceCoverage(uint32_t source_alpha, uint32_t param) {
  return Div255(source_alpha * param);
}

// The blend of one colour byte: out = Div255(s × A + d × (255 − A)). A = 255 gives s exactly,
// A = 0 gives d exactly. The back buffer's alpha byte is always 255 (the screen is opaque).
constexpr uint32_t BlendByte(uint32_t s, uint32_t d, uint32_t a) {
  return Div255(s * a + d * (255 - a));
}
constexpr uint32_t BlendPixel(uint32_t src, uint32_t dst, uint32_t a) {
  return 0xFF000000u | (BlendByte((src >> 16) & 0xFF, (dst >> 16) & 0xFF, a) << 16) |
         (BlendByte((src >> 8) & 0xFF, (dst >> 8) & 0xFF, a) << 8) |
         BlendByte(src & 0xFF, dst & 0xFF, a);
}

// Blend-mask coverage of a pixel whose mask level is m, for threshold t (0-255) and edge e
// (1-255): the threshold sweeps the mask levels from −e to 255, so t = 0 covers every pixel
// fully and t = 255 none, and the border between is e levels wide:
//   coverage = clamp((255 × (m + e) − t × (255 + e)) / e, 0, 255)   (integer division).
constexpr uint32_t MaskCoverage(int m, int t, int e) {
  if (e < 1) e = 1;
  if (e > 255) e = 255;
  int num = 255 * (m + e) - t * (255 + e);
  if (num <= 0) return 0;
  int c = num / e;
  return c > 255 ? 255u : static_cast<uint32_t>(c);
}

// Stretched sampling. A destination column i of a span DW pixels wide samples the source of
// SW pixels at the centre-aligned position
//   u = ((2i + 1) × SW) / (2 × DW) − 1/2
// held in 16.16 fixed point. Nearest takes the source pixel floor(u + 1/2) =
// ((2i + 1) × SW) / (2 × DW); bilinear blends the pixels floor(u) and floor(u) + 1 (both clamped
// to the source) with the weights 256 − f and f, f = the top 8 fraction bits of u, and rounds:
//   row = p0 × (256 − fx) + p1 × fx, out = (top × (256 − fy) + bottom × fy + 32768) >> 16,
// per byte, alpha included.
constexpr int NearestIndex(int i, int src_size, int dest_size) {
  return static_cast<int>(((2 * static_cast<int64_t>(i) + 1) * src_size) / (2 * static_cast<int64_t>(dest_size)));
}
constexpr int64_t BilinearPosition16(int i, int src_size, int dest_size) {
  return (((2 * static_cast<int64_t>(i) + 1) * src_size) << 16) / (2 * static_cast<int64_t>(dest_size)) -
         32768;
}
constexpr uint32_t BilinearPixel(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11,
                                 uint32_t fx, uint32_t fy) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t a = (p00 >> shift) & 0xFF, b = (p10 >> shift) & 0xFF;
    uint32_t c = (p01 >> shift) & 0xFF, d = (p11 >> shift) & 0xFF;
    uint32_t top = a * (256 - fx) + b * fx;
    uint32_t bottom = c * (256 - fx) + d * fx;
    out |= ((top * (256 - fy) + bottom * fy + 32768) >> 16) << shift;
  }
  return out;
}

// Row kernels (vectorised; the same results as the formulas above, pixel for pixel). The
// destination rows are back-buffer rows, opaque: a pixel whose alpha A is 0 is left as it is,
// which is what the formula gives for it.
// Blends n source pixels over n destination pixels with the source alpha times param / 255.
void BlendRowSourceAlpha(uint32_t* dst, const uint32_t* src, size_t n, uint32_t param);
// Blends n source pixels with the constant alpha `a`, ignoring the source alpha.
void BlendRowConstant(uint32_t* dst, const uint32_t* src, size_t n, uint32_t a);
// Blends through a blend mask: A = Div255(base_alpha × MaskCoverage(mask[i], threshold, edge)),
// where base_alpha is the source alpha times param / 255 (use_source_alpha) or param. The
// table, made once a draw by MaskAlphaTable, holds for each mask level the coverage, with the
// param already in it when the source alpha is not used (the alpha then depends on the level
// only).
void MaskAlphaTable(uint8_t table[256], int threshold, int edge, uint32_t param, bool use_source_alpha);
void BlendRowMasked(uint32_t* dst, const uint32_t* src, const uint8_t* mask, size_t n,
                    uint32_t param, bool use_source_alpha, const uint8_t table[256]);
// Blends with a per-pixel alpha a[i] (0-255) in place of the source alpha.
void BlendRowPerPixelAlpha(uint32_t* dst, const uint32_t* src, const uint8_t* a, size_t n);
// A bilinear row in three passes, exactly BilinearPixel. The vertical pass mixes two source
// rows into 16-bit channels, top × (256 − fy) + bottom × fy, stored less 32768 so that they fit
// signed lanes (4 per pixel). The pair pass lays each mixed pixel beside its right neighbour,
// channel by channel (8 lanes per entry; it reads n + 1 mixed pixels and writes n entries). The
// horizontal pass takes, for each destination pixel, one pair entry and that column's weights
// and rounds: out = (left × (256 − fx) + right × fx + 32768) >> 16.
void BilinearVerticalRow(int16_t* out, const uint32_t* top, const uint32_t* bottom, size_t n,
                         uint32_t fy);
void BilinearPairRow(int16_t* pairs, const int16_t* mixed, size_t n);
// The weights of a destination column whose taps are source columns a and b (b = a or a + 1)
// with the weight fx of b: (fx << 16) | (256 − fx), four times over, one per channel. When the
// clamp folded b onto a the whole weight goes to a (the same pixel), and the pair's right half,
// weighted 0, is never needed.
void BilinearColumnWeights(int a, int b, uint32_t fx, uint32_t weights[4]);
// or_bits are set in every output pixel (0xFF000000 makes an opaque copy straight into a
// back-buffer row).
void BilinearHorizontalRow(uint32_t* out, const int16_t* pairs, const int32_t* offsets,
                           const uint32_t* weights, size_t n, uint32_t or_bits);
// Keeps the row kernels to their SSE2 paths, and the blend masks' level lookups to plain
// loads, even where AVX2 or AVX-512 is there (false: the widest the processor has), so that
// the tests can check both.
void LimitToSse2(bool limit);
// Copies n pixels, setting the alpha byte to 255.
void CopyRowOpaque(uint32_t* dst, const uint32_t* src, size_t n);
// Sets n pixels to the colour.
void FillRow(uint32_t* dst, size_t n, uint32_t color);
// Fills n pixels with a colour blended by the constant alpha `a`.
void FillRowBlend(uint32_t* dst, size_t n, uint32_t color, uint32_t a);

}  // namespace platform::pixel_ops
