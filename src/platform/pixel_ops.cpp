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

// Set by LimitToSse2, so that the SSE2 paths can be run on processors with AVX2 too.
bool sse2_only = false;

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && !sse2_only;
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

// Eight pixels blended by the alphas m (one int32 lane per pixel, 0-255) in place of the source
// alpha. With kSourceAlpha the alphas scale the source alpha times param / 255:
// A = Div255(Div255(sa × param) × m).
template <bool kSourceAlpha>
__attribute__((target("avx2"))) inline __m256i BlendByAlphaWordsAvx2(__m256i s, __m256i d, __m256i m,
                                                                     __m256i p) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
  __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
  // Each alpha doubled into both 16-bit halves of its lane, then spread over its pixel's four
  // channels in the order of the unpacked pixels (0, 1, 4, 5 low; 2, 3, 6, 7 high).
  m = _mm256_or_si256(m, _mm256_slli_epi32(m, 16));
  __m256i alo = _mm256_unpacklo_epi32(m, m), ahi = _mm256_unpackhi_epi32(m, m);
  if (kSourceAlpha) {
    alo = Div255x16(_mm256_mullo_epi16(Div255x16(_mm256_mullo_epi16(BroadcastAlpha4(slo), p)), alo));
    ahi = Div255x16(_mm256_mullo_epi16(Div255x16(_mm256_mullo_epi16(BroadcastAlpha4(shi), p)), ahi));
  }
  __m256i out = _mm256_packus_epi16(Blend4(slo, dlo, alo), Blend4(shi, dhi, ahi));
  return _mm256_or_si256(out, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Per-pixel alpha bytes, 8 pixels per step.
template <bool kSourceAlpha>
__attribute__((target("avx2"))) size_t BlendAlphaBytesAvx2(uint32_t* dst, const uint32_t* src,
                                                           const uint8_t* alpha, size_t n,
                                                           uint32_t param) {
  const __m256i p = _mm256_set1_epi16(static_cast<short>(param));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    __m256i m = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), BlendByAlphaWordsAvx2<kSourceAlpha>(s, d, m, p));
  }
  return i;
}

// Mask levels looked up in a table of alphas (int32, 256 entries), 8 pixels per step. The
// lookups are plain loads: a gather instruction is slower on many processors.
template <bool kSourceAlpha>
__attribute__((target("avx2"))) size_t BlendMaskLevelsAvx2(uint32_t* dst, const uint32_t* src,
                                                           const uint8_t* mask, size_t n,
                                                           uint32_t param, const int32_t* table) {
  const __m256i p = _mm256_set1_epi16(static_cast<short>(param));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const uint8_t* l = mask + i;
    __m256i m = _mm256_setr_epi32(table[l[0]], table[l[1]], table[l[2]], table[l[3]], table[l[4]],
                                  table[l[5]], table[l[6]], table[l[7]]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), BlendByAlphaWordsAvx2<kSourceAlpha>(s, d, m, p));
  }
  return i;
}
#endif

// The same, 4 pixels per step with SSE2, then pixel by pixel; answers nothing, does all n.
template <bool kSourceAlpha>
void BlendAlphaBytes(uint32_t* dst, const uint32_t* src, const uint8_t* alpha, size_t n,
                     uint32_t param) {
  size_t i = 0;
#if KYVE_X86
  if (HasAvx2()) {
    i = BlendAlphaBytesAvx2<kSourceAlpha>(dst, src, alpha, n, param);
  } else {
    const __m128i zero = _mm_setzero_si128();
    const __m128i p = _mm_set1_epi16(static_cast<short>(param));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
      __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
      int32_t four;
      std::memcpy(&four, alpha + i, 4);
      __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
      m = _mm_unpacklo_epi16(m, m);
      __m128i alo = _mm_unpacklo_epi32(m, m), ahi = _mm_unpackhi_epi32(m, m);
      if (kSourceAlpha) {
        alo = Div255x8(_mm_mullo_epi16(Div255x8(_mm_mullo_epi16(BroadcastAlpha2(slo), p)), alo));
        ahi = Div255x8(_mm_mullo_epi16(Div255x8(_mm_mullo_epi16(BroadcastAlpha2(shi), p)), ahi));
      }
      __m128i out = _mm_packus_epi16(Blend2(slo, dlo, alo), Blend2(shi, dhi, ahi));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(out, opaque));
    }
  }
#endif
  for (; i < n; ++i) {
    const uint32_t a = kSourceAlpha ? Div255(SourceCoverage(src[i] >> 24, param) * alpha[i]) : alpha[i];
    dst[i] = BlendPixel(src[i], dst[i], a);
  }
}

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
  BlendAlphaBytes<false>(dst, src, a, n, 255);
}

void BlendRowMasked(uint32_t* dst, const uint32_t* src, const uint8_t* mask, size_t n,
                    uint32_t param, bool use_source_alpha, const uint8_t lut[256]) {
  // Without the source alpha a pixel's alpha depends on its mask level only: one table.
  uint8_t table[256];
  if (!use_source_alpha) {
    for (int level = 0; level < 256; ++level) table[level] = static_cast<uint8_t>(Div255(param * lut[level]));
  }
  const uint8_t* levels = use_source_alpha ? lut : table;
  size_t done = 0;
#if KYVE_X86
  if (HasAvx2()) {
    int32_t wide[256];
    for (int level = 0; level < 256; ++level) wide[level] = levels[level];
    done = use_source_alpha ? BlendMaskLevelsAvx2<true>(dst, src, mask, n, param, wide)
                            : BlendMaskLevelsAvx2<false>(dst, src, mask, n, param, wide);
  }
#endif
  constexpr size_t kChunk = 256;
  uint8_t alpha[kChunk];
  for (; done < n; done += kChunk) {
    const size_t m = std::min(kChunk, n - done);
    for (size_t i = 0; i < m; ++i) alpha[i] = levels[mask[done + i]];
    if (use_source_alpha) {
      BlendAlphaBytes<true>(dst + done, src + done, alpha, m, param);
    } else {
      BlendAlphaBytes<false>(dst + done, src + done, alpha, m, param);
    }
  }
}

namespace {

#if KYVE_X86
// The vertical pass, 8 pixels per step.
__attribute__((target("avx2"))) size_t BilinearVerticalAvx2(int16_t* out, const uint32_t* top,
                                                            const uint32_t* bottom, size_t n,
                                                            uint32_t fy) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i wt = _mm256_set1_epi16(static_cast<short>(256 - fy));
  const __m256i wb = _mm256_set1_epi16(static_cast<short>(fy));
  const __m256i bias = _mm256_set1_epi16(static_cast<short>(0x8000));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // The first half gets pixels 0-1 and 4-5, the second 2-3 and 6-7, so that the unpacks
    // give pixels 0-3 and then 4-7 in order.
    __m256i t = _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i)),
                                         _MM_SHUFFLE(3, 1, 2, 0));
    __m256i b = _mm256_permute4x64_epi64(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i)), _MM_SHUFFLE(3, 1, 2, 0));
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), wt),
                                  _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wb));
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), wt),
                                  _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wb));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_xor_si256(lo, bias));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i + 16), _mm256_xor_si256(hi, bias));
  }
  return i;
}

// Two pixels of the horizontal pass: two pair entries in one register, one madd gives the
// four channel sums of each pixel.
__attribute__((target("avx2"))) inline __m256i BilinearTwoAvx2(const int16_t* pairs,
                                                               const int32_t* offsets,
                                                               const uint32_t* weights, size_t i) {
  const __m256i round = _mm256_set1_epi32((1 << 23) + 32768);
  __m256i p = _mm256_castsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 8 * static_cast<size_t>(offsets[i]))));
  p = _mm256_inserti128_si256(
      p, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 8 * static_cast<size_t>(offsets[i + 1]))), 1);
  __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 4 * i));
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(p, w), round), 16);
}

// The horizontal pass, 8 pixels per step.
__attribute__((target("avx2"))) size_t BilinearHorizontalAvx2(uint32_t* out, const int16_t* pairs,
                                                              const int32_t* offsets,
                                                              const uint32_t* weights, size_t n,
                                                              uint32_t or_bits) {
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256i bits = _mm256_set1_epi32(static_cast<int>(or_bits));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // Low lanes hold pixels 0, 2, 4, 6 after the packs, high lanes 1, 3, 5, 7.
    __m256i a = _mm256_packs_epi32(BilinearTwoAvx2(pairs, offsets, weights, i),
                                   BilinearTwoAvx2(pairs, offsets, weights, i + 2));
    __m256i b = _mm256_packs_epi32(BilinearTwoAvx2(pairs, offsets, weights, i + 4),
                                   BilinearTwoAvx2(pairs, offsets, weights, i + 6));
    __m256i px = _mm256_or_si256(_mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), order), bits);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), px);
  }
  return i;
}

// The pair pass, 4 entries per step: entries (i, i + 2) and (i + 1, i + 3) come out of the
// unpacks and are put in order by halves.
__attribute__((target("avx2"))) size_t BilinearPairAvx2(int16_t* pairs, const int16_t* mixed,
                                                        size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mixed + 4 * i));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mixed + 4 * i + 4));
    __m256i lo = _mm256_unpacklo_epi16(a, b), hi = _mm256_unpackhi_epi16(a, b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + 8 * i), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + 8 * i + 16), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  return i;
}
#endif

// One pixel of the horizontal pass, as the vector paths compute it.
inline uint32_t BilinearHorizontalPixel(const int16_t* pair, const uint32_t* weights) {
  const int32_t g = static_cast<int32_t>(weights[0] & 0xFFFF), f = static_cast<int32_t>(weights[0] >> 16);
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    const int32_t sum = pair[2 * c] * g + pair[2 * c + 1] * f + (1 << 23) + 32768;
    out |= (static_cast<uint32_t>(sum) >> 16) << (8 * c);
  }
  return out;
}

}  // namespace

void BilinearVerticalRow(int16_t* out, const uint32_t* top, const uint32_t* bottom, size_t n,
                         uint32_t fy) {
  size_t i = 0;
#if KYVE_X86
  if (HasAvx2()) i = BilinearVerticalAvx2(out, top, bottom, n, fy);
  const __m128i zero = _mm_setzero_si128();
  const __m128i wt = _mm_set1_epi16(static_cast<short>(256 - fy));
  const __m128i wb = _mm_set1_epi16(static_cast<short>(fy));
  const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
  for (; i + 4 <= n; i += 4) {
    __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wt),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wt),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_xor_si128(lo, bias));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 8), _mm_xor_si128(hi, bias));
  }
#endif
  for (; i < n; ++i) {
    for (int c = 0; c < 4; ++c) {
      uint32_t t = (top[i] >> (8 * c)) & 0xFF, b = (bottom[i] >> (8 * c)) & 0xFF;
      out[4 * i + static_cast<size_t>(c)] = static_cast<int16_t>(static_cast<int32_t>(t * (256 - fy) + b * fy) - 32768);
    }
  }
}

void BilinearPairRow(int16_t* pairs, const int16_t* mixed, size_t n) {
  size_t i = 0;
#if KYVE_X86
  if (HasAvx2()) i = BilinearPairAvx2(pairs, mixed, n);
  // Two entries per step: pixels (i, i + 1) and (i + 1, i + 2) interleaved by 16-bit lanes.
  for (; i + 2 <= n; i += 2) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + 4 * i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + 4 * i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + 8 * i), _mm_unpacklo_epi16(a, b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + 8 * i + 8), _mm_unpackhi_epi16(a, b));
  }
#endif
  for (; i < n; ++i) {
    for (size_t c = 0; c < 4; ++c) {
      pairs[8 * i + 2 * c] = mixed[4 * i + c];
      pairs[8 * i + 2 * c + 1] = mixed[4 * i + 4 + c];
    }
  }
}

void BilinearColumnWeights(int a, int b, uint32_t fx, uint32_t weights[4]) {
  if (a == b) fx = 0;
  for (int k = 0; k < 4; ++k) weights[k] = (fx << 16) | (256 - fx);
}

void BilinearHorizontalRow(uint32_t* out, const int16_t* pairs, const int32_t* offsets,
                           const uint32_t* weights, size_t n, uint32_t or_bits) {
  size_t i = 0;
#if KYVE_X86
  if (HasAvx2()) {
    i = BilinearHorizontalAvx2(out, pairs, offsets, weights, n, or_bits);
  } else {
    const __m128i round = _mm_set1_epi32((1 << 23) + 32768);
    const __m128i bits = _mm_set1_epi32(static_cast<int>(or_bits));
    auto one = [&](size_t k) {
      __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 8 * static_cast<size_t>(offsets[k])));
      __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * k));
      return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(p, w), round), 16);
    };
    for (; i + 4 <= n; i += 4) {
      __m128i a = _mm_packs_epi32(one(i), one(i + 1));
      __m128i b = _mm_packs_epi32(one(i + 2), one(i + 3));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(a, b), bits));
    }
  }
#endif
  for (; i < n; ++i) {
    out[i] = BilinearHorizontalPixel(pairs + 8 * static_cast<size_t>(offsets[i]), weights + 4 * i) | or_bits;
  }
}

void LimitToSse2(bool limit) {
#if KYVE_X86
  sse2_only = limit;
#else
  (void)limit;
#endif
}

void CopyRowOpaque(uint32_t* dst, const uint32_t* src, size_t n) {
  size_t i = 0;
#if KYVE_X86
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 8 <= n; i += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(a, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_or_si128(b, opaque));
  }
#endif
  for (; i < n; ++i) dst[i] = src[i] | 0xFF000000u;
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
