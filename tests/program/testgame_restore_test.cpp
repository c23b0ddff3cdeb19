// The graphics restore end to end: a screen-mode switch on a typed page shows the same page.
#include "program/testgame_fixture.h"
#include "scene/engine_vars.h"
#include "scene/text_images.h"
#include "screens/screen_modes.h"

namespace {

using namespace testgame;

// The pixels of the message window's text area on the screen.
Frame TextArea() {
  const int left = scene::SVar(184) + scene::SVar(186);
  const int top = scene::SVar(185) + scene::SVar(187);
  const Frame screen = Screen();
  Frame area;
  for (int y = std::max(top, 0); y < std::min(top + scene::SVar(189), kH); ++y)
    for (int x = std::max(left, 0); x < std::min(left + scene::SVar(188), kW); ++x)
      area.push_back(screen[static_cast<size_t>(y) * kW + x]);
  return area;
}

TEST_F(TestGame, ModeSwitchKeepsTheTypedPage) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  ASSERT_GT(scene::TextPage.GlyphSpriteList.count, 0);
  ASSERT_TRUE(RunFrames(1));
  const Frame typed = TextArea();
  ASSERT_FALSE(typed.empty());
  // The same area without its characters, to be sure they show in it.
  const int count = scene::TextPage.GlyphSpriteList.count;
  scene::TextPage.GlyphSpriteList.count = 0;
  ASSERT_TRUE(RunFrames(1));
  ASSERT_GT(Differences(TextArea(), typed), 0);
  scene::TextPage.GlyphSpriteList.count = count;

  ASSERT_EQ(screens::SetScreenMode(2), 0);
  ASSERT_TRUE(RunFrames(1));
  ASSERT_EQ(screens::SetScreenMode(0), 0);
  ASSERT_TRUE(RunFrames(1));
  EXPECT_EQ(Differences(TextArea(), typed), 0);
}

}  // namespace
