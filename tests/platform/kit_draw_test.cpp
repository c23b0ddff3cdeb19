#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <random>
#include <vector>

#include <SDL.h>

#include "platform/kit.h"
#include "platform/kit_audio.h"
#include "platform/kit_state.h"
#include "platform/pixel_ops.h"
#include "support/allocation_limit.h"

namespace platform {
namespace {

namespace px = pixel_ops;

constexpr int kW = 16;
constexpr int kH = 8;

class KitDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SetDisplayMode(kW, kH, 32, 60), 0);
    FreeAllGraphs();
    FreeAllSoftImages();
    SetBlendMode(0, 255);
    SetDrawFilterMode(0);
    ClearDrawTarget();
  }
  // The kit is not started here, so no shutdown puts its drawing state back: the next test
  // finds it as a start leaves it.
  void TearDown() override {
    SetBlendMode(0, 255);
    SetDrawFilterMode(0);
  }
  static uint32_t At(int x, int y) {
    BackBufferView b = GetBackBuffer();
    return b.pixels[y * b.width + x];
  }
  static std::vector<uint32_t> Snapshot() {
    BackBufferView b = GetBackBuffer();
    return std::vector<uint32_t>(b.pixels, b.pixels + b.width * b.height);
  }
  // A graph from literal 0xAARRGGBB pixels.
  static int MakeGraph(int w, int h, const std::vector<uint32_t>& pixels) {
    int soft = NewArgbSoftImage(w, h);
    std::memcpy(GetSoftImagePixels(soft), pixels.data(), pixels.size() * 4);
    int graph = GraphFromSoftImage(soft);
    FreeSoftImage(soft);
    return graph;
  }
  static void Fill(uint32_t color) {
    SetBlendMode(0, 255);
    DrawRectangle(0, 0, kW, kH, color, 1);
  }
};

TEST(PixelFormulas, Div255RoundsExactly) {
  for (uint32_t x = 0; x <= 65535; ++x) {
    ASSERT_EQ(px::Div255(x), (x * 2 + 255) / 510) << x;
  }
}

TEST(PixelFormulas, BlendAndMaskValues) {
  EXPECT_EQ(px::BlendByte(200, 100, 128), 150u);
  EXPECT_EQ(px::BlendByte(200, 100, 255), 200u);
  EXPECT_EQ(px::BlendByte(200, 100, 0), 100u);
  EXPECT_EQ(px::SourceCoverage(128, 128), 64u);
  EXPECT_EQ(px::SourceCoverage(255, 255), 255u);
  // Threshold 0 shows every level, 255 none; edge 64 at threshold 128.
  for (int m : {0, 77, 255}) {
    EXPECT_EQ(px::MaskCoverage(m, 0, 64), 255u);
    EXPECT_EQ(px::MaskCoverage(m, 255, 64), 0u);
    EXPECT_EQ(px::MaskCoverage(m, 0, 1), 255u);
    EXPECT_EQ(px::MaskCoverage(m, 255, 1), 0u);
  }
  struct Case {
    int m, t, e;
    uint32_t coverage;
  } cases[] = {{96, 128, 64, 0}, {100, 128, 64, 15}, {128, 128, 64, 127}, {160, 128, 64, 254},
               {161, 128, 64, 255}, {127, 128, 1, 0}, {128, 128, 1, 127}, {129, 128, 1, 255}};
  for (const Case& c : cases) EXPECT_EQ(px::MaskCoverage(c.m, c.t, c.e), c.coverage) << c.m << " " << c.t << " " << c.e;
}

TEST(PixelFormulas, VectorRowsMatchTheScalarFormula) {
  std::mt19937 rng(7);
  for (size_t n : {1u, 3u, 4u, 7u, 8u, 15u, 37u, 64u}) {
    std::vector<uint32_t> src(n), dst(n);
    for (auto& p : src) p = rng();
    for (auto& p : dst) p = rng() | 0xFF000000u;
    for (uint32_t param : {0u, 1u, 128u, 254u, 255u}) {
      std::vector<uint32_t> out = dst, out2 = dst;
      px::BlendRowSourceAlpha(out.data(), src.data(), n, param);
      px::BlendRowConstant(out2.data(), src.data(), n, param);
      for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(out[i], px::BlendPixel(src[i], dst[i], px::SourceCoverage(src[i] >> 24, param))) << n << " " << param;
        ASSERT_EQ(out2[i], param == 0 ? dst[i] : px::BlendPixel(src[i], dst[i], param)) << n << " " << param;
      }
    }
  }
}

TEST_F(KitDraw, BlitWithSourceAlphaAndConstantAlpha) {
  Fill(0x0000FF);
  int g = MakeGraph(2, 1, {0xFFFF0000u, 0x8000FF00u});
  ASSERT_EQ(BlitGraph(0, 0, g, 1), 0);
  EXPECT_EQ(At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(At(1, 0), 0xFF00807Fu);  // green 255 × 128/255, blue 255 × 127/255

  // Without transparency the graph counts as opaque; the constant alpha alone blends.
  ClearDrawTarget();
  int white = MakeGraph(1, 1, {0x00FFFFFFu});
  SetBlendMode(1, 64);
  BlitGraph(3, 0, white, 0);
  EXPECT_EQ(At(3, 0), 0xFF404040u);
  BlitGraph(4, 0, white, 1);  // source alpha 0 draws nothing
  EXPECT_EQ(At(4, 0), 0xFF000000u);
  int half = MakeGraph(1, 1, {0x80FFFFFFu});
  SetBlendMode(1, 128);
  BlitGraph(5, 0, half, 1);
  EXPECT_EQ(At(5, 0), 0xFF404040u);  // A = 128 × 128 / 255 = 64
  SetBlendMode(1, 0);
  BlitGraph(6, 0, white, 0);
  EXPECT_EQ(At(6, 0), 0xFF000000u);
}

TEST_F(KitDraw, StretchedNearestAndBilinear) {
  int g = MakeGraph(2, 2, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu});
  ASSERT_EQ(BlitGraphStretched(0, 0, 4, 4, g, 0), 0);
  const uint32_t expect[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(x, y), expect[(y / 2) * 2 + x / 2]) << x << "," << y;

  ClearDrawTarget();
  int ramp = MakeGraph(2, 1, {0xFF000000u, 0xFFFFFFFFu});
  SetDrawFilterMode(1);
  BlitGraphStretched(0, 0, 4, 1, ramp, 0);
  const uint32_t levels[4] = {0, 64, 191, 255};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(x, 0), 0xFF000000u | levels[x] * 0x010101u) << x;
  // Cut at the left edge: the visible columns keep their places in the mapping.
  ClearDrawTarget();
  BlitGraphStretched(-2, 1, 2, 2, ramp, 0);
  EXPECT_EQ(At(0, 1), 0xFFBFBFBFu);
  EXPECT_EQ(At(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(At(2, 1), 0xFF000000u);
  // Same size with bilinear filtering is an exact copy; an empty rectangle draws nothing.
  ClearDrawTarget();
  BlitGraphStretched(0, 0, 2, 2, g, 0);
  EXPECT_EQ(At(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(At(0, 1), 0xFFFF0000u);
  EXPECT_EQ(BlitGraphStretched(5, 5, 5, 9, g, 0), 0);
}

TEST_F(KitDraw, BilinearDrawIsTheFormula) {
  // Random pixels scaled both up and down, partly off screen: every pixel is BilinearPixel of
  // its taps, drawn opaque.
  std::mt19937 rng(3);
  std::vector<uint32_t> pixels(7 * 5);
  for (auto& p : pixels) p = rng();
  int g = MakeGraph(7, 5, pixels);
  SetDrawFilterMode(1);
  struct Box {
    int x1, y1, x2, y2;
  } boxes[] = {{-3, -2, 13, 9}, {2, 1, 6, 4}, {0, 0, kW, kH}};
  for (const Box& b : boxes) {
    ClearDrawTarget();
    BlitGraphStretched(b.x1, b.y1, b.x2, b.y2, g, 0);
    const int dw = b.x2 - b.x1, dh = b.y2 - b.y1;
    for (int y = std::max(0, b.y1); y < std::min(kH, b.y2); ++y) {
      for (int x = std::max(0, b.x1); x < std::min(kW, b.x2); ++x) {
        int64_t u = px::BilinearPosition16(x - b.x1, 7, dw), v = px::BilinearPosition16(y - b.y1, 5, dh);
        int ua = std::clamp(static_cast<int>(u >> 16), 0, 6), ub = std::clamp(static_cast<int>(u >> 16) + 1, 0, 6);
        int va = std::clamp(static_cast<int>(v >> 16), 0, 4), vb = std::clamp(static_cast<int>(v >> 16) + 1, 0, 4);
        uint32_t want = px::BilinearPixel(pixels[va * 7 + ua], pixels[va * 7 + ub], pixels[vb * 7 + ua],
                                          pixels[vb * 7 + ub], static_cast<uint32_t>((u >> 8) & 0xFF),
                                          static_cast<uint32_t>((v >> 8) & 0xFF));
        ASSERT_EQ(At(x, y), want | 0xFF000000u) << x << "," << y;
      }
    }
  }
}

TEST_F(KitDraw, BlendMaskThresholdAndEdge) {
  // A mask whose four pixels are the grey levels 0, 100, 128 and 255 (paletted image).
  int mask_image = NewPalettedSoftImage(4, 1);
  for (int i = 0; i < 256; ++i) SetSoftImagePaletteEntry(mask_image, i, i, i, i, 0);
  uint8_t* levels = GetSoftImagePixels(mask_image);
  levels[0] = 0;
  levels[1] = 100;
  levels[2] = 128;
  levels[3] = 255;
  int mask = BlendGraphFromSoftImage(mask_image);
  int white = MakeGraph(4, 1, std::vector<uint32_t>(4, 0xFFFFFFFFu));
  SetBlendMode(1, 255);
  ASSERT_EQ(BlitGraphWithBlendMask(0, 0, white, 0, mask, 128, 64), 0);
  EXPECT_EQ(At(0, 0), 0xFF000000u);
  EXPECT_EQ(At(1, 0), 0xFF0F0F0Fu);  // coverage 15
  EXPECT_EQ(At(2, 0), 0xFF7F7F7Fu);  // coverage 127
  EXPECT_EQ(At(3, 0), 0xFFFFFFFFu);
  ClearDrawTarget();
  BlitGraphWithBlendMask(0, 1, white, 0, mask, 120, 1);  // a hard edge
  EXPECT_EQ(At(1, 1), 0xFF000000u);
  EXPECT_EQ(At(2, 1), 0xFFFFFFFFu);
  ClearDrawTarget();
  BlitGraphWithBlendMask(0, 2, white, 0, mask, 0, 64);  // threshold 0 shows it all
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(x, 2), 0xFFFFFFFFu);
  auto before = Snapshot();
  BlitGraphWithBlendMask(0, 3, white, 0, mask, 255, 64);  // 255 shows none
  EXPECT_EQ(Snapshot(), before);
  // The constant alpha multiplies in; a missing mask draws nothing.
  SetBlendMode(1, 128);
  BlitGraphWithBlendMask(0, 4, white, 0, mask, 0, 64);
  EXPECT_EQ(At(0, 4), 0xFF808080u);
  EXPECT_EQ(BlitGraphWithBlendMask(0, 5, white, 0, -1, 0, 64), -1);
  EXPECT_EQ(BlitGraphWithBlendMask(0, 5, white, 0, white, 0, 64), -1);  // not a mask
}

// Wide random draws (with the widest vectors and with SSE2 only), scaled up and down, partly off screen, with and without transparency and
// under several constant alphas: every pixel is the plain per-pixel formula, whatever the
// vector paths do with their blocks and row ends, and whatever the draws skip of rows whose
// edges are clear (the second parameter: random clear runs at both ends of each row, every
// fifth row clear).
class WideDraws : public KitDraw, public ::testing::WithParamInterface<std::tuple<bool, bool>> {
 protected:
  void TearDown() override {
    px::LimitToSse2(false);
    KitDraw::TearDown();
  }
};

TEST_P(WideDraws, MatchThePlainFormula) {
  px::LimitToSse2(std::get<0>(GetParam()));
  const bool clear_edges = std::get<1>(GetParam());
  constexpr int kWide = 83;
  constexpr int kTall = 29;
  ASSERT_EQ(SetDisplayMode(kWide, kTall, 32, 60), 0);
  std::mt19937 rng(11);
  auto random_graph = [&](int w, int h, std::vector<uint32_t>* pixels) {
    pixels->resize(static_cast<size_t>(w) * h);
    for (auto& p : *pixels) p = rng();
    for (int y = 0; clear_edges && y < h; ++y) {
      const int left = y % 5 == 4 ? w : static_cast<int>(rng() % static_cast<unsigned>(w / 2 + 1));
      const int right = static_cast<int>(rng() % static_cast<unsigned>(w / 2 + 1));
      for (int x = 0; x < w; ++x) {
        if (x < left || x >= w - right) (*pixels)[static_cast<size_t>(y) * w + x] &= 0x00FFFFFFu;
      }
    }
    int soft = NewArgbSoftImage(w, h);
    std::memcpy(GetSoftImagePixels(soft), pixels->data(), pixels->size() * 4);
    int graph = GraphFromSoftImage(soft);
    FreeSoftImage(soft);
    return graph;
  };
  // A random screen under each draw, then the draw's blend mode.
  std::vector<uint32_t> unused;
  const int noise = random_graph(kWide, kTall, &unused);
  auto background = [&](int param) {
    SetBlendMode(0, 255);
    BlitGraph(0, 0, noise, 0);
    SetBlendMode(1, param);
    return Snapshot();
  };
  auto drawn = [](uint32_t s, uint32_t d, uint32_t param, bool trans) {
    if (trans) return px::BlendPixel(s, d, px::SourceCoverage(s >> 24, param));
    if (param == 0) return d;
    return param >= 255 ? (s | 0xFF000000u) : px::BlendPixel(s, d, param);
  };
  struct Stretch {
    int sw, sh, x1, y1, x2, y2;
  } stretches[] = {{40, 15, 0, 0, kWide, kTall},   {97, 50, -5, -3, 80, 27},  {1, 1, 3, 2, 60, 20},
                   {130, 9, -40, 0, kWide + 30, 9}, {17, 29, 10, -7, 95, 40}, {64, 33, 7, 5, 39, 21}};
  for (const Stretch& c : stretches) {
    std::vector<uint32_t> pixels;
    int g = random_graph(c.sw, c.sh, &pixels);
    for (int filter : {1, 0}) {
    SetDrawFilterMode(filter);
    for (bool trans : {false, true}) {
      for (int param : {255, 200, 1}) {
        std::vector<uint32_t> before = background(param);
        ASSERT_EQ(BlitGraphStretched(c.x1, c.y1, c.x2, c.y2, g, trans ? 1 : 0), 0);
        const int dw = c.x2 - c.x1, dh = c.y2 - c.y1;
        for (int y = 0; y < kTall; ++y) {
          for (int x = 0; x < kWide; ++x) {
            uint32_t want = before[static_cast<size_t>(y) * kWide + x];
            if (filter == 0 && x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2) {
              const uint32_t sample = pixels[static_cast<size_t>(px::NearestIndex(y - c.y1, c.sh, dh)) * c.sw +
                                             static_cast<size_t>(px::NearestIndex(x - c.x1, c.sw, dw))];
              want = drawn(sample, want, static_cast<uint32_t>(param), trans);
            } else if (x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2) {
              int64_t u = px::BilinearPosition16(x - c.x1, c.sw, dw), v = px::BilinearPosition16(y - c.y1, c.sh, dh);
              int ua = std::clamp(static_cast<int>(u >> 16), 0, c.sw - 1);
              int ub = std::clamp(static_cast<int>(u >> 16) + 1, 0, c.sw - 1);
              int va = std::clamp(static_cast<int>(v >> 16), 0, c.sh - 1);
              int vb = std::clamp(static_cast<int>(v >> 16) + 1, 0, c.sh - 1);
              uint32_t sample = px::BilinearPixel(pixels[va * c.sw + ua], pixels[va * c.sw + ub],
                                                  pixels[vb * c.sw + ua], pixels[vb * c.sw + ub],
                                                  static_cast<uint32_t>((u >> 8) & 0xFF),
                                                  static_cast<uint32_t>((v >> 8) & 0xFF));
              want = drawn(sample, want, static_cast<uint32_t>(param), trans);
            }
            ASSERT_EQ(At(x, y), want) << c.sw << "x" << c.sh << " " << x << "," << y << " " << trans << " " << param
                                      << " filter " << filter;
          }
        }
      }
    }
    }
  }
  SetDrawFilterMode(0);
  // Plain draws of a part of a graph, partly off screen.
  {
    std::vector<uint32_t> pixels;
    const int g = random_graph(61, 23, &pixels);
    struct Part {
      int x, y, sx, sy, w, h;
    } parts[] = {{0, 0, 0, 0, 61, 23}, {-7, -2, 3, 1, 50, 22}, {40, 10, 0, 0, 61, 23}, {5, 3, 9, 4, 20, 9}};
    for (const Part& c : parts) {
      for (bool trans : {false, true}) {
        for (int param : {255, 130}) {
          std::vector<uint32_t> before = background(param);
          ASSERT_EQ(BlitGraphRect(c.x, c.y, c.sx, c.sy, c.w, c.h, g, trans ? 1 : 0), 0);
          for (int y = 0; y < kTall; ++y) {
            for (int x = 0; x < kWide; ++x) {
              uint32_t want = before[static_cast<size_t>(y) * kWide + x];
              const int i = x - c.x, j = y - c.y;
              if (i >= 0 && i < c.w && j >= 0 && j < c.h) {
                const uint32_t s = pixels[static_cast<size_t>(c.sy + j) * 61 + static_cast<size_t>(c.sx + i)];
                want = drawn(s, want, static_cast<uint32_t>(param), trans);
              }
              ASSERT_EQ(At(x, y), want) << "part " << x << "," << y << " " << trans << " " << param;
            }
          }
        }
      }
    }
  }
  // Blend masks: random levels, thresholds and edges, placed partly off screen.
  std::vector<uint32_t> pixels, levels;
  int g = random_graph(90, 31, &pixels);
  int mask_soft = NewArgbSoftImage(90, 31);
  levels.resize(pixels.size());
  for (auto& l : levels) l = rng();
  std::memcpy(GetSoftImagePixels(mask_soft), levels.data(), levels.size() * 4);
  int mask = BlendGraphFromSoftImage(mask_soft);
  FreeSoftImage(mask_soft);
  struct Masked {
    int x, y, threshold, edge;
  } masked[] = {{0, 0, 128, 64}, {-3, -1, 40, 1}, {5, 2, 200, 255}, {-9, 0, 0, 64}};
  for (const Masked& c : masked) {
    for (bool trans : {false, true}) {
      for (int param : {255, 77}) {
        std::vector<uint32_t> before = background(param);
        ASSERT_EQ(BlitGraphWithBlendMask(c.x, c.y, g, trans ? 1 : 0, mask, c.threshold, c.edge), 0);
        for (int y = 0; y < kTall; ++y) {
          for (int x = 0; x < kWide; ++x) {
            uint32_t want = before[static_cast<size_t>(y) * kWide + x];
            const int sx = x - c.x, sy = y - c.y;
            if (sx >= 0 && sx < 90 && sy >= 0 && sy < 31) {
              const uint32_t s = pixels[static_cast<size_t>(sy) * 90 + sx];
              const uint32_t base = trans ? px::SourceCoverage(s >> 24, param) : static_cast<uint32_t>(param);
              const int level = static_cast<int>(levels[static_cast<size_t>(sy) * 90 + sx] & 0xFF);
              want = px::BlendPixel(s, want, px::Div255(base * px::MaskCoverage(level, c.threshold, c.edge)));
            }
            ASSERT_EQ(At(x, y), want) << "mask " << x << "," << y << " " << trans << " " << param;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WidestAndSse2, WideDraws,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& row) {
                           return std::string(std::get<0>(row.param) ? "Sse2" : "Widest") +
                                  (std::get<1>(row.param) ? "ClearEdges" : "RandomAlpha");
                         });

TEST_F(KitDraw, ClippedAtEveryEdge) {
  int g = MakeGraph(3, 3, std::vector<uint32_t>(9, 0xFF112233u));
  struct Case {
    int x, y;
    int count;  // pixels drawn
  } cases[] = {{-1, -1, 4}, {kW - 2, -1, 4}, {-1, kH - 2, 4}, {kW - 2, kH - 2, 4},
               {kW, 0, 0},  {-3, 0, 0},      {0, kH, 0},      {0, -3, 0},
               {5, 2, 9},   {-100, -100, 0}, {1 << 20, 3, 0}};
  for (const Case& c : cases) {
    ClearDrawTarget();
    ASSERT_EQ(BlitGraph(c.x, c.y, g, 1), 0);
    int drawn = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        bool inside = x >= c.x && x < c.x + 3 && y >= c.y && y < c.y + 3;
        EXPECT_EQ(At(x, y), inside ? 0xFF112233u : 0xFF000000u) << c.x << "," << c.y;
        drawn += inside;
      }
    EXPECT_EQ(drawn, c.count);
  }
  // A source rectangle reaching past the graph is cut to it.
  ClearDrawTarget();
  int ramp = MakeGraph(3, 1, {0xFF000001u, 0xFF000002u, 0xFF000003u});
  BlitGraphRect(0, 0, 1, 0, 10, 10, ramp, 0);
  EXPECT_EQ(At(0, 0), 0xFF000002u);
  EXPECT_EQ(At(1, 0), 0xFF000003u);
  EXPECT_EQ(At(2, 0), 0xFF000000u);
  EXPECT_EQ(At(0, 1), 0xFF000000u);
  BlitGraphRect(5, 0, -1, 0, 2, 1, ramp, 0);  // a negative source start moves the target too
  EXPECT_EQ(At(5, 0), 0xFF000000u);
  EXPECT_EQ(At(6, 0), 0xFF000001u);
  // Rectangles are half-open and clipped.
  ClearDrawTarget();
  DrawRectangle(-5, 6, 2, 100, 0xFFFFFFFF, 1);
  EXPECT_EQ(At(1, 7), 0xFFFFFFFFu);
  EXPECT_EQ(At(2, 7), 0xFF000000u);
  EXPECT_EQ(At(1, 5), 0xFF000000u);
  ClearDrawTarget();
  DrawRectangle(1, 1, 5, 4, 0x808080, 0);
  EXPECT_EQ(At(1, 1), 0xFF808080u);
  EXPECT_EQ(At(4, 3), 0xFF808080u);
  EXPECT_EQ(At(2, 2), 0xFF000000u);
  EXPECT_EQ(At(5, 3), 0xFF000000u);
}

TEST_F(KitDraw, FreedHandlesDrawNothing) {
  int g = MakeGraph(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
  ASSERT_GE(g, 0);
  ASSERT_EQ(FreeGraph(g), 0);
  auto before = Snapshot();
  EXPECT_EQ(BlitGraph(0, 0, g, 0), -1);
  EXPECT_EQ(BlitGraphStretched(0, 0, 4, 4, g, 0), -1);
  EXPECT_EQ(BlitGraphRect(0, 0, 0, 0, 1, 1, g, 0), -1);
  EXPECT_EQ(Snapshot(), before);
  // The slot's next occupant has another handle; the old one stays rejected.
  int again = MakeGraph(1, 1, {0xFFFFFFFFu});
  EXPECT_NE(again, g);
  EXPECT_EQ(BlitGraph(0, 0, g, 0), -1);
  EXPECT_EQ(FreeGraph(g), -1);
  EXPECT_EQ(FreeGraph(-1), -1);
  EXPECT_EQ(BlitGraph(0, 0, -1, 0), -1);
  EXPECT_EQ(BlitGraph(0, 0, 0x7FFF0000, 0), -1);
  int soft = NewArgbSoftImage(2, 2);
  FreeSoftImage(soft);
  EXPECT_EQ(GetSoftImagePixels(soft), nullptr);
  EXPECT_EQ(GraphFromSoftImage(soft), -1);
  int w = 5, h = 5;
  EXPECT_EQ(QuerySoftImageSize(soft, &w, &h), -1);
  EXPECT_EQ(w, 0);
  FreeAllGraphs();
  EXPECT_EQ(BlitGraph(0, 0, again, 0), -1);
  EXPECT_EQ(NewArgbSoftImage(0, 5), -1);
  // The table holds 65536 graphs at once; then it refuses, and freeing makes room again.
  std::vector<int> many;
  for (int i = 0; i < 65536; ++i) many.push_back(NewBlankGraph(1, 1));
  EXPECT_TRUE(std::all_of(many.begin(), many.end(), [](int handle) { return handle >= 0; }));
  EXPECT_EQ(NewBlankGraph(1, 1), -1);
  FreeGraph(many[100]);
  int reused = NewBlankGraph(1, 1);
  EXPECT_GE(reused, 0);
  EXPECT_NE(reused, many[100]);
  FreeAllGraphs();
  EXPECT_GE(NewBlankGraph(1, 1), 0);
}

TEST_F(KitDraw, CaptureOfTheBackBuffer) {
  DrawRectangle(2, 2, 4, 3, 0xABCDEF, 1);
  int target = NewBlankGraph(4, 4);
  ASSERT_EQ(CaptureScreenToGraph(1, 1, 5, 5, target), 0);
  ClearDrawTarget();
  BlitGraph(10, 4, target, 0);
  EXPECT_EQ(At(11, 5), 0xFFABCDEFu);
  EXPECT_EQ(At(12, 5), 0xFFABCDEFu);
  EXPECT_EQ(At(10, 4), 0xFF000000u);
  EXPECT_EQ(At(13, 5), 0xFF000000u);
  int small = NewBlankGraph(2, 2);
  EXPECT_EQ(CaptureScreenToGraph(0, 0, 4, 4, small), -1);
  EXPECT_EQ(CaptureScreenToGraph(0, 0, 4, 4, -1), -1);
  // A rectangle partly outside the back buffer captures black there.
  DrawRectangle(0, 0, kW, kH, 0xFFFFFF, 1);
  ASSERT_EQ(CaptureScreenToGraph(-2, -2, 2, 2, target), 0);
  ClearDrawTarget();
  BlitGraph(0, 0, target, 0);
  EXPECT_EQ(At(1, 1), 0xFF000000u);
  EXPECT_EQ(At(2, 2), 0xFFFFFFFFu);
}

// The parts of a graph a draw skips as clear follow its pixels: once a capture has made the
// clear half opaque, every draw through the source alpha shows all of it.
TEST_F(KitDraw, DrawsFollowPixelsWrittenAfterTheFirstDraw) {
  std::vector<uint32_t> pixels(4 * 4, 0x00FFFFFFu);
  for (int y = 0; y < 4; ++y) pixels[static_cast<size_t>(y) * 4 + 3] = 0xFF0000FFu;
  const int g = MakeGraph(4, 4, pixels);
  int mask_soft = NewArgbSoftImage(4, 4);
  ClearSoftImageToColor(mask_soft, 0, 0, 0, 255);
  const int mask = BlendGraphFromSoftImage(mask_soft);
  auto draws = [&](int kind) {
    ClearDrawTarget();
    SetDrawFilterMode(kind == 2 ? 1 : 0);
    if (kind == 0) BlitGraph(0, 0, g, 1);
    if (kind == 1 || kind == 2) BlitGraphStretched(0, 0, 8, 8, g, 1);
    if (kind == 3) BlitGraphWithBlendMask(0, 0, g, 1, mask, 0, 64);
    SetDrawFilterMode(0);
  };
  for (int kind = 0; kind < 4; ++kind) {
    draws(kind);
    EXPECT_EQ(At(0, 0), 0xFF000000u) << kind;  // clear: the screen stays
  }
  Fill(0xFF00FF00u);
  ASSERT_EQ(CaptureScreenToGraph(0, 0, 4, 4, g), 0);
  for (int kind = 0; kind < 4; ++kind) {
    draws(kind);
    EXPECT_EQ(At(0, 0), 0xFF00FF00u) << kind;
    EXPECT_EQ(At(3, 3), 0xFF00FF00u) << kind;
  }
}

// A recorded frame is drawn at its end unless it repeats the frame the back buffer holds; any
// difference (a place, a blend, a graph's pixels, a graph freed and its handle given again, a
// frame that does not start by clearing) draws it, and the result is always what drawing at
// once gives.
TEST_F(KitDraw, AFrameEqualToTheLastIsNotDrawnAgainAndAnyOtherIs) {
  const int red = MakeGraph(2, 2, std::vector<uint32_t>(4, 0x80FF0000));
  int green = MakeGraph(3, 1, std::vector<uint32_t>(3, 0xFF00FF00));
  const int sheet = MakeGraph(kW, kH, std::vector<uint32_t>(kW * kH, 0xFF102030));
  struct Frame {
    int red_x = 1, alpha = 200;
    bool clear = true;
  };
  auto draw = [&](const Frame& f) {
    if (f.clear) ClearDrawTarget();
    SetBlendMode(1, 255);
    BlitGraphStretched(0, 0, kW, kH, sheet, 0);
    SetBlendMode(1, f.alpha);
    BlitGraph(f.red_x, 1, red, 1);
    BlitGraphRect(4, 4, 0, 0, 2, 1, green, 0);
    DrawRectangle(0, 6, 5, 8, 0xFF0000FF, 0);
    SetBlendMode(1, 255);
  };
  auto recorded = [&](const Frame& f) {
    BeginFrameDraws();
    draw(f);
    return EndFrameDraws();
  };
  // The same draws made at once over the given back buffer (which leaves no recorded frame).
  auto drawn_at_once = [&](const std::vector<uint32_t>& start, const Frame& f) {
    std::copy(start.begin(), start.end(), const_cast<uint32_t*>(GetBackBuffer().pixels));
    draw(f);
    return Snapshot();
  };
  const Frame still;
  const std::vector<uint32_t> blank = Snapshot();
  EXPECT_TRUE(recorded(still));
  const std::vector<uint32_t> shown = Snapshot();
  EXPECT_EQ(shown, drawn_at_once(blank, still));
  EXPECT_TRUE(recorded(still));  // the back buffer was written outside a frame just now
  EXPECT_FALSE(recorded(still));
  EXPECT_FALSE(recorded(still));
  EXPECT_EQ(Snapshot(), shown);
  struct Change {
    const char* name;
    std::function<Frame()> make;
  };
  for (const Change& c : std::vector<Change>{
           {"moved", [] { return Frame{.red_x = 2}; }},
           {"blend", [] { return Frame{.alpha = 199}; }},
           {"pixels", [&] {
              CaptureScreenToGraph(0, 0, 3, 1, green);
              return Frame{};
            }},
           {"handle given again", [&] {
              FreeGraph(green);
              green = MakeGraph(3, 1, std::vector<uint32_t>(3, 0xFFFFFFFF));
              return Frame{};
            }},
           {"no clear", [] { return Frame{.clear = false}; }}}) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(recorded(still));
    const std::vector<uint32_t> start = Snapshot();
    const Frame f = c.make();
    ASSERT_TRUE(recorded(f));
    const std::vector<uint32_t> got = Snapshot();
    EXPECT_EQ(got, drawn_at_once(start, f));
    recorded(still);
    recorded(still);
  }
  // A graph written in the middle of a frame that drew it: the draw before shows the old
  // pixels, and reading the back buffer in the middle sees the frame so far.
  BeginFrameDraws();
  ClearDrawTarget();
  BlitGraph(0, 0, sheet, 0);
  EXPECT_EQ(At(0, 0), 0xFF102030u);
  DrawRectangle(0, 0, kW, kH, 0xFFFFFFFF, 1);
  CaptureScreenToGraph(0, 0, kW, kH, sheet);
  BlitGraph(0, 0, red, 0);
  EXPECT_TRUE(EndFrameDraws());
  EXPECT_EQ(At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(At(5, 5), 0xFFFFFFFFu);
}

TEST_F(KitDraw, SoftImageCopiesAndFormats) {
  // Copying 32 × 16 from (32, 0) of a 48 × 48 image takes only the 16 columns that remain.
  int src = NewArgbSoftImage(48, 48);
  ClearSoftImageToColor(src, 1, 2, 3, 4);
  int dst = NewArgbSoftImage(64, 64);
  ASSERT_EQ(CopySoftImageRect(32, 0, 32, 16, src, dst, 0, 0), 0);
  auto* p = reinterpret_cast<uint32_t*>(GetSoftImagePixels(dst));
  EXPECT_EQ(p[15], 0x04010203u);
  EXPECT_EQ(p[16], 0u);
  EXPECT_EQ(p[15 * 64], 0x04010203u);
  EXPECT_EQ(p[16 * 64], 0u);
  EXPECT_EQ(CopySoftImageRect(0, 0, 8, 8, src, dst, 60, -4), 0);  // cut to the destination
  EXPECT_EQ(p[63], 0x04010203u);
  EXPECT_EQ(p[4 * 64 + 59], 0u);
  // An image without alpha channel reads as opaque.
  int xrgb = NewXrgbSoftImage(2, 1);
  CopySoftImageRect(0, 0, 2, 1, src, xrgb, 0, 0);
  EXPECT_EQ(reinterpret_cast<uint32_t*>(GetSoftImagePixels(xrgb))[0], 0xFF010203u);
  // A paletted image becomes a graph through its palette.
  int pal = NewPalettedSoftImage(1, 1);
  SetSoftImagePaletteEntry(pal, 7, 10, 20, 30, 255);
  GetSoftImagePixels(pal)[0] = 7;
  int g = GraphFromSoftImage(pal);
  BlitGraph(0, 0, g, 1);
  EXPECT_EQ(At(0, 0), 0xFF0A141Eu);
  EXPECT_EQ(GetSoftImagePitch(pal), 1);
  EXPECT_EQ(GetSoftImagePitch(src), 48 * 4);
  EXPECT_EQ(GetSoftImageWidth(src), 48);
  EXPECT_EQ(CopySoftImageRect(0, 0, 1, 1, src, -1, 0, 0), -1);
}

// A 2 × 1 24-bit BMP: rows bottom-up, pixels B, G, R, rows padded to 4 bytes.
const uint8_t kTwoPixelBmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
                                0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF, 0, 0};        // pixels

TEST_F(KitDraw, PictureFileAsGraph) {
  std::string path = ::testing::TempDir() + "kit_picture.bmp";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(kTwoPixelBmp, 1, sizeof kTwoPixelBmp, f);
  std::fclose(f);
  int g = LoadGraphFromFile(path, 0);
  ASSERT_GE(g, 0);
  int w = 0, h = 0;
  GetGraphSize(g, &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  BlitGraph(0, 0, g, 1);
  EXPECT_EQ(At(0, 0), 0xFF102030u);
  EXPECT_EQ(At(1, 0), 0xFFFFFFFFu);
  std::remove(path.c_str());
  EXPECT_EQ(LoadGraphFromFile(path, 0), -1);
  EXPECT_EQ(LoadGraphFromFile("", 0), -1);
}

// A file opener that holds one file in memory under one path, as an archive standing in for a
// folder serves its entries.
struct MemoryOpener {
  static inline std::vector<uint8_t> bytes;
  static inline int64_t position = 0;
  static inline int opens = 0;
  static inline int closes = 0;
  static uint32_t Open(const char* path) {
    if (std::string(path) != "PICS\\PANIC.BMP") return 0;
    ++opens;
    position = 0;
    return 1;
  }
  static int64_t Read(uint32_t, void* buffer, size_t n) {
    n = std::min(n, bytes.size() - static_cast<size_t>(position));
    std::memcpy(buffer, bytes.data() + position, n);
    position += static_cast<int64_t>(n);
    return static_cast<int64_t>(n);
  }
  static int Seek(uint32_t, int64_t offset, int whence) {
    const int64_t to = offset + (whence == 1 ? position : whence == 2 ? static_cast<int64_t>(bytes.size()) : 0);
    if (to < 0 || to > static_cast<int64_t>(bytes.size())) return -1;
    position = to;
    return 0;
  }
  static int64_t Tell(uint32_t) { return position; }
  static void Close(uint32_t) { ++closes; }
};

// A picture file by path is read through the kit's file opener, not from the disk by its path.
TEST_F(KitDraw, PictureFileComesThroughTheFileOpener) {
  const KitFileOps saved = GetKitFileOps();
  SetKitFileOps({MemoryOpener::Open, MemoryOpener::Read, MemoryOpener::Seek, MemoryOpener::Tell,
                 MemoryOpener::Close});
  MemoryOpener::bytes.assign(std::begin(kTwoPixelBmp), std::end(kTwoPixelBmp));
  const int g = LoadGraphFromFile("PICS\\PANIC.BMP", 0);
  // A bitmap cut short is refused.
  MemoryOpener::bytes.resize(40);
  const int cut = LoadGraphFromFile("PICS\\PANIC.BMP", 0);
  SetKitFileOps(saved);
  ASSERT_GE(g, 0);
  EXPECT_EQ(PlayGraphMovie(g, 1, 0), -1);  // a picture, not a movie of one frame
  BlitGraph(0, 0, g, 1);
  EXPECT_EQ(At(0, 0), 0xFF102030u);
  EXPECT_EQ(cut, -1);
  EXPECT_EQ(MemoryOpener::opens, MemoryOpener::closes);  // read whole and let go
}

// SDL's allocations watched while one lives: the largest request is kept, and a request above
// `refused_from` bytes fails as if memory had run out.
class SdlAllocationWatch {
 public:
  explicit SdlAllocationWatch(size_t refused_from) {
    SDL_GetMemoryFunctions(&original_.malloc_fn, &original_.calloc_fn, &original_.realloc_fn,
                           &original_.free_fn);
    limit_ = refused_from;
    largest_ = 0;
    SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, original_.free_fn);
  }
  ~SdlAllocationWatch() {
    SDL_SetMemoryFunctions(original_.malloc_fn, original_.calloc_fn, original_.realloc_fn,
                           original_.free_fn);
  }
  static size_t Largest() { return largest_; }

 private:
  struct Functions {
    SDL_malloc_func malloc_fn;
    SDL_calloc_func calloc_fn;
    SDL_realloc_func realloc_fn;
    SDL_free_func free_fn;
  };
  static bool Allowed(size_t bytes) {
    largest_ = std::max(largest_, bytes);
    return bytes < limit_;
  }
  static void* Malloc(size_t n) { return Allowed(n) ? original_.malloc_fn(n) : nullptr; }
  static void* Calloc(size_t count, size_t n) {
    const size_t bytes = n != 0 && count > SIZE_MAX / n ? SIZE_MAX : count * n;
    return Allowed(bytes) ? original_.calloc_fn(count, n) : nullptr;
  }
  static void* Realloc(void* p, size_t n) { return Allowed(n) ? original_.realloc_fn(p, n) : nullptr; }
  static inline Functions original_{};
  static inline size_t limit_ = 0;
  static inline size_t largest_ = 0;
};

// A bitmap whose header claims more than its file holds is refused before the decoder takes
// memory for the claim; a picture of the allowed size in full is read.
TEST_F(KitDraw, BitmapHeaderIsCheckedAgainstTheFile) {
  const KitFileOps saved = GetKitFileOps();
  SetKitFileOps({MemoryOpener::Open, MemoryOpener::Read, MemoryOpener::Seek, MemoryOpener::Tell,
                 MemoryOpener::Close});
  // Width at 18, height at 22, bits per pixel at 28, compression at 30, image size at 34.
  auto with = [](size_t at, std::vector<uint8_t> field) {
    std::vector<uint8_t> bytes(std::begin(kTwoPixelBmp), std::end(kTwoPixelBmp));
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
  } cases[] = {
      {"as written", with(0, {'B', 'M'}), true},
      {"stored top-down", with(22, {0xFF, 0xFF, 0xFF, 0xFF}), true},
      {"60000 x 60000 pixels", with(18, {0x60, 0xEA, 0, 0, 0x60, 0xEA, 0, 0}), false},
      {"a height of -2^31", with(22, {0, 0, 0, 0x80}), false},
      {"two rows in a file of one", with(22, {2, 0, 0, 0}), false},
      {"run-length packed", with(28, {8, 0, 1, 0, 0, 0}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryOpener::bytes = c.bytes;
    SdlAllocationWatch watch(size_t{64} << 20);
    const int g = LoadGraphFromFile("PICS\\PANIC.BMP", 0);
    EXPECT_EQ(g >= 0, c.loads);
    EXPECT_LT(SdlAllocationWatch::Largest(), size_t{1} << 20);
    FreeGraph(g);
  }
  SetKitFileOps(saved);
}

// ----- Graphs and copies holding a soft image's bytes with it -----------------------------------

class SharedPixels : public KitDraw {
 protected:
  static constexpr size_t kImageBytes = size_t{kW} * kH * 4;
  // An image of distinct pixels; alpha 255 in an XRGB image, else varying.
  static int Pattern(bool xrgb, int w = kW, int h = kH) {
    const int soft = xrgb ? NewXrgbSoftImage(w, h) : NewArgbSoftImage(w, h);
    auto* p = reinterpret_cast<uint32_t*>(GetSoftImagePixels(soft));
    for (uint32_t i = 0; i < static_cast<uint32_t>(w * h); ++i)
      p[i] = (xrgb ? 0xFF000000u : (0x40u + i) << 24) | (i * 0x030507u);
    return soft;
  }
  static std::vector<uint32_t> Values(int soft) {
    const auto* p = reinterpret_cast<const uint32_t*>(ReadSoftImagePixels(soft));
    const size_t count = p ? static_cast<size_t>(GetSoftImageWidth(soft)) * GetSoftImageHeight(soft) : 0;
    return std::vector<uint32_t>(p, p + count);
  }
  // The graph drawn as a copy, then through its alpha over grey.
  static std::vector<uint32_t> Drawn(int graph) {
    ClearDrawTarget();
    BlitGraph(0, 0, graph, 0);
    std::vector<uint32_t> shown = Snapshot();
    Fill(0xFF808080u);
    BlitGraph(0, 0, graph, 1);
    const std::vector<uint32_t> blended = Snapshot();
    shown.insert(shown.end(), blended.begin(), blended.end());
    return shown;
  }
  // True when a frame drawing only the graph was drawn (the graph changed since the last).
  static bool FrameDrawn(int graph) {
    BeginFrameDraws();
    ClearDrawTarget();
    BlitGraph(0, 0, graph, 1);
    return EndFrameDraws();
  }
  static size_t Bytes() { return kit_internal::PixelBufferBytes(); }
};

// Every kind of write into a soft image leaves the graph made from it as it was, and its
// version too; the image takes its own bytes only then.
TEST_F(SharedPixels, AGraphKeepsItsPixelsWhateverWritesItsSoftImage) {
  const int argb_source = Pattern(false);
  const int paletted = NewPalettedSoftImage(4, 4);
  SetSoftImagePaletteEntry(paletted, 0, 9, 8, 7, 6);
  struct Write {
    const char* name;
    std::function<int(int)> write;  // 0 when done
  };
  const Write writes[] = {
      {"cleared", [](int soft) { return ClearSoftImageToColor(soft, 1, 2, 3, 4); }},
      {"rect copied in", [&](int soft) { return CopySoftImageRect(0, 0, 4, 4, argb_source, soft, 2, 5); }},
      {"paletted rect copied in", [&](int soft) { return CopySoftImageRect(0, 0, 4, 4, paletted, soft, 1, 1); }},
      {"copied into itself", [](int soft) { return CopySoftImageRect(0, 0, 4, 4, soft, soft, 3, 1); }},
      {"bytes written", [](int soft) {
         uint8_t* p = GetSoftImagePixels(soft);
         if (!p) return -1;
         p[5] ^= 0xFF;
         return 0;
       }},
  };
  for (const bool xrgb : {false, true}) {
    for (const Write& w : writes) {
      SCOPED_TRACE(std::string(w.name) + (xrgb ? ", XRGB" : ", ARGB"));
      const int soft = Pattern(xrgb);
      const size_t alone = Bytes();
      const int graph = GraphFromSoftImage(soft);
      ASSERT_GE(graph, 0);
      EXPECT_EQ(Bytes(), alone);  // the graph holds the image's bytes
      const std::vector<uint32_t> values = Values(soft), shown = Drawn(graph);
      EXPECT_TRUE(FrameDrawn(graph));
      ASSERT_EQ(w.write(soft), 0);
      EXPECT_NE(Values(soft), values);
      EXPECT_EQ(Bytes(), alone + kImageBytes);
      EXPECT_FALSE(FrameDrawn(graph));  // the same version: not drawn again
      EXPECT_EQ(Drawn(graph), shown);
      FreeGraph(graph);
      FreeSoftImage(soft);
    }
  }
}

// A capture into a graph that holds its soft image's bytes leaves the image as it was.
TEST_F(SharedPixels, TheSoftImageKeepsItsPixelsWhenTheGraphIsWritten) {
  const int soft = Pattern(false);
  const std::vector<uint32_t> values = Values(soft);
  const int graph = GraphFromSoftImage(soft);
  const int untouched = GraphFromSoftImage(soft);
  EXPECT_TRUE(FrameDrawn(graph));
  Fill(0xFF123456u);
  ASSERT_EQ(CaptureScreenToGraph(0, 0, 4, 4, graph), 0);
  EXPECT_EQ(Bytes(), 2 * kImageBytes);
  EXPECT_TRUE(FrameDrawn(graph));
  EXPECT_EQ(At(3, 3), 0xFF123456u);
  const uint32_t beside = At(5, 0);
  FrameDrawn(untouched);
  EXPECT_EQ(At(5, 0), beside);
  EXPECT_NE(At(3, 3), 0xFF123456u);
  EXPECT_EQ(Values(soft), values);
  // With the other graph gone the bytes are the image's own again: writing them copies nothing.
  FreeGraph(untouched);
  ASSERT_EQ(ClearSoftImageToColor(soft, 0, 0, 0, 0), 0);
  EXPECT_EQ(Bytes(), 2 * kImageBytes);
}

// A graph of some whole rows holds the image's bytes as a whole graph does, and shows those
// rows from its top; rows outside the image make no graph.
TEST_F(SharedPixels, AGraphOfRowsShowsThoseRows) {
  for (const bool xrgb : {false, true}) {
    SCOPED_TRACE(xrgb ? "XRGB" : "ARGB");
    const int soft = Pattern(xrgb);
    const std::vector<uint32_t> values = Values(soft);
    const size_t alone = Bytes();
    const int graph = GraphFromSoftImageRows(soft, 3, 4);
    ASSERT_GE(graph, 0);
    int w = 0, h = 0;
    GetGraphSize(graph, &w, &h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(kW, 4));
    EXPECT_EQ(Bytes(), alone);
    // The rows drawn at the top equal the whole picture drawn three rows higher, there.
    const int whole = GraphFromSoftImage(soft);
    ClearDrawTarget();
    BlitGraph(0, -3, whole, 0);
    const std::vector<uint32_t> expected = Snapshot();
    ClearDrawTarget();
    BlitGraph(0, 0, graph, 0);
    const std::vector<uint32_t> rows = Snapshot();
    const size_t row = static_cast<size_t>(GetBackBuffer().width);
    EXPECT_TRUE(std::equal(rows.begin(), rows.begin() + 4 * row, expected.begin()));
    EXPECT_EQ(rows[4 * row], 0xFF000000u);  // nothing below them
    FreeGraph(whole);
    // Written through the image, the rows stay as they were.
    const std::vector<uint32_t> shown = Drawn(graph);
    ASSERT_EQ(ClearSoftImageToColor(soft, 1, 2, 3, 4), 0);
    EXPECT_EQ(Drawn(graph), shown);
    FreeGraph(graph);
    FreeSoftImage(soft);
  }
  const int soft = Pattern(false);
  for (const auto& [first, rows] : {std::pair{-1, 2}, {0, 0}, {5, 4}, {kH, 1}, {0, kH + 1}})
    EXPECT_EQ(GraphFromSoftImageRows(soft, first, rows), -1) << first << "+" << rows;
  FreeSoftImage(soft);
}

// The graph of a freed soft image draws on from the bytes; they go when the graph goes.
TEST_F(SharedPixels, AFreedSoftImagesGraphDrawsTheSame) {
  const int soft = Pattern(false);
  const int graph = GraphFromSoftImage(soft);
  const std::vector<uint32_t> shown = Drawn(graph);
  FreeSoftImage(soft);
  const int next = NewArgbSoftImage(kW, kH);  // takes the freed slot
  ClearSoftImageToColor(next, 255, 255, 255, 255);
  EXPECT_EQ(Drawn(graph), shown);
  EXPECT_EQ(Bytes(), 2 * kImageBytes);
  FreeGraph(graph);
  EXPECT_EQ(Bytes(), kImageBytes);
}

// An XRGB copy holds the bytes with its original where they read the same (every alpha 255);
// otherwise, and for a paletted image, it is converted. A write to either leaves the other.
TEST_F(SharedPixels, CopiesShareOnlyTheSameValuesAndAreWrittenApart) {
  const int opaque = Pattern(true);
  const std::vector<uint32_t> values = Values(opaque);
  const int copy = NewXrgbSoftImageCopy(opaque);
  EXPECT_EQ(Bytes(), kImageBytes);
  EXPECT_EQ(Values(copy), values);
  ASSERT_EQ(ClearSoftImageToColor(copy, 1, 2, 3, 4), 0);
  EXPECT_EQ(Values(opaque), values);
  EXPECT_EQ(Values(copy), std::vector<uint32_t>(kW * kH, 0xFF010203u));
  const int again = NewXrgbSoftImageCopy(opaque);
  GetSoftImagePixels(opaque)[0] = 0x77;
  EXPECT_EQ(Values(again), values);

  const int translucent = Pattern(false);
  const int made_opaque = NewXrgbSoftImageCopy(translucent);
  EXPECT_EQ(Bytes(), 5 * kImageBytes);
  EXPECT_EQ(Values(made_opaque)[5], 0xFF000000u | (5u * 0x030507u));
  // An XRGB image whose alpha bytes were written reads as opaque: its graph is converted.
  GetSoftImagePixels(again)[3] = 0;
  const size_t before = Bytes();
  const int graph = GraphFromSoftImage(again);
  EXPECT_EQ(Bytes(), before + kImageBytes);
  Fill(0xFF808080u);
  BlitGraph(0, 0, graph, 1);
  EXPECT_EQ(At(0, 0), values[0]);

  const int paletted = NewPalettedSoftImage(kW, kH);
  SetSoftImagePaletteEntry(paletted, 0, 10, 20, 30, 40);
  EXPECT_EQ(Values(NewXrgbSoftImageCopy(paletted))[9], 0xFF0A141Eu);
  EXPECT_EQ(NewXrgbSoftImageCopy(-1), -1);
}

// Memory that cannot hold a copy of the bytes: a graph or a copy that shares them is still
// made, and every write that would need its own bytes fails, leaving all as it was.
TEST_F(SharedPixels, AWriteThatMemoryCannotHoldFailsAndChangesNothing) {
  constexpr int kSide = 32;  // bytes well above those of the kit's own records
  const int soft = Pattern(false, kSide, kSide);
  const int opaque = Pattern(true, kSide, kSide);
  const int graph = GraphFromSoftImage(soft);
  const std::vector<uint32_t> values = Values(soft), shown = Drawn(graph);
  const int paletted = NewPalettedSoftImage(kSide, kSide);
  EXPECT_TRUE(FrameDrawn(graph));
  {
    test_support::AllocationLimit limit(size_t{kSide} * kSide * 4);
    EXPECT_GE(GraphFromSoftImage(soft), 0);
    EXPECT_GE(NewXrgbSoftImageCopy(opaque), 0);
    EXPECT_EQ(GetSoftImagePixels(soft), nullptr);
    EXPECT_EQ(ClearSoftImageToColor(soft, 1, 2, 3, 4), -1);
    EXPECT_EQ(CopySoftImageRect(0, 0, 2, 2, paletted, soft, 0, 0), -1);
    EXPECT_EQ(CaptureScreenToGraph(0, 0, 2, 2, graph), -1);
    // Converted pictures need room of their own.
    EXPECT_EQ(GraphFromSoftImage(paletted), -1);
    EXPECT_EQ(NewXrgbSoftImageCopy(soft), -1);
  }
  EXPECT_FALSE(FrameDrawn(graph));  // the failed capture left the version as it was
  EXPECT_EQ(Values(soft), values);
  EXPECT_EQ(Drawn(graph), shown);
}

}  // namespace
}  // namespace platform
