// The test game played end to end, headless on a stepped clock: the fixture that plays a copy
// of the built game in a folder of its own, injected player input, and the frame arithmetic
// the chapter tests compare composed frames with.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "program/frame_loop.h"
#include "program/program.h"
#include "program/startup.h"
#include "resources/picture_loader.h"
#include "scene/choices.h"
#include "script/kyve_make_fixture.h"
#include "script/script_slots.h"
#include "support/temp_folder.h"

namespace testgame {


constexpr int kW = 1280;
constexpr int kH = 720;

using Frame = std::vector<uint32_t>;  // 0xAARRGGBB, kW × kH

struct Bgra {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> px;  // 0xAARRGGBB
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

inline Bgra Load(const char* name) {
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
inline uint32_t ScreenBlend(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t v = ((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a);
    out |= ((v + 127) / 255) << shift;
  }
  return out;
}

// Composed pictures use ((255 - a) d + a s) >> 8 and keep the destination's alpha.
inline uint32_t PictureBlend(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= ((((255 - a) * ((d >> shift) & 0xFF) + a * ((s >> shift) & 0xFF)) >> 8) & 0xFF) << shift;
  }
  return out;
}

inline Frame Opaque(const Bgra& p) {
  Frame f(static_cast<size_t>(kW) * kH, 0xFF000000u);
  for (int y = 0; y < std::min(kH, p.height); ++y)
    for (int x = 0; x < std::min(kW, p.width); ++x) f[static_cast<size_t>(y) * kW + x] = p.At(x, y) | 0xFF000000u;
  return f;
}

inline void DrawOver(Frame& f, const Bgra& part, int px, int py) {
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
inline Tap TapAt(int i, int src, int dst) {
  const int64_t u = (((2 * static_cast<int64_t>(i) + 1) * src) << 16) / (2 * static_cast<int64_t>(dst)) - 32768;
  const int base = static_cast<int>(u >> 16);
  return {std::clamp(base, 0, src - 1), std::clamp(base + 1, 0, src - 1), static_cast<uint32_t>((u >> 8) & 0xFF)};
}

// The bilinear sample of `pic` at the taps of one destination pixel, alpha included.
inline uint32_t Sample(const Bgra& pic, const Tap& tx, const Tap& ty) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    auto c = [&](int sx, int sy) { return (pic.At(sx, sy) >> shift) & 0xFF; };
    const uint32_t top = c(tx.a, ty.a) * (256 - tx.f) + c(tx.b, ty.a) * tx.f;
    const uint32_t bottom = c(tx.a, ty.b) * (256 - tx.f) + c(tx.b, ty.b) * tx.f;
    out |= ((top * (256 - ty.f) + bottom * ty.f + 32768) >> 16) << shift;
  }
  return out;
}

// The picture stretched to w x h as a bilinear stretched draw samples it.
inline Bgra Stretched(const Bgra& pic, int w, int h) {
  Bgra out{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out.px[static_cast<size_t>(y) * w + x] = Sample(pic, TapAt(x, pic.width, w), TapAt(y, pic.height, h));
  return out;
}

// The picture with its alpha scaled as a draw at the blend parameter `alpha` scales it.
inline Bgra WithAlpha(Bgra p, uint32_t alpha) {
  for (uint32_t& px : p.px) px = (px & 0xFFFFFFu) | (((px >> 24) * alpha + 127) / 255) << 24;
  return p;
}

inline Frame Zoomed(const Bgra& pic, int cx, int cy, int z, int dy) {
  Frame f(static_cast<size_t>(kW) * kH, 0xFF000000u);
  const int x1 = kW / 2 + (-cx * z) / 1000, x2 = kW / 2 + ((pic.width - cx) * z) / 1000;
  const int y1 = kH / 2 + dy + (-cy * z) / 1000, y2 = kH / 2 + dy + ((pic.height - cy) * z) / 1000;
  for (int y = std::max(0, y1); y < std::min(kH, y2); ++y) {
    const Tap ty = TapAt(y - y1, pic.height, y2 - y1);
    for (int x = std::max(0, x1); x < std::min(kW, x2); ++x) {
      const Tap tx = TapAt(x - x1, pic.width, x2 - x1);
      f[static_cast<size_t>(y) * kW + x] = Sample(pic, tx, ty) | 0xFF000000u;
    }
  }
  return f;
}

inline Frame Screen() {
  const platform::BackBufferView b = platform::GetBackBuffer();
  return Frame(b.pixels, b.pixels + static_cast<size_t>(b.width) * b.height);
}

inline int Differences(const Frame& a, const Frame& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

inline std::filesystem::path BuiltTestGame() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "testgame";
}

// The run writes its save folder and settings: it plays a copy in a folder of its own.
class TestGame : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path built = BuiltTestGame();
    ASSERT_TRUE(std::filesystem::exists(built / "kv_scr.kyv"))
        << built << " is missing: build the testgame target";
    game_ = copy_.Sub("game");
    std::filesystem::copy(built, game_, std::filesystem::copy_options::recursive);
    config_home_.Set(copy_.Sub("config"));
    StartGame();
  }
  // Starts the game as the program does: every unit from its start values, the game
  // description, the kit's settings and the start-up.
  void StartGame() {
    platform::kit_testing::UseManualClock(1000);
    program::ResetUnitStates();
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
      if (core::g.InputWait == core::kWaitLineClick || core::g.InputWait == core::kWaitClick)
        return true;
    }
    return false;
  }
  // Jumps straight to a chapter of the test game (a script of tests/game), as its JMP would.
  static void StartChapter(const char* script) { ASSERT_EQ(script::LoadScript(script, 0), 0) << script; }
  // Runs `frames` frames; false when the frame loop ends.
  static bool RunFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame)
      if (!program::RunFrameLoopOnce()) return false;
    return true;
  }
  // Runs frames until no effect holds the script (a transition or shake is over).
  static bool RunUntilEffectsEnd(int limit) {
    for (int frame = 0; frame < limit; ++frame) {
      if (core::g.EffectWait == core::kEffectNone) return true;
      if (!program::RunFrameLoopOnce()) return false;
    }
    return core::g.EffectWait == core::kEffectNone;
  }
  // Runs frames until the game mode is `mode`; false when it is not within `limit` frames.
  static bool RunUntilMode(int mode, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
      if (core::g.GameMode == mode) return true;
      if (!program::RunFrameLoopOnce()) return false;
    }
    return core::g.GameMode == mode;
  }
  // A click at the centre of choice button (or click-map area) n, counted from 1.
  static void ClickChoice(int n) {
    const scene::ChoiceRect& r = scene::Choices.ChoiceRects[static_cast<size_t>(n - 1)];
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A left click at (x, y), pressed in one frame and released in the next.
  static void ClickAt(int x, int y) {
    namespace kt = platform::kit_testing;
    kt::InjectMouseMove(x, y);
    kt::InjectMouseButton(0, true);
    ASSERT_TRUE(program::RunFrameLoopOnce());
    kt::InjectMouseButton(0, false);
    ASSERT_TRUE(program::RunFrameLoopOnce());
  }
  // A left click on the picture, away from the window and its buttons, as the player makes it:
  // pressed in one frame, released in the next.
  static void Click() { ClickAt(400, 100); }
  // Whether a window-menu item can be chosen: a greyed one is not taken.
  static bool MenuItemUsable(const char* label) {
    platform::kit_testing::SelectMenuItem(label);
    return platform::IsMenuItemSelected(label) == 1;
  }
  // Enter advances like a click.
  static void PressEnter() {
    namespace kt = platform::kit_testing;
    kt::InjectKey(kEnterKey, true);
    ASSERT_TRUE(program::RunFrameLoopOnce());
    kt::InjectKey(kEnterKey, false);
    ASSERT_TRUE(program::RunFrameLoopOnce());
  }
  static constexpr int kEnterKey = 0x1C;  // DirectInput scan code
  // kyve-make rebuilds the game's script archive from the test game's sources, as a game maker
  // does, after the line `line` was put after the line `after` of the source `source`.
  void RebuildScripts(const std::string& source, const std::string& after,
                      const std::string& line) {
    namespace fs = std::filesystem;
    const fs::path built = BuiltTestGame().parent_path();
    const fs::path sources = copy_.Sub("src");
    fs::copy(built / "testgame-src", sources,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::stringstream read;
    read << std::ifstream(sources / source, std::ios::binary).rdbuf();
    std::string text = read.str();
    const size_t at = text.find(after + "\n");
    ASSERT_NE(at, std::string::npos) << after;
    text.insert(at + after.size() + 1, line + "\n");
    ASSERT_TRUE(std::ofstream(sources / source, std::ios::binary) << text);
    std::string said;
    ASSERT_EQ(kyve_make_test::RunTool(built / "kyve-make", "",
                                      "--all '" + game_.string() + "' --list '" +
                                          (sources / "scripts.lst").string() + "'",
                                      copy_.Sub("kyve-make.log"), said),
              0)
        << said;
  }
  test_files::TempFolder copy_;
  test_files::EnvironmentVariable config_home_{"XDG_CONFIG_HOME"};
  std::filesystem::path game_;
  std::filesystem::path here_ = std::filesystem::current_path();
};

}  // namespace testgame
