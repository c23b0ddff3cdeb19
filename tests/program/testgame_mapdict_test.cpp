// The map select and dictionary chapter end to end: an area is picked on the map select with a
// click, the fade ends it and counts the visit; the chapter registers two terms and opens the
// dictionary, which is paged with its back and next buttons and composed as its pictures say.
#include <initializer_list>
#include <string>

#include "program/testgame_fixture.h"
#include "screens/dictionary.h"
#include "screens/map_select.h"
#include "script/compiled_format.h"
#include "script/variables.h"

namespace screens {
namespace {

using namespace testgame;

int32_t V(int n) { return script::GetVariable(script::kCodeV + n); }

struct Part {
  const char* name;
  int x, y;
};

// A screen's base picture with its parts blended in, as one opaque frame.
Frame BaseWith(const char* base, std::initializer_list<Part> parts) {
  Frame f = Opaque(Load(base));
  for (const Part& b : parts) {
    const Bgra p = Load(b.name);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const int sx = b.x + x, sy = b.y + y;
        if (sx >= kW || sy >= kH) continue;
        uint32_t& d = f[static_cast<size_t>(sy) * kW + sx];
        d = PictureBlend(p.At(x, y), d);
      }
  }
  return f;
}

// The dictionary's base with its six normal buttons.
Frame DictionaryBase() {
  return BaseWith("SYS_MP_BASE", {{"SYS_MP_BAR", 1086, 68}, {"SYS_MP_BACK1", 101, 328}, {"SYS_MP_NEXT1", 1141, 328},
                                  {"SYS_MP_EXIT1", 1167, 643}, {"SYS_MP_UP1", 1079, 607}, {"SYS_MP_DOWN1", 1079, 639}});
}

bool InTextWindow(int x, int y) { return x >= 680 && x < 1060 && y >= 77 && y < 647; }

class MapDictChapter : public TestGame {
 protected:
  // A click on a screen button: the mouse is moved there first and given two frames, as a slow
  // frame can leave the move to the next poll, so the button is hovered when it is pressed.
  static void ClickButton(int x, int y) {
    platform::kit_testing::InjectMouseMove(x, y);
    ASSERT_TRUE(RunFrames(2));
    ClickAt(x, y);
  }
};

TEST_F(MapDictChapter, MapSelectPickThenTheDictionaryPagesBack) {
  StartChapter("MAPDICT");
  for (int frame = 0; frame < 60 && core::g.GameMode != core::kModeTitleScreen; ++frame)
    ASSERT_TRUE(RunFrames(1));
  ASSERT_EQ(core::g.GameMode, core::kModeTitleScreen);
  ASSERT_TRUE(RunUntilEffectsEnd(300));
  platform::kit_testing::InjectMouseMove(300, 200);  // over area A
  ASSERT_TRUE(RunFrames(2));
  Frame map = BaseWith("SYS_CS_BASE", {{"SYS_CS_A1", 212, 100}, {"SYS_CS_B1", 644, 100}, {"SYS_CS_C3", 428, 388}});
  DrawOver(map, Load("SYS_CS_A2"), 212, 100);
  EXPECT_EQ(Differences(Screen(), map), 0);  // C closed, no visits yet, A hovered
  ClickAt(300, 200);
  EXPECT_EQ(V(204), 1);
  ASSERT_TRUE(RunFrames(60));
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  EXPECT_EQ(V(201), 1);
  ASSERT_TRUE(RunUntilClickWait(600));  // the area picked is told
  Click();
  ASSERT_TRUE(RunUntilClickWait(600));
  Click();
  ASSERT_TRUE(RunFrames(2));
  ASSERT_EQ(core::g.SystemScreen, core::kScreenDictionary);
  EXPECT_EQ(Dictionary.DictionaryEntry, 5);
  EXPECT_EQ(Dictionary.DictionaryMax, 6);
  ClickButton(110, 340);  // back: from 5 to 2
  EXPECT_EQ(Dictionary.DictionaryEntry, 2);
  EXPECT_EQ(Dictionary.textHeight, 6 * 30);

  Frame expected = DictionaryBase();
  DrawOver(expected, Load("TIRDIC002"), 176, 40);
  DrawOver(expected, Load("SYS_MP_BACK2"), 101, 328);  // still hovered
  const Frame screen = Screen();
  int differences = 0;
  bool text_drawn = false;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>(y) * kW + x;
      if (InTextWindow(x, y)) {
        text_drawn = text_drawn || screen[i] != expected[i];
        continue;
      }
      differences += screen[i] != expected[i];
    }
  EXPECT_EQ(differences, 0);
  EXPECT_TRUE(text_drawn);

  ClickButton(110, 340);  // back again: only 5 before 2
  EXPECT_EQ(Dictionary.DictionaryEntry, 5);
  ClickButton(1160, 360);  // next, at the right edge of the screen: from 5 wraps to 2
  EXPECT_EQ(Dictionary.DictionaryEntry, 2);
  // The exit button at the bottom right lights up under the mouse.
  platform::kit_testing::InjectMouseMove(1205, 673);
  ASSERT_TRUE(RunFrames(2));
  EXPECT_EQ(Dictionary.DictionaryHoverItem, 4);
  EXPECT_EQ(Screen()[static_cast<size_t>(643 + 5) * kW + 1167 + 5], Load("SYS_MP_EXIT2").At(5, 5) | 0xFF000000u);
  platform::kit_testing::InjectMouseButton(1, true);  // a right press closes
  ASSERT_TRUE(program::RunFrameLoopOnce());
  platform::kit_testing::InjectMouseButton(1, false);
  ASSERT_TRUE(program::RunFrameLoopOnce());
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
}

}  // namespace
}  // namespace screens
