// The transitions chapter end to end: frames in the middle of each transition of the chapter
// (a fade, generated-mask wipes, blinds, circles, a rule-picture wipe and fade, a cross-fade)
// against frames worked out here from the picture before it, the new background and the
// description of the effect.
#include <functional>

#include "program/testgame_fixture.h"
#include "scene/scene_state.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "support/transition_reference.h"

namespace scene {
namespace {

using namespace testgame;
namespace ref = transition_reference;

struct Check {
  int type;              // the transition
  int frame;             // which of its frames is compared (1: the one it starts in)
  const char* picture;   // the new background
  std::function<int(int, int)> old_alpha;  // how much of the old picture covers (x, y)
};

int MaskAt(const std::vector<uint8_t>& mask, int x, int y) { return mask[static_cast<size_t>(y) * kW + x]; }

TEST_F(TestGame, TransitionFramesMatchTheirDescriptions) {
  StartChapter("TRANSITIONS");
  const std::vector<uint8_t> rows = ref::Mask(0, kW, kH), diagonals = ref::Mask(8, kW, kH);
  const Bgra rule = Load("TR_RULE");
  ASSERT_EQ(rule.width, kW);
  auto rule_at = [&](int x, int y) { return static_cast<int>(rule.At(x, y) & 0xFF); };
  const auto open_rows = ref::CircleRows(240, kW, kH);
  const auto close_rows = ref::CircleRows(kW * 3 / 5 - 240, kW, kH);
  const std::vector<Check> checks = {
      {1, 4, "BG_GRID", [](int, int) { return 255 - 4 * 32; }},
      {15, 10, "BG_SKY", [&](int x, int y) { return ref::Coverage(MaskAt(rows, x, y), 80, 64); }},
      // MAKE_MASK 1 changed the mask picture only: wipe 6 still goes by the rows.
      {6, 10, "BG_GRID", [&](int x, int y) { return ref::Coverage(MaskAt(rows, x, y), 80, 64); }},
      {22, 12, "BG_SKY", [&](int x, int y) { return ref::Coverage(MaskAt(diagonals, x, y), 96, 64); }},
      // Bands of 24 rows at speed 1: d = 3 × 9, band k keeps 24 - 27 + k rows.
      {12, 9, "BG_GRID", [](int, int y) { return y % 24 < std::min(24 - 27 + y / 24, 24) ? 255 : 0; }},
      // Strips of 32 columns from the right at speed 0: d = 40.
      {13, 40, "BG_SKY",
       [](int x, int) {
         const int along = kW - 1 - x;
         return along % 32 < std::min(32 - 40 + along / 32, 32) ? 255 : 0;
       }},
      {17, 12, "BG_GRID", [&](int x, int y) { return ref::CircleKeepsOld(17, 240, open_rows, x, y, kW, kH) ? 255 : 0; }},
      {18, 12, "BG_SKY", [&](int x, int y) { return ref::CircleKeepsOld(18, kW * 3 / 5 - 240, close_rows, x, y, kW, kH) ? 255 : 0; }},
      {9, 6, "BG_GRID", [&](int x, int y) { return ref::Coverage(rule_at(x, y), 6 * 8, 1); }},
      // MFADE 1000: 17 ms a frame, the threshold 255 - level × 255 / 1000.
      {126, 20, "BG_SKY", [&](int x, int y) { return ref::Coverage(rule_at(x, y), 255 - 660 * 255 / 1000, 64); }},
      // 300 given to BG is stored as 130: a cross-fade of 300 ms.
      {127, 9, "BG_GRID", [](int, int) { return (300 - 9 * 17) * 255 / 300; }},
  };
  size_t next = 0;
  int k = 0;
  Frame old;
  for (int n = 0; n < 2000 && next < checks.size(); ++n) {
    const Frame before = Screen();
    ASSERT_TRUE(RunFrames(1));
    const Check& c = checks[next];
    if (k == 0 && Scene.transition.type == c.type) {
      old = before;  // the picture captured when it started
      k = 1;
    } else if (k > 0) {
      ++k;
    }
    if (k != c.frame) continue;
    const Bgra picture = Load(c.picture);
    Frame want(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const size_t i = static_cast<size_t>(y) * kW + x;
        want[i] = ScreenBlend(old[i], picture.At(x, y) | 0xFF000000u, static_cast<uint32_t>(c.old_alpha(x, y)));
      }
    EXPECT_EQ(Differences(Screen(), want), 0) << "transition " << c.type << ", frame " << c.frame;
    ++next;
    k = 0;
  }
  EXPECT_EQ(next, checks.size()) << "the chapter did not reach every transition";

  // With S3 = 0 a click ends the next transition at once and S19 tells the script.
  script::SetS(script::kSTransitionWait, 0);
  for (int n = 0; n < 600 && Scene.transition.type != 0; ++n) ASSERT_TRUE(RunFrames(1));
  for (int n = 0; n < 600 && Scene.transition.type == 0; ++n) ASSERT_TRUE(RunFrames(1));
  ASSERT_NE(Scene.transition.type, 0);
  EXPECT_EQ(core::g.EffectWait, core::kEffectClickEnds);
  Click();
  EXPECT_EQ(Scene.transition.TransitionGraph, -1);
  EXPECT_EQ(script::GetS(19), 1);
}

}  // namespace
}  // namespace scene
