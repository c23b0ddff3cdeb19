// The test game end to end: start-up, scripts and frames run headless on a stepped clock. The
// story is typed into the message window and waits for clicks; the picture chapter's composed
// frames are compared pixel for pixel with frames computed here from the source pictures
// (backgrounds, a composite, an overlay, a JPEG, a zoom and a shake).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/configuration.h"
#include "program/frame_loop.h"
#include "support/temp_folder.h"
#include "core/game_config.h"
#include "program/program.h"
#include "program/startup.h"
#include "platform/kit.h"
#include "resources/picture_loader.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace scene {
namespace {

constexpr int kW = 800;
constexpr int kH = 600;

using Frame = std::vector<uint32_t>;  // 0xAARRGGBB, kW × kH

struct Bgra {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> px;  // 0xAARRGGBB
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

Bgra Load(const char* name) {
  Bgra out;
  const int soft = resources::LoadImage(name);
  if (platform::QuerySoftImageSize(soft, &out.width, &out.height) != 0) return out;
  out.px.resize(static_cast<size_t>(out.width) * out.height);
  const uint8_t* p = platform::GetSoftImagePixels(soft);
  const int pitch = platform::GetSoftImagePitch(soft);
  for (int y = 0; y < out.height; ++y) std::memcpy(&out.px[static_cast<size_t>(y) * out.width], p + y * pitch, out.width * 4);
  platform::FreeSoftImage(soft);
  return out;
}

// The screen draws with round((s a + d (255 - a)) / 255) per colour byte; it is always opaque.
uint32_t ScreenBlend(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t v = ((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a);
    out |= ((v + 127) / 255) << shift;
  }
  return out;
}

// Composed pictures use ((255 - a) d + a s) >> 8 and keep the destination's alpha.
uint32_t PictureBlend(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= ((((255 - a) * ((d >> shift) & 0xFF) + a * ((s >> shift) & 0xFF)) >> 8) & 0xFF) << shift;
  }
  return out;
}

Frame Opaque(const Bgra& p) {
  Frame f(static_cast<size_t>(kW) * kH, 0xFF000000u);
  for (int y = 0; y < std::min(kH, p.height); ++y)
    for (int x = 0; x < std::min(kW, p.width); ++x) f[static_cast<size_t>(y) * kW + x] = p.At(x, y) | 0xFF000000u;
  return f;
}

void DrawOver(Frame& f, const Bgra& part, int px, int py) {
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x) {
      const int sx = px + x, sy = py + y;
      if (sx < 0 || sy < 0 || sx >= kW || sy >= kH) continue;
      uint32_t& d = f[static_cast<size_t>(sy) * kW + sx];
      d = ScreenBlend(part.At(x, y), d, part.At(x, y) >> 24);
    }
}

// Bilinear sampling of a stretched draw: destination column i of a span DW wide samples the
// source at ((2i + 1) SW) / (2 DW) - 1/2 in 16.16 fixed point, weights from its top 8 bits.
struct Tap {
  int a, b;
  uint32_t f;
};
Tap TapAt(int i, int src, int dst) {
  const int64_t u = (((2 * static_cast<int64_t>(i) + 1) * src) << 16) / (2 * static_cast<int64_t>(dst)) - 32768;
  const int base = static_cast<int>(u >> 16);
  return {std::clamp(base, 0, src - 1), std::clamp(base + 1, 0, src - 1), static_cast<uint32_t>((u >> 8) & 0xFF)};
}

Frame Zoomed(const Bgra& pic, int cx, int cy, int z, int dy) {
  Frame f(static_cast<size_t>(kW) * kH, 0xFF000000u);
  const int x1 = kW / 2 + (-cx * z) / 1000, x2 = kW / 2 + ((pic.width - cx) * z) / 1000;
  const int y1 = kH / 2 + dy + (-cy * z) / 1000, y2 = kH / 2 + dy + ((pic.height - cy) * z) / 1000;
  for (int y = std::max(0, y1); y < std::min(kH, y2); ++y) {
    const Tap ty = TapAt(y - y1, pic.height, y2 - y1);
    for (int x = std::max(0, x1); x < std::min(kW, x2); ++x) {
      const Tap tx = TapAt(x - x1, pic.width, x2 - x1);
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        auto c = [&](int sx, int sy) { return (pic.At(sx, sy) >> shift) & 0xFF; };
        const uint32_t top = c(tx.a, ty.a) * (256 - tx.f) + c(tx.b, ty.a) * tx.f;
        const uint32_t bottom = c(tx.a, ty.b) * (256 - tx.f) + c(tx.b, ty.b) * tx.f;
        out |= ((top * (256 - ty.f) + bottom * ty.f + 32768) >> 16) << shift;
      }
      f[static_cast<size_t>(y) * kW + x] = out | 0xFF000000u;
    }
  }
  return f;
}

Frame Screen() {
  const platform::BackBufferView b = platform::GetBackBuffer();
  return Frame(b.pixels, b.pixels + static_cast<size_t>(b.width) * b.height);
}

int Differences(const Frame& a, const Frame& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

std::filesystem::path BuiltTestGame() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "testgame";
}

// The run writes its save folder and settings: it plays a copy in a folder of its own.
class TestGame : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path built = BuiltTestGame();
    if (!std::filesystem::exists(built / "kv_scr.kyv")) GTEST_SKIP() << "build the testgame target first";
    game_ = copy_.Sub("game");
    std::filesystem::copy(built, game_, std::filesystem::copy_options::recursive);
    ::setenv("XDG_CONFIG_HOME", copy_.Sub("config").c_str(), 1);
    platform::kit_testing::UseManualClock(1000);
    core::g = core::CoreState{};
    ASSERT_EQ(core::ReadConfiguration(game_.string()), 0);
    program::SetUpKit();
    ASSERT_EQ(program::InitGame(), 0);
    ASSERT_EQ(core::g.Config.ScreenWidth, kW);
  }
  void TearDown() override {
    platform::LibraryShutdown();
    std::filesystem::current_path(here_);
  }
  // Runs frames until the page waits for a click; false when it does not within `limit`.
  static bool RunUntilClickWait(int limit) {
    for (int frame = 0; frame < limit; ++frame) {
      if (!program::RunFrameLoopOnce()) return false;
      if (core::g.InputWait == 1 || core::g.InputWait == 2) return true;
    }
    return false;
  }
  // What a click on a waiting page does: the page ends and the script goes on.
  static void Click() {
    if (core::g.InputWait == 1) EndMessagePage();
    core::g.InputWait = 0;
  }
  test_files::TempFolder copy_;
  std::filesystem::path game_;
  std::filesystem::path here_ = std::filesystem::current_path();
};

// The story comes first: within a few seconds a page of text is typed and waits for a click,
// and each click brings the next page with its speaker.
TEST_F(TestGame, StoryIsTypedPageByPageAndWaitsForClicks) {
  ASSERT_TRUE(RunUntilClickWait(180)) << "no page waits for a click within three seconds";
  EXPECT_EQ(core::g.InputWait, 1);
  EXPECT_EQ(Message.TypingState, 0);
  EXPECT_EQ(script::GetS(14), 1);
  EXPECT_EQ(Message.NamePlateState, 1);
  ASSERT_EQ(TextPage.PageLines.Count(), 2);
  // Both lines on three rows (rows start in column 2): the long one wraps, and its 25th
  // character, on the row's last place, moves on with the "。" after it, which never opens a
  // row.
  EXPECT_EQ(Message.TextLine, 3);
  const GlyphSprites& glyphs = TextPage.GlyphSpriteList;
  ASSERT_EQ(glyphs.count, 20 + 45);
  EXPECT_EQ(glyphs.x[20 + 23], 48 * 26 / 2);
  EXPECT_EQ(glyphs.y[20 + 23], 1 * 34 + 12);
  EXPECT_EQ(glyphs.x[20 + 24], 2 * 26 / 2);
  EXPECT_EQ(glyphs.y[20 + 24], 2 * 34 + 12);
  // The window is drawn over the background at its place.
  const Frame frame = Screen();
  const Bgra sky = Load("BG_SKY");
  EXPECT_NE(frame[static_cast<size_t>(500) * kW + 400], sky.At(400, 500) | 0xFF000000u);
  // The page waits: many frames later it still does.
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(program::RunFrameLoopOnce());
  EXPECT_EQ(core::g.InputWait, 1);

  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(Message.Speaker, "\x83\x4A\x83\x43");  // カイ
  EXPECT_NE(TextPage.PageLines.items.back().find("HERO"), std::string::npos);
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(Message.Speaker, "HERO");
  Click();
  ASSERT_TRUE(RunUntilClickWait(600));
  EXPECT_EQ(Message.NamePlateState, 0);
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(core::g.InputWait, 2);  // the [=] inside the line
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(core::g.InputWait, 1);  // the rest of the line, then its page wait
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(core::g.InputWait, 2);  // the '=' line
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  Click();
  // Auto mode from here on: the pages end by themselves and the picture chapter follows.
  bool pictures = false;
  for (int n = 0; n < 1200 && !pictures; ++n) {
    ASSERT_TRUE(program::RunFrameLoopOnce());
    pictures = script::Script.Slots[0].name == "PICTURES";
  }
  EXPECT_TRUE(pictures);
  EXPECT_GT(core::g.AutoMode, 0);
}

TEST_F(TestGame, ComposedFramesMatchTheirPictures) {
  // The picture chapter, started on its own.
  ASSERT_EQ(script::LoadScriptIntoSlot("PICTURES", 0), 0);

  // The expected frames, from the pictures as the archives hold them.
  const Bgra sky = Load("BG_SKY"), sun = Load("PT_SUN"), tree = Load("PT_TREE"), glass = Load("PT_GLASS");
  const Bgra tree2 = Load("PT_TREE2");
  const Bgra grid = Load("BG_GRID"), jpeg = Load("JP_PHOTO"), photo = Load("BG_PHOTO"), vignette = Load("PT_PHOTOA");
  ASSERT_EQ(sky.width, kW);
  Frame scene = Opaque(sky);
  DrawOver(scene, sun, 560, 40);
  DrawOver(scene, tree, 60, 330);
  DrawOver(scene, tree2, 600, 380);
  DrawOver(scene, glass, 250, 380);
  Frame dimmed = scene;
  for (uint32_t& p : dimmed) p = ScreenBlend(0, p, 128);
  Frame grid_scene = Opaque(grid);
  DrawOver(grid_scene, sun, 300, 200);
  Bgra zoom_picture = photo;  // the composite is pasted on the processor while zoomed
  for (int y = 0; y < vignette.height; ++y)
    for (int x = 0; x < vignette.width; ++x) {
      uint32_t& d = zoom_picture.px[static_cast<size_t>(y + 204) * zoom_picture.width + x + 272];
      d = PictureBlend(vignette.At(x, y), d);
    }

  // Frames in the middle of each hold of the script (a hold of n ms lasts n / 16 frames).
  const std::map<int, std::function<Frame()>> checks = {
      {30, [&] { return Opaque(sky); }},
      {80, [&] { return Frame(static_cast<size_t>(kW) * kH, 0xFF00F080u); }},
      {125, [&] { return scene; }},
      {175, [&] { return dimmed; }},
      {215, [&] { return grid_scene; }},
      {265, [&] { return Opaque(jpeg); }},
      {320, [&] { return Zoomed(zoom_picture, 512, 384, 1500, 0); }},
  };
  for (int frame = 1; frame <= 320; ++frame) {
    ASSERT_TRUE(program::RunFrameLoopOnce());
    const auto check = checks.find(frame);
    if (check != checks.end()) {
      EXPECT_EQ(Differences(Screen(), check->second()), 0) << "frame " << frame;
    }
  }
  // After the glide the picture stands at 2.5 times around (600, 300); the vertical shake
  // then moves it by one of the amplitude's steps.
  for (int frame = 321; frame <= 495; ++frame) ASSERT_TRUE(program::RunFrameLoopOnce());
  EXPECT_EQ(Differences(Screen(), Zoomed(zoom_picture, 600, 300, 2500, 0)), 0);
  for (int frame = 496; frame <= 545; ++frame) ASSERT_TRUE(program::RunFrameLoopOnce());
  const Frame shaken = Screen();
  bool matched = false;
  for (int left = 1; left <= 60 && !matched; ++left) {
    const int dy = 16 * left / 60 * ((left & 1) != 0 ? -1 : 1);
    matched = Differences(shaken, Zoomed(zoom_picture, 600, 300, 2500, dy)) == 0;
  }
  EXPECT_TRUE(matched) << "the shaken frame is not the zoomed picture moved by a shake step";
}

}  // namespace
}  // namespace scene
