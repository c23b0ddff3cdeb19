// Row kernels of the kit's pixel formulas (pixel_ops.h), with SSE2 and AVX2 paths; each gives
// exactly the result of the scalar formula.
#include "platform/pixel_ops.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KYVE_X86 1
#endif

namespace platform::pixel_ops {

namespace {

#if KYVE_X86
// Div255 on eight 16-bit lanes holding values 0-65025.
inline __m128i Div255x8(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// Blends two pixels unpacked to 16-bit lanes with per-lane alpha `a` (0-255).
inline __m128i Blend2(__m128i s, __m128i d, __m128i a) {
  __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return Div255x8(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inv)));
}
inline __m128i BroadcastAlpha2(__m128i px16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)),
                             _MM_SHUFFLE(3, 3, 3, 3));
}

__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
  x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}
__attribute__((target("avx2"))) inline __m256i Blend4(__m256i s, __m256i d, __m256i a) {
  __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  return Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, inv)));
}
__attribute__((target("avx2"))) inline __m256i BroadcastAlpha4(__m256i px16) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)),
                                _MM_SHUFFLE(3, 3, 3, 3));
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Source alpha × param: 8 pixels per step with AVX2. With param 255 the alpha is the source's.
template <bool kFullParam>
__attribute__((target("avx2"))) size_t BlendSourceAlphaAvx2(uint32_t* dst, const uint32_t* src,
                                                            size_t n, uint32_t param) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i p = _mm256_set1_epi16(static_cast<short>(param));
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
    __m256i alo = BroadcastAlpha4(slo), ahi = BroadcastAlpha4(shi);
    if (!kFullParam) {
      alo = Div255x16(_mm256_mullo_epi16(alo, p));
      ahi = Div255x16(_mm256_mullo_epi16(ahi, p));
    }
    __m256i out = _mm256_packus_epi16(Blend4(slo, dlo, alo), Blend4(shi, dhi, ahi));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(out, opaque));
  }
  return i;
}

__attribute__((target("avx2"))) size_t BlendConstantAvx2(uint32_t* dst, const uint32_t* src,
                                                         size_t n, uint32_t a) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i av = _mm256_set1_epi16(static_cast<short>(a));
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    __m256i lo = Blend4(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), av);
    __m256i hi = Blend4(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), av);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
  }
  return i;
}
#endif

}  // namespace

void BlendRowSourceAlpha(uint32_t* dst, const uint32_t* src, size_t n, uint32_t param) {
  size_t i = 0;
#if KYVE_X86
  if (HasAvx2()) {
    i = param == 255 ? BlendSourceAlphaAvx2<true>(dst, src, n, param)
                     : BlendSourceAlphaAvx2<false>(dst, src, n, param);
  } else {
    const __m128i zero = _mm_setzero_si128();
    const __m128i p = _mm_set1_epi16(static_cast<short>(param));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
      __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
      __m128i alo = Div255x8(_mm_mullo_epi16(BroadcastAlpha2(slo), p));
      __m128i ahi = Div255x8(_mm_mullo_epi16(BroadcastAlpha2(shi), p));
      __m128i out = _mm_packus_epi16(Blend2(slo, dlo, alo), Blend2(shi, dhi, ahi));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(out, opaque));
    }
  }
#endif
  for (; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i], SourceCoverage(src[i] >> 24, param));
}

void BlendRowConstant(uint32_t* dst, const uint32_t* src, size_t n, uint32_t a) {
  if (a >= 255) {
    CopyRowOpaque(dst, src, n);
    return;
  }
  if (a == 0) return;
  size_t i = 0;
#if KYVE_X86
  if (HasAvx2()) {
    i = BlendConstantAvx2(dst, src, n, a);
  } else {
    const __m128i zero = _mm_setzero_si128();
    const __m128i av = _mm_set1_epi16(static_cast<short>(a));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      __m128i lo = Blend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), av);
      __m128i hi = Blend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), av);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                       _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
  }
#endif
  for (; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i], a);
}

void BlendRowPerPixelAlpha(uint32_t* dst, const uint32_t* src, const uint8_t* a, size_t n) {
  // The alpha goes into the source's alpha byte; with param 255 the source-alpha kernel then
  // blends by exactly that alpha (Div255(a × 255) = a).
  constexpr size_t kChunk = 256;
  uint32_t tmp[kChunk];
  for (size_t done = 0; done < n; done += kChunk) {
    size_t m = std::min(kChunk, n - done);
    for (size_t i = 0; i < m; ++i) tmp[i] = (src[done + i] & 0xFFFFFFu) | (uint32_t{a[done + i]} << 24);
    BlendRowSourceAlpha(dst + done, tmp, m, 255);
  }
}

void BlendRowMasked(uint32_t* dst, const uint32_t* src, const uint8_t* mask, size_t n,
                    uint32_t param, bool use_source_alpha, const uint8_t lut[256]) {
  constexpr size_t kChunk = 256;
  uint8_t alpha[kChunk];
  for (size_t done = 0; done < n; done += kChunk) {
    size_t m = std::min(kChunk, n - done);
    for (size_t i = 0; i < m; ++i) {
      uint32_t base = use_source_alpha ? SourceCoverage(src[done + i] >> 24, param) : param;
      alpha[i] = static_cast<uint8_t>(Div255(base * lut[mask[done + i]]));
    }
    BlendRowPerPixelAlpha(dst + done, src + done, alpha, m);
  }
}

void BilinearVerticalRow(uint16_t* out, const uint32_t* top, const uint32_t* bottom, size_t n,
                         uint32_t fy) {
  size_t i = 0;
#if KYVE_X86
  const __m128i zero = _mm_setzero_si128();
  const __m128i wt = _mm_set1_epi16(static_cast<short>(256 - fy));
  const __m128i wb = _mm_set1_epi16(static_cast<short>(fy));
  for (; i + 4 <= n; i += 4) {
    __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wt),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wt),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 8), hi);
  }
#endif
  for (; i < n; ++i) {
    for (int c = 0; c < 4; ++c) {
      uint32_t t = (top[i] >> (8 * c)) & 0xFF, b = (bottom[i] >> (8 * c)) & 0xFF;
      out[4 * i + static_cast<size_t>(c)] = static_cast<uint16_t>(t * (256 - fy) + b * fy);
    }
  }
}

void BilinearHorizontalRow(uint32_t* out, const uint16_t* mixed, const BilinearTap* taps,
                           size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint16_t* p = mixed + 4 * static_cast<size_t>(taps[i].a);
    const uint16_t* q = mixed + 4 * static_cast<size_t>(taps[i].b);
    const uint32_t f = taps[i].f, g = 256 - f;
    uint32_t c0 = (p[0] * g + q[0] * f + 32768) >> 16;
    uint32_t c1 = (p[1] * g + q[1] * f + 32768) >> 16;
    uint32_t c2 = (p[2] * g + q[2] * f + 32768) >> 16;
    uint32_t c3 = (p[3] * g + q[3] * f + 32768) >> 16;
    out[i] = c0 | (c1 << 8) | (c2 << 16) | (c3 << 24);
  }
}

void CopyRowOpaque(uint32_t* dst, const uint32_t* src, size_t n) {
  for (size_t i = 0; i < n; ++i) dst[i] = src[i] | 0xFF000000u;
}

void FillRowBlend(uint32_t* dst, size_t n, uint32_t color, uint32_t a) {
  if (a >= 255) {
    uint32_t c = color | 0xFF000000u;
    for (size_t i = 0; i < n; ++i) dst[i] = c;
    return;
  }
  if (a == 0) return;
  for (size_t i = 0; i < n; ++i) dst[i] = BlendPixel(color, dst[i], a);
}

}  // namespace platform::pixel_ops
