// The row kernels of the pixel formulas against the scalar formula, pixel for pixel, on the
// widest vector path the processor has and on the SSE2 path.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/pixel_ops.h"

namespace platform {
namespace {

namespace px = pixel_ops;

class RowKernels : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { px::LimitToSse2(GetParam()); }
  void TearDown() override { px::LimitToSse2(false); }
};

// Every alpha, source byte and destination byte: a row per (alpha, source byte) whose 256
// destination pixels run through all bytes, each channel in another order.
TEST_P(RowKernels, EveryAlphaAndColourPairIsTheFormula) {
  auto spread = [](uint32_t v) { return (v ^ 0x5Au) << 16 | (255 - v) << 8 | v; };
  std::vector<uint32_t> dst(256), src(256), out(256);
  for (uint32_t d = 0; d < 256; ++d) dst[d] = 0xFF000000u | spread(d);
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t s = 0; s < 256; ++s) {
      std::fill(src.begin(), src.end(), a << 24 | spread(s));
      out = dst;
      px::BlendRowSourceAlpha(out.data(), src.data(), out.size(), 255);
      for (uint32_t d = 0; d < 256; ++d) ASSERT_EQ(out[d], px::BlendPixel(src[d], dst[d], a)) << a << " " << s << " " << d;
      out = dst;
      px::BlendRowConstant(out.data(), src.data(), out.size(), a);
      for (uint32_t d = 0; d < 256; ++d) {
        ASSERT_EQ(out[d], a == 0 ? dst[d] : px::BlendPixel(src[d], dst[d], a)) << a << " " << s << " " << d;
      }
    }
  }
}

// Random rows of many lengths, their alphas mixed with runs of transparent and opaque pixels so
// that the vector steps meet whole runs, broken runs and row ends.
TEST_P(RowKernels, RandomRowsAreTheFormula) {
  std::mt19937 rng(GetParam() ? 5 : 6);
  std::vector<size_t> lengths;
  for (size_t n = 1; n <= 40; ++n) lengths.push_back(n);
  for (size_t n : {63u, 64u, 65u, 127u, 333u, 1281u}) lengths.push_back(n);
  uint8_t coverage[256];
  for (int level = 0; level < 256; ++level) coverage[level] = static_cast<uint8_t>(px::MaskCoverage(level, 128, 40));
  for (size_t n : lengths) {
    std::vector<uint32_t> src(n), dst(n);
    std::vector<uint8_t> bytes(n);
    // Runs of 1-16 pixels of one kind: transparent, opaque or random alpha.
    uint32_t kind = 0, left = 0;
    for (size_t i = 0; i < n; ++i) {
      if (left == 0) {
        kind = rng() % 3;
        left = 1 + rng() % 16;
      }
      --left;
      const uint32_t alpha = kind == 0 ? 0u : kind == 1 ? 255u : rng() & 0xFF;
      src[i] = alpha << 24 | (rng() & 0xFFFFFF);
      dst[i] = rng() | 0xFF000000u;
      bytes[i] = static_cast<uint8_t>(kind == 2 ? rng() : alpha);
    }
    for (uint32_t param : {1u, 77u, 128u, 254u, 255u}) {
      std::vector<uint32_t> source = dst, constant = dst, alphas = dst, masked = dst, masked_source = dst, fill = dst;
      px::BlendRowSourceAlpha(source.data(), src.data(), n, param);
      px::BlendRowConstant(constant.data(), src.data(), n, param);
      px::BlendRowPerPixelAlpha(alphas.data(), src.data(), bytes.data(), n);
      uint8_t table[256], source_table[256];
      px::MaskAlphaTable(table, 128, 40, param, false);
      px::MaskAlphaTable(source_table, 128, 40, param, true);
      px::BlendRowMasked(masked.data(), src.data(), bytes.data(), n, param, false, table);
      px::BlendRowMasked(masked_source.data(), src.data(), bytes.data(), n, param, true, source_table);
      px::FillRowBlend(fill.data(), n, src[0] & 0xFFFFFF, param);
      for (size_t i = 0; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i], base = px::SourceCoverage(s >> 24, param);
        const uint32_t level = coverage[bytes[i]];
        SCOPED_TRACE(testing::Message() << "length " << n << " pixel " << i << " param " << param);
        ASSERT_EQ(source[i], px::BlendPixel(s, d, base));
        ASSERT_EQ(constant[i], param == 255 ? (s | 0xFF000000u) : px::BlendPixel(s, d, param));
        ASSERT_EQ(alphas[i], px::BlendPixel(s, d, bytes[i]));
        ASSERT_EQ(masked[i], px::BlendPixel(s, d, px::Div255(param * level)));
        ASSERT_EQ(masked_source[i], px::BlendPixel(s, d, px::Div255(base * level)));
        ASSERT_EQ(fill[i], px::BlendPixel(src[0] & 0xFFFFFF, d, param));
      }
    }
    std::vector<uint32_t> filled(n + 2, 7), copied(n);
    px::FillRow(filled.data() + 1, n, 0xFF123456u);
    px::CopyRowOpaque(copied.data(), src.data(), n);
    EXPECT_EQ(filled.front(), 7u);
    EXPECT_EQ(filled.back(), 7u);
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(filled[i + 1], 0xFF123456u) << n;
      ASSERT_EQ(copied[i], src[i] | 0xFF000000u) << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WidestAndSse2, RowKernels, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                           return row.param ? "Sse2" : "Widest";
                         });

}  // namespace
}  // namespace platform
