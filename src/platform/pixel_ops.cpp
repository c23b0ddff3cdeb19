// Row kernels of the kit's pixel formulas (pixel_ops.h), with SSE2 and AVX2 paths (and AVX-512
// byte permutes for the blend masks' lookups); each gives exactly the result of the scalar formula.
#include "platform/pixel_ops.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KYVE_X86 1
#endif

namespace platform::pixel_ops {

namespace {

// Where a row blend takes each pixel's alpha A from.
enum class Alpha {
  kSource,             // the source alpha (param 255)
  kSourceTimesParam,   // SourceCoverage(source alpha, param)
  kConstant,           // param
  kBytes,              // the row's alpha bytes
  kBytesTimesSource,   // Div255(SourceCoverage(source alpha, param) × the byte's alpha)
};

// What a row blend reads besides the two rows.
struct AlphaInput {
  uint32_t param = 255;
  const uint8_t* bytes = nullptr;  // per-pixel alphas
};

// The scalar definition of each kind's alpha; the vector paths give the same.
template <Alpha kKind>
uint32_t PixelAlpha(uint32_t src, const AlphaInput& in, size_t i) {
  if constexpr (kKind == Alpha::kSource || kKind == Alpha::kSourceTimesParam) {
    return SourceCoverage(src >> 24, in.param);
  } else if constexpr (kKind == Alpha::kConstant) {
    return in.param;
  } else {
    const uint32_t byte = in.bytes[i];
    return kKind == Alpha::kBytes ? byte : Div255(SourceCoverage(src >> 24, in.param) * byte);
  }
}

#if KYVE_X86
constexpr int kOpaque = static_cast<int>(0xFF000000u);

// Set by LimitToSse2, so that the SSE2 paths can be run on processors with AVX2 too.
bool sse2_only = false;

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && !sse2_only;
}

// ----- SSE2: four pixels a step, the channels in 16-bit lanes.

// Div255 on 16-bit lanes holding 0-65025: ((x + 128) × 257) >> 16 is the same rounding.
inline __m128i Div255x8(__m128i x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Four pixels blended by their alphas (0-255, one per 32-bit lane) and made opaque.
inline __m128i BlendFourSse2(__m128i s, __m128i d, __m128i alphas) {
  const __m128i zero = _mm_setzero_si128();
  // Each alpha spread over its pixel's four channels: pixels 0-1 low, 2-3 high.
  alphas = _mm_or_si128(alphas, _mm_slli_epi32(alphas, 16));
  const __m128i alo = _mm_unpacklo_epi32(alphas, alphas), ahi = _mm_unpackhi_epi32(alphas, alphas);
  auto two = [](__m128i s16, __m128i d16, __m128i a) {
    const __m128i inverse = _mm_xor_si128(a, _mm_set1_epi16(255));
    return Div255x8(_mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, inverse)));
  };
  const __m128i lo = two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), alo);
  const __m128i hi = two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), ahi);
  return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(kOpaque));
}

// The alphas of four pixels, one per 32-bit lane. `bytes` (the row's alpha bytes, from pixel
// i on) is null for the kinds that read none, so it is offset only where it is read.
template <Alpha kKind>
inline __m128i AlphasSse2(__m128i s, __m128i p, const uint8_t* bytes, size_t i) {
  if constexpr (kKind == Alpha::kConstant) return p;
  if constexpr (kKind == Alpha::kSource) return _mm_srli_epi32(s, 24);
  const __m128i coverage = Div255x8(_mm_mullo_epi16(_mm_srli_epi32(s, 24), p));
  if constexpr (kKind == Alpha::kSourceTimesParam) return coverage;
  int32_t four;
  std::memcpy(&four, bytes + i, 4);
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphas = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
  if constexpr (kKind == Alpha::kBytes) return alphas;
  return Div255x8(_mm_mullo_epi16(coverage, alphas));
}

// True when every 32-bit lane of v masked by `bits` equals `want`.
inline bool AllLanes(__m128i v, __m128i bits, __m128i want) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, bits), want)) == 0xFFFF;
}

template <Alpha kKind>
size_t BlendRowSse2(uint32_t* dst, const uint32_t* src, size_t n, const AlphaInput& in) {
  const __m128i low_byte = _mm_set1_epi32(0xFF);
  // The param in a register of its own: read through `in` it would be read again after
  // every store, which might have changed it.
  const __m128i p = _mm_set1_epi32(static_cast<int>(in.param));
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i alphas = AlphasSse2<kKind>(s, p, in.bytes, i);
    // Runs of transparent pixels leave the screen; runs of opaque ones are copies.
    if (AllLanes(alphas, low_byte, _mm_setzero_si128())) continue;
    const __m128i out = AllLanes(alphas, low_byte, low_byte)
                            ? _mm_or_si128(s, _mm_set1_epi32(kOpaque))
                            : BlendFourSse2(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i)), alphas);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  return i;
}

// ----- AVX2: eight pixels a step. Each colour byte pair (d, s) is multiplied by its weights
// (255 − A, A) and summed in one instruction; the division is a multiply-high.

// Div255 on 16-bit lanes holding 0-65025.
__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// The constants of BlendEightAvx2, made once per row.
struct BlendConstantsAvx2 {
  __m256i ctl_lo, ctl_hi, invert_low, flip, bias, m257, opaque;
};

// Alphas stand in byte kByte of each 32-bit lane (3: the source pixels themselves; 0: values
// 0-255). The shuffles take them to the weights of the unpacked pixels (0-1 and 2-3 of each
// half): bytes 255 − A and A.
template <int kByte>
__attribute__((target("avx2"))) BlendConstantsAvx2 MakeBlendConstantsAvx2() {
  constexpr int64_t kSpread = 0x0101010101010101;
  BlendConstantsAvx2 c;
  c.ctl_lo = _mm256_set_epi64x((kByte + 4) * kSpread, kByte * kSpread, (kByte + 4) * kSpread, kByte * kSpread);
  c.ctl_hi = _mm256_add_epi8(c.ctl_lo, _mm256_set1_epi8(8));
  c.invert_low = _mm256_set1_epi16(0xFF);
  c.flip = _mm256_set1_epi8(static_cast<char>(0x80));
  c.bias = _mm256_set1_epi16(static_cast<short>(0x8000));
  c.m257 = _mm256_set1_epi16(257);
  c.opaque = _mm256_set1_epi32(kOpaque);
  // Seen through an empty asm the multiplier is a register value, not one to rebuild.
  __asm__("" : "+x"(c.m257));
  return c;
}

// Eight pixels blended by their alphas and made opaque.
__attribute__((target("avx2"))) inline __m256i BlendEightAvx2(__m256i s, __m256i d, __m256i alphas,
                                                              const BlendConstantsAvx2& c) {
  const __m256i wlo = _mm256_xor_si256(_mm256_shuffle_epi8(alphas, c.ctl_lo), c.invert_low);
  const __m256i whi = _mm256_xor_si256(_mm256_shuffle_epi8(alphas, c.ctl_hi), c.invert_low);
  // Bytes taken as signed (less 128) keep the sums in 16 bits: x − 255 × 128, and adding
  // 32768 gives the x + 128 the division wants.
  const __m256i sf = _mm256_xor_si256(s, c.flip), df = _mm256_xor_si256(d, c.flip);
  const __m256i lo = _mm256_add_epi16(_mm256_maddubs_epi16(wlo, _mm256_unpacklo_epi8(df, sf)), c.bias);
  const __m256i hi = _mm256_add_epi16(_mm256_maddubs_epi16(whi, _mm256_unpackhi_epi8(df, sf)), c.bias);
  const __m256i out = _mm256_packus_epi16(_mm256_mulhi_epu16(lo, c.m257), _mm256_mulhi_epu16(hi, c.m257));
  return _mm256_or_si256(out, c.opaque);
}

// The alphas of eight pixels, one per 32-bit lane (kSource: the source pixels, alpha in byte 3);
// `bytes` and `i` as in AlphasSse2.
template <Alpha kKind>
__attribute__((target("avx2"))) inline __m256i AlphasAvx2(__m256i s, __m256i p, const uint8_t* bytes, size_t i) {
  if constexpr (kKind == Alpha::kConstant) return p;
  if constexpr (kKind == Alpha::kSource) return s;
  const __m256i coverage = Div255x16(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), p));
  if constexpr (kKind == Alpha::kSourceTimesParam) return coverage;
  const __m256i alphas = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i)));
  if constexpr (kKind == Alpha::kBytes) return alphas;
  return Div255x16(_mm256_mullo_epi16(coverage, alphas));
}

template <Alpha kKind>
__attribute__((target("avx2"))) size_t BlendRowAvx2(uint32_t* dst, const uint32_t* src, size_t n,
                                                    const AlphaInput& in) {
  constexpr int kByte = kKind == Alpha::kSource ? 3 : 0;
  const __m256i alpha_bits = _mm256_set1_epi32(static_cast<int>(0xFFu << (8 * kByte)));
  const BlendConstantsAvx2 c = MakeBlendConstantsAvx2<kByte>();
  const __m256i p = _mm256_set1_epi32(static_cast<int>(in.param));  // as in BlendRowSse2
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i alphas = AlphasAvx2<kKind>(s, p, in.bytes, i);
    // Runs of transparent pixels leave the screen; runs of opaque ones are copies.
    if (_mm256_testz_si256(alphas, alpha_bits)) continue;
    const __m256i out = _mm256_testc_si256(alphas, alpha_bits)
                            ? _mm256_or_si256(s, c.opaque)
                            : BlendEightAvx2(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i)), alphas, c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
  }
  return i;
}

__attribute__((target("avx2"))) size_t FillRowAvx2(uint32_t* dst, size_t n, uint32_t color) {
  const __m256i c = _mm256_set1_epi32(static_cast<int>(color));
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), c);
  }
  return i;
}
#endif

#if KYVE_X86
// 64 levels a step: two 128-entry halves of the table, each a two-register byte permute,
// chosen by each level's top bit.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) size_t LookUpLevelsVbmi(uint8_t* out, const uint8_t* levels,
                                                                                size_t n, const uint8_t table[256]) {
  const __m512i t0 = _mm512_loadu_si512(table), t1 = _mm512_loadu_si512(table + 64);
  const __m512i t2 = _mm512_loadu_si512(table + 128), t3 = _mm512_loadu_si512(table + 192);
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i l = _mm512_loadu_si512(levels + i);
    const __m512i low = _mm512_permutex2var_epi8(t0, l, t1), high = _mm512_permutex2var_epi8(t2, l, t3);
    _mm512_storeu_si512(out + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(l), low, high));
  }
  return i;
}

bool HasVbmi() {
  static const bool has = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
  return has && !sse2_only;
}
#endif

// out[i] = table[levels[i]] for n levels.
void LookUpLevels(uint8_t* out, const uint8_t* levels, size_t n, const uint8_t table[256]) {
  size_t i = 0;
#if KYVE_X86
  if (HasVbmi()) i = LookUpLevelsVbmi(out, levels, n, table);
#endif
  for (; i < n; ++i) out[i] = table[levels[i]];
}

// The one row blend: the widest vector path the processor has, then pixel by pixel.
template <Alpha kKind>
void BlendRow(uint32_t* dst, const uint32_t* src, size_t n, const AlphaInput& in) {
  size_t i = 0;
#if KYVE_X86
  i = HasAvx2() ? BlendRowAvx2<kKind>(dst, src, n, in) : BlendRowSse2<kKind>(dst, src, n, in);
#endif
  for (; i < n; ++i) {
    const uint32_t a = PixelAlpha<kKind>(src[i], in, i);
    if (a != 0) dst[i] = BlendPixel(src[i], dst[i], a);
  }
}

}  // namespace

void BlendRowSourceAlpha(uint32_t* dst, const uint32_t* src, size_t n, uint32_t param) {
  if (param == 0) return;
  const AlphaInput in{param};
  if (param >= 255) {
    BlendRow<Alpha::kSource>(dst, src, n, in);
  } else {
    BlendRow<Alpha::kSourceTimesParam>(dst, src, n, in);
  }
}

void BlendRowConstant(uint32_t* dst, const uint32_t* src, size_t n, uint32_t a) {
  if (a >= 255) {
    CopyRowOpaque(dst, src, n);
  } else if (a != 0) {
    BlendRow<Alpha::kConstant>(dst, src, n, AlphaInput{a});
  }
}

void BlendRowPerPixelAlpha(uint32_t* dst, const uint32_t* src, const uint8_t* a, size_t n) {
  BlendRow<Alpha::kBytes>(dst, src, n, AlphaInput{255, a});
}

void MaskAlphaTable(uint8_t table[256], int threshold, int edge, uint32_t param, bool use_source_alpha) {
  for (int level = 0; level < 256; ++level) {
    const uint32_t coverage = MaskCoverage(level, threshold, edge);
    table[level] = static_cast<uint8_t>(use_source_alpha ? coverage : Div255(param * coverage));
  }
}

void BlendRowMasked(uint32_t* dst, const uint32_t* src, const uint8_t* mask, size_t n,
                    uint32_t param, bool use_source_alpha, const uint8_t table[256]) {
  // The levels' alphas a block at a time, then the blend by them.
  constexpr size_t kBlock = 256;
  uint8_t alphas[kBlock];
  for (size_t done = 0; done < n; done += kBlock) {
    const size_t m = std::min(kBlock, n - done);
    LookUpLevels(alphas, mask + done, m, table);
    const AlphaInput in{param, alphas};
    if (use_source_alpha) {
      BlendRow<Alpha::kBytesTimesSource>(dst + done, src + done, m, in);
    } else {
      BlendRow<Alpha::kBytes>(dst + done, src + done, m, in);
    }
  }
}

namespace {

#if KYVE_X86
// The vertical pass, 8 pixels per step: each (top, bottom) byte pair times the weights
// (256 − fy, fy) in one multiply-add, the bytes taken less 128 so that the sums come out less
// 32768 as stored. Weight 256 does not fit a byte: fy = 0 mixes the top row with itself at
// (128, 128), the same sum.
__attribute__((target("avx2"))) size_t BilinearVerticalAvx2(int16_t* out, const uint32_t* top,
                                                            const uint32_t* bottom, size_t n,
                                                            uint32_t fy) {
  if (fy == 0) bottom = top;
  const __m256i weights = _mm256_set1_epi16(static_cast<short>(fy == 0 ? 0x8080 : (fy << 8) | (256 - fy)));
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // The first half gets pixels 0-1 and 4-5, the second 2-3 and 6-7, so that the unpacks
    // give pixels 0-3 and then 4-7 in order.
    __m256i t = _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i)),
                                         _MM_SHUFFLE(3, 1, 2, 0));
    __m256i b = _mm256_permute4x64_epi64(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i)), _MM_SHUFFLE(3, 1, 2, 0));
    t = _mm256_xor_si256(t, flip);
    b = _mm256_xor_si256(b, flip);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i),
                        _mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(t, b)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i + 16),
                        _mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(t, b)));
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
  const __m128i opaque = _mm_set1_epi32(kOpaque);
  for (; i + 8 <= n; i += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(a, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_or_si128(b, opaque));
  }
#endif
  for (; i < n; ++i) dst[i] = src[i] | 0xFF000000u;
}

void FillRow(uint32_t* dst, size_t n, uint32_t color) {
  size_t i = 0;
#if KYVE_X86
  if (HasAvx2()) i = FillRowAvx2(dst, n, color);
  const __m128i c = _mm_set1_epi32(static_cast<int>(color));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), c);
#endif
  for (; i < n; ++i) dst[i] = color;
}

void FillRowBlend(uint32_t* dst, size_t n, uint32_t color, uint32_t a) {
  if (a >= 255) {
    FillRow(dst, n, color | 0xFF000000u);
    return;
  }
  // The colour as a source row, blended a block at a time.
  constexpr size_t kBlock = 64;
  uint32_t colors[kBlock];
  std::fill_n(colors, kBlock, color);
  for (size_t done = 0; done < n; done += kBlock) BlendRowConstant(dst + done, colors, std::min(kBlock, n - done), a);
}

}  // namespace platform::pixel_ops
