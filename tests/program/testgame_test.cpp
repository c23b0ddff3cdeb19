// The test game end to end: start-up, scripts and frames run headless on a stepped clock. The
// story is typed into the message window and waits for clicks; the picture chapter's composed
// frames are compared pixel for pixel with frames computed here from the source pictures
// (backgrounds, a composite, an overlay, a JPEG, a zoom and a shake).
#include <functional>
#include <map>

#include "program/testgame_fixture.h"
#include "scene/glyph_cache.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace scene {
namespace {

using namespace testgame;

constexpr const char* kHero = "\x82\x67\x82\x64\x82\x71\x82\x6E";  // the full-width default name

// The story comes first: within a few seconds a page of text is typed and waits for a click,
// and each click brings the next page with its speaker.
TEST_F(TestGame, StoryIsTypedPageByPageAndWaitsForClicks) {
  ASSERT_TRUE(RunUntilClickWait(180)) << "no page waits for a click within three seconds";
  EXPECT_EQ(core::g.InputWait, core::kWaitLineClick);
  EXPECT_EQ(Message.TypingState, 0);
  EXPECT_EQ(script::GetS(script::kSWindowShown), 1);
  EXPECT_EQ(Message.NamePlateState, 1);
  ASSERT_EQ(TextPage.PageLines.Count(), 2);
  // Both lines on three rows (rows start in column 2): the long one wraps, and its 41st
  // character, on the row's last place, moves on with the "。" after it, which never opens a
  // row.
  EXPECT_EQ(Message.TextLine, 3);
  const GlyphSprites& glyphs = TextPage.GlyphSpriteList;
  ASSERT_EQ(glyphs.count, 20 + 50);
  EXPECT_EQ(glyphs.x[20 + 39], 80 * 26 / 2);
  EXPECT_EQ(glyphs.y[20 + 39], 1 * 34 + 12);
  EXPECT_EQ(glyphs.x[20 + 40], 2 * 26 / 2);
  EXPECT_EQ(glyphs.y[20 + 40], 2 * 34 + 12);
  // The window is drawn over the background at its place.
  const Frame frame = Screen();
  const Bgra sky = Load("BG_SKY");
  EXPECT_NE(frame[static_cast<size_t>(600) * kW + 640], sky.At(640, 600) | 0xFF000000u);
  // The page waits: many frames later it still does.
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(program::RunFrameLoopOnce());
  EXPECT_EQ(core::g.InputWait, core::kWaitLineClick);

  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(Message.Speaker, "\x83\x4A\x83\x43");  // カイ
  EXPECT_NE(TextPage.PageLines.items.back().find(kHero), std::string::npos);
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(Message.Speaker, kHero);
  PressEnter();
  ASSERT_TRUE(RunUntilClickWait(600));
  EXPECT_EQ(Message.NamePlateState, 0);
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(core::g.InputWait, core::kWaitClick);  // the [=] inside the line
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(core::g.InputWait, core::kWaitLineClick);  // the rest of the line, then its page wait
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_EQ(core::g.InputWait, core::kWaitClick);  // the '=' line
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));
  Click();
  // The player turns auto mode on with A: the pages end by themselves and the picture chapter
  // follows; a click ends auto mode again.
  ASSERT_TRUE(RunUntilClickWait(300));
  namespace kt = platform::kit_testing;
  kt::InjectKey(0x1E, true);
  ASSERT_TRUE(RunFrames(2));  // taken in by the first frame, polled in the second
  kt::InjectKey(0x1E, false);
  EXPECT_GT(core::g.AutoMode, 0);
  bool pictures = false;
  for (int n = 0; n < 1200 && !pictures; ++n) {
    ASSERT_TRUE(program::RunFrameLoopOnce());
    pictures = script::Script.Slots[0].name == "PICTURES";
  }
  EXPECT_TRUE(pictures);
  EXPECT_GT(core::g.AutoMode, 0);
  Click();
  EXPECT_EQ(core::g.AutoMode, 0);
}

// Auto mode still ends the page of a line with a click wait inside it: turned on during that
// wait once the line is typed, or on before the page at the fastest speed, where the typing
// leaves no count for the waits (an auto mode below 4 re-arms it to 0). The page wait after
// the line then counts down too, and the story goes on within seconds.
class AutoMidLineWait : public TestGame, public ::testing::WithParamInterface<bool> {};

TEST_P(AutoMidLineWait, AutoModeEndsThePage) {
  namespace kt = platform::kit_testing;
  auto press_a = [] {
    kt::InjectKey(0x1E, true);
    ASSERT_TRUE(RunFrames(2));
    kt::InjectKey(0x1E, false);
  };
  const bool before_the_page = GetParam();
  for (int page = 0; page < 4; ++page) {
    ASSERT_TRUE(RunUntilClickWait(600));
    if (page < 3 || !before_the_page) Click();
  }
  if (before_the_page) {
    script::SetG(script::kGAutoSpeed, 254);  // auto mode 1
    ASSERT_NO_FATAL_FAILURE(press_a());
    ASSERT_EQ(core::g.AutoMode, 1);
  }
  for (int n = 0; n < 300 && core::g.InputWait != core::kWaitClick; ++n)
    ASSERT_TRUE(program::RunFrameLoopOnce());
  ASSERT_EQ(core::g.InputWait, core::kWaitClick);  // the [=] inside the line
  if (!before_the_page) {
    ASSERT_TRUE(RunFrames(120));  // the rest of the line is typed meanwhile
    ASSERT_NO_FATAL_FAILURE(press_a());
    ASSERT_GT(core::g.AutoMode, 0);
  }
  const platform::AnsiString line = TextPage.PageLines.items.front();
  bool next_page = false;
  for (int n = 0; n < 150 && !next_page; ++n) {
    ASSERT_TRUE(program::RunFrameLoopOnce());
    next_page = TextPage.PageLines.Count() > 0 && TextPage.PageLines.items.front() != line;
  }
  EXPECT_TRUE(next_page) << "the page still waits after two and a half seconds of auto mode";
}
INSTANTIATE_TEST_SUITE_P(TurnedOn, AutoMidLineWait, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "BeforeThePageFastest" : "InTheWait";
                         });

// The copy is a fresh game folder, without a glyph cache: the start-up leaves the cache to
// the frames, so the first page is typed before it is written; the frames then write it, as a
// build done at once writes it.
TEST_F(TestGame, AFreshFolderTypesItsFirstPageBeforeTheGlyphCacheIsWritten) {
  const std::filesystem::path cache = game_ / "_FONTSET.KYV";
  EXPECT_FALSE(std::filesystem::exists(cache)) << "the start-up built the cache";
  ASSERT_TRUE(RunUntilClickWait(180));
  EXPECT_GT(TextPage.GlyphSpriteList.count, 0);
  int frames = 0;
  for (; !std::filesystem::exists(cache) && frames < 100000; ++frames) ASSERT_TRUE(program::RunFrameLoopOnce());
  ASSERT_TRUE(std::filesystem::exists(cache)) << "no cache after " << frames << " frames";
  const auto written = platform::ReadWholeFile(cache.string());
  BuildGlyphCache();
  EXPECT_EQ(platform::ReadWholeFile(cache.string()), written);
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
  DrawOver(scene, sun, 900, 50);
  DrawOver(scene, tree, 100, 420);
  DrawOver(scene, tree2, 960, 470);
  DrawOver(scene, glass, 420, 460);
  Frame dimmed = scene;
  for (uint32_t& p : dimmed) p = ScreenBlend(0, p, 128);
  Frame grid_scene = Opaque(grid);
  DrawOver(grid_scene, sun, 540, 260);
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
