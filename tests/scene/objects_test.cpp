// Script objects and the scroll read back from the composed screen: layers, positions and
// alpha, setting and deleting through the command table, object numbers out of range, the
// blocking animations with lag catch-up, and SCROLL with its stop by a mouse button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/background_layer.h"
#include "scene/composer.h"
#include "scene/engine_vars.h"
#include "scene/frame_pump.h"
#include "scene/objects.h"
#include "scene/scene_commands.h"
#include "scene/scene_fixture.h"
#include "scene/screen_hooks.h"
#include "scene/scroll.h"
#include "scene/snapshot.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"

namespace scene {
namespace {

using platform::AnsiString;
using testing::KitBlend;
using testing::kScreenH;
using testing::kScreenW;
using testing::ScreenPixel;
using testing::Solid;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

int Var(int object, int field) { return SVar(script::kSObjectRecords + 8 * object + field); }

// A picture whose every pixel is told apart by its position: 0xFF00yyxx.
testing::TestPicture Numbered(std::string name, int w, int h) {
  testing::TestPicture p{std::move(name), w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* px = &p.pixels[(static_cast<size_t>(y) * w + x) * 4];
      px[0] = static_cast<uint8_t>(x);
      px[1] = static_cast<uint8_t>(y);
      px[2] = 0;
      px[3] = 255;
    }
  }
  return p;
}
uint32_t NumberedPixel(int x, int y) { return kBlack | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }

class ObjectsTest : public testing::PictureArchiveTest {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    OpenPictures({Solid("RED", 8, 8, kRed), Solid("GREEN", 8, 8, kGreen), Solid("BLUE", 8, 8, kBlue),
                  Solid("HALF", 4, 4, 0x80FFFFFF)});
  }
  void TearDown() override {
    FramePump = ComposeOnlyFrame;
    PictureArchiveTest::TearDown();
  }
};

TEST_F(ObjectsTest, LayersPositionsAndAlphaAsComposed) {
  SetObject(0, "RED", 10, 12);
  SetObject(1, "GREEN", 12, 14);
  SetObject(2, "BLUE", 16, 18);
  SetObject(3, "HALF", 40, 30);
  EXPECT_EQ(Var(0, 0), 2);
  EXPECT_EQ(Var(0, 3), 255);
  // Object 0 in front of the message window, 1 behind the characters, 2 in front of them: the
  // depth decides, not the number.
  SetSVar(script::kSObjectRecords, 3);
  SetSVar(208, 1);
  SetSVar(219, 128);  // object 2 half seen over object 1
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(10, 12), kRed);
  EXPECT_EQ(ScreenPixel(17, 19), kRed);
  EXPECT_EQ(ScreenPixel(18, 20), KitBlend(kBlue, kGreen, 128));
  EXPECT_EQ(ScreenPixel(20, 12), kBlack);
  EXPECT_EQ(ScreenPixel(23, 25), KitBlend(kBlue, kBlack, 128));
  EXPECT_EQ(ScreenPixel(24, 26), kBlack);
  // The picture's own alpha and the object's alpha multiply (rounded).
  SetSVar(script::kSObjectRecords + 8 * 3 + 3, 51);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(41, 31), KitBlend(0xFFFFFFFF, kBlack, (0x80 * 51 + 127) / 255));
  // Layer 0 is not drawn; moving an object by its variables moves it.
  SetSVar(script::kSObjectRecords, 0);
  SetSVar(201 + 8 * 1, 30);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(10, 12), kBlack);
  EXPECT_EQ(ScreenPixel(30, 14), kGreen);
}

TEST_F(ObjectsTest, CommandsSetDeleteAndIgnoreObjectsPastTheBanks) {
  script::CommandTable table;
  RegisterCommands(table);
  SetSVar(204, 7);
  table.CommandSetObject(0, "RED", -3, 4, 9);
  EXPECT_EQ(Scene.ObjectNames[0], "RED");
  EXPECT_NE(Scene.ObjectGraphs[0], -1);
  EXPECT_EQ(Var(0, 1), -3);
  EXPECT_EQ(Var(0, 2), 4);
  EXPECT_EQ(Var(0, 4), 0);
  // A missing picture: the object is placed with nothing to draw.
  table.CommandSetObject(31, "NOPE", 1, 2, 0);
  EXPECT_EQ(Var(31, 0), 2);
  EXPECT_EQ(Scene.ObjectGraphs[31], -1);
  ComposeScreen();
  // Object numbers 32 and above write nothing past the 32 records (S456 follows them).
  for (uint8_t n : {uint8_t{32}, uint8_t{200}, uint8_t{254}, uint8_t{255}}) {
    table.CommandSetObject(n, "RED", 5, 5, 0);
    table.CommandAnimateObject(2, n, 64, 5, 5, 0);
  }
  for (int v = 456; v < 480; ++v) EXPECT_EQ(SVar(v), 0) << v;
  table.CommandDeleteObject(40);
  EXPECT_EQ(Var(0, 0), 2);
  table.CommandDeleteObject(0);
  EXPECT_EQ(Var(0, 0), 0);
  EXPECT_EQ(Scene.ObjectGraphs[0], -1);
  EXPECT_TRUE(Scene.ObjectNames[0].empty());
  SetObject(5, "BLUE", 0, 0);
  table.CommandDeleteObject(255);  // all
  EXPECT_EQ(Var(5, 0), 0);
  EXPECT_EQ(Var(31, 0), 0);
  EXPECT_EQ(Scene.ObjectGraphs[5], -1);
}

// Every named object is made again, also one hidden through its layer: shown later, it is
// drawn. A deleted object has no name and stays deleted, also when it had been hidden first.
TEST_F(ObjectsTest, ClearAndRebuildFollowNames) {
  SetObject(0, "RED", 0, 0);
  SetObject(1, "GREEN", 8, 0);
  SetObject(2, "BLUE", 16, 0);
  SetSVar(208, 0);  // object 1 hidden by its layer
  SetSVar(216, 0);  // object 2 hidden, then deleted: its layer shown again draws nothing
  DeleteScriptObject(2);
  SetSVar(216, 2);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(17, 1), kBlack);
  platform::FreeAllGraphs();
  RebuildObjects();
  EXPECT_NE(Scene.ObjectGraphs[0], -1);
  EXPECT_NE(Scene.ObjectGraphs[1], -1);
  EXPECT_EQ(Scene.ObjectGraphs[2], -1);
  SetSVar(208, 2);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(1, 1), kRed);
  EXPECT_EQ(ScreenPixel(9, 1), kGreen);
  EXPECT_EQ(ScreenPixel(17, 1), kBlack);
  ClearObjects();
  EXPECT_EQ(Scene.ObjectGraphs[0], -1);
  EXPECT_TRUE(Scene.ObjectNames[0].empty());
  RebuildObjects();
  EXPECT_EQ(Scene.ObjectGraphs[0], -1);
}

// A nested frame that records object 4's x, y and alpha and answers a lag.
std::vector<std::vector<int32_t>> g_frames;
int32_t g_lag = 0;
int32_t RecordingPump() {
  g_frames.push_back({SVar(233), SVar(234), SVar(235)});
  return g_lag;
}

TEST_F(ObjectsTest, AnimationsStepThroughNestedFramesWithLagCatchUp) {
  FramePump = RecordingPump;
  g_frames.clear();
  g_lag = 0;
  SetObject(4, "RED", 0, 50);
  AnimateObject(0, 4, 64, -100, 50);  // in: from (-100, 50) to where it stands
  const std::vector<std::vector<int32_t>> in = {{-100, 50, 63}, {-75, 50, 127}, {-50, 50, 191}, {-25, 50, 255}};
  EXPECT_EQ(g_frames, in);
  EXPECT_EQ(Var(4, 1), 0);
  EXPECT_EQ(Var(4, 3), 255);

  // 160 ms is 10 steps; a frame that answers a lag of 2 skips two steps; the end is exact.
  g_frames.clear();
  AnimateObject(2, 4, 160, 0, 0);
  EXPECT_EQ(g_frames.size(), 10u);
  g_frames.clear();
  g_lag = 2;
  AnimateObject(2, 4, 160, 30, 7);
  const std::vector<std::vector<int32_t>> lagged = {{0, 0, 255}, {9, 0, 255}, {18, 0, 255}, {27, 0, 255}};
  EXPECT_EQ(g_frames, lagged);  // dx 3 and dy 0 by integer division
  EXPECT_EQ(Var(4, 1), 30);
  EXPECT_EQ(Var(4, 2), 7);

  // Skipping or effects off (G62): 160 ms is 2 steps; 30 ms none, the object jumps.
  g_lag = 0;
  g_frames.clear();
  core::g.SkipHeld = 1;
  AnimateObject(2, 4, 160, 0, 0);
  EXPECT_EQ(g_frames.size(), 2u);
  g_frames.clear();
  AnimateObject(1, 4, 30, 5, 6);
  EXPECT_TRUE(g_frames.empty());
  EXPECT_EQ(Var(4, 1), 5);
  EXPECT_EQ(Var(4, 3), 0);
  core::g.SkipHeld = 0;
  script::SetG(script::kGEffectsOff, 1);
  AnimateObject(1, 4, 160, 0, 0);
  EXPECT_EQ(g_frames.size(), 2u);
  script::SetG(script::kGEffectsOff, 0);

  // Absurd arguments: a negative time jumps, far targets wrap instead of overflowing, an
  // unknown mode moves opaque.
  g_frames.clear();
  AnimateObject(2, 4, -32768, 9, 9);
  EXPECT_TRUE(g_frames.empty());
  EXPECT_EQ(Var(4, 1), 9);
  SetSVar(233, INT32_MIN);
  AnimateObject(7, 4, 32, 32767, -32768);
  EXPECT_EQ(g_frames.size(), 2u);
  EXPECT_EQ(Var(4, 1), 32767);
  EXPECT_EQ(Var(4, 3), 255);
}

// SCROLL presents its own frames and reads the mouse buttons, so the kit runs headless here.
class ScrollTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_EQ(platform::LibraryInitialize(), 0);
    OpenPictures({Numbered("TALL", kScreenW, kScreenH + 8), Numbered("WIDE", kScreenW + 12, kScreenH),
                  Numbered("SCREEN", kScreenW, kScreenH)});
    menu_levels_.clear();
    seen_.clear();
    script::Commands.UpdateWindowMenuItems = [](int level) { menu_levels_.push_back(level); };
    Screens.MarkCgSeen = [](std::string_view name) { seen_.emplace_back(name); };
  }
  void TearDown() override {
    script::Commands.UpdateWindowMenuItems = script::NotBuiltYet;
    Screens.MarkCgSeen = script::NotBuiltYet;
    platform::LibraryShutdown();
    ObjectsTest::TearDown();
  }
  // Frames the scroll presented.
  static int64_t Scroll(std::string_view name, int direction, int speed) {
    const int64_t before = platform::kit_testing::PresentedFrameCount();
    ScrollPicture(name, direction, speed);
    return platform::kit_testing::PresentedFrameCount() - before;
  }
  // The screen equals the picture drawn with its top-left at (x, y).
  static void ExpectScreenShows(int x, int y) {
    for (int sy = 0; sy < kScreenH; sy += 7) {
      for (int sx = 0; sx < kScreenW; sx += 9) {
        ASSERT_EQ(ScreenPixel(sx, sy), NumberedPixel(sx - x, sy - y)) << sx << "," << sy;
      }
    }
  }
  // The scene snapshot equals the picture copied with its top-left at (x, y).
  static void ExpectSnapshotShows(int x, int y) {
    const int snapshot = CaptureSceneSnapshot();
    for (int sy = 0; sy < kScreenH; sy += 7) {
      for (int sx = 0; sx < kScreenW; sx += 9) {
        ASSERT_EQ(testing::SoftImagePixel(snapshot, sx, sy), NumberedPixel(sx - x, sy - y)) << sx << "," << sy;
      }
    }
    FreeSceneSnapshot();
  }
  static inline std::vector<int> menu_levels_;
  static inline std::vector<std::string> seen_;
};

TEST_F(ScrollTest, PansEachDirectionAndLeavesTheEndViewAsBackground) {
  struct Case {
    const char* name;
    int direction, speed;
    int64_t frames;
    int last_x, last_y;  // where the last frame drew the picture
    int end_x, end_y;    // where the background shows it
  };
  const Case cases[] = {
      {"TALL", 0, 0, 8, 0, -1, 0, 0},   // down to the top: from -8, 1 pixel a frame
      {"TALL", 2, 1, 4, 0, -6, 0, -8},  // up to the bottom, 2 pixels a frame
      {"WIDE", 1, 2, 3, -4, 0, 0, 0},   // right to the left edge, 4 pixels a frame
      {"WIDE", 3, 5, 1, 0, 0, -12, 0},  // left to the right edge, 32 pixels a frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " direction " + std::to_string(c.direction));
    EXPECT_EQ(Scroll(c.name, c.direction, c.speed), c.frames);
    ExpectScreenShows(c.last_x, c.last_y);
    ComposeScreen();
    ExpectScreenShows(c.end_x, c.end_y);
    // The snapshot shows it, and so does the background shown again once its graph was lost.
    ExpectSnapshotShows(c.end_x, c.end_y);
    platform::FreeGraph(Scene.background.graph);
    Scene.background.graph = -1;
    const size_t seen = seen_.size();
    ShowBackgroundAgain();
    seen_.resize(seen);  // only the scrolls' marks are counted below
    ComposeScreen();
    ExpectScreenShows(c.end_x, c.end_y);
  }
  EXPECT_EQ(menu_levels_, (std::vector<int>{3, 0, 3, 0, 3, 0, 3, 0}));
  EXPECT_EQ(seen_.size(), 4u);
  EXPECT_EQ(Scene.background.BackgroundName, "WIDE");  // the last picture is the background
}

TEST_F(ScrollTest, PictureOfTheScreenSizeScrollsNothingAndBecomesTheBackground) {
  EXPECT_EQ(Scroll("SCREEN", 0, 0), 0);
  ComposeScreen();
  ExpectScreenShows(0, 0);
}

// BG A, SCROLL, BG A: the picture is the same cache entry as before the scroll, yet the graph
// must be made again from it.
TEST_F(ScrollTest, SameBackgroundAfterTheScrollReplacesTheEndView) {
  ShowBackground("SCREEN", -1);
  Scroll("TALL", 2, 5);
  ComposeScreen();
  ExpectScreenShows(0, -8);
  ShowBackground("SCREEN", -1);
  ComposeScreen();
  ExpectScreenShows(0, 0);
}

// A background clears the mark a SCROLL left in S860 for its end view; a value a script keeps
// there stays, also one that looks like the mark but names no direction, and the background
// shows whole.
TEST_F(ScrollTest, ABackgroundClearsOnlyTheScrollsMark) {
  Scroll("TALL", 2, 5);
  ASSERT_NE(SVar(script::kSScrollView), 0);
  ShowBackground("SCREEN", -1);
  EXPECT_EQ(SVar(script::kSScrollView), 0);
  for (const int32_t own : {1, 2, 1234, -1, 0x53430007, 0x53440002}) {
    SCOPED_TRACE(own);
    SetSVar(script::kSScrollView, own);
    ShowBackground("TALL", -1);
    EXPECT_EQ(SVar(script::kSScrollView), own);
    ComposeScreen();
    ExpectScreenShows(0, 0);
  }
}

TEST_F(ScrollTest, MouseButtonStopsTheScrollAtTheEndView) {
  // The press arrives with the first frame's events; the next read of the buttons stops.
  platform::kit_testing::InjectMouseButton(0, true);
  EXPECT_EQ(Scroll("TALL", 0, 0), 1);
  ExpectScreenShows(0, -8);
  ComposeScreen();
  ExpectScreenShows(0, 0);
  platform::kit_testing::InjectMouseButton(0, false);
  platform::PumpWindowMessages();
}

TEST_F(ScrollTest, InvalidArgumentsAndMissingPicturesDoNothing) {
  const struct {
    const char* name;
    int direction, speed;
  } cases[] = {{"TALL", 4, 0}, {"TALL", 255, 0}, {"TALL", -1, 0}, {"TALL", 0, 6}, {"TALL", 0, 255},
               {"NOPE", 0, 0}, {"", 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Scroll(c.name, c.direction, c.speed), 0);
    EXPECT_EQ(Scene.background.graph, -1);
  }
  EXPECT_TRUE(menu_levels_.empty());
  EXPECT_EQ(seen_.size(), 2u);  // the missing pictures are marked seen before they are looked for
}

}  // namespace
}  // namespace scene
