// The right-click menu over the script's own moves: opened with "Ｑセーブ" hovered while a timed
// wait runs on into the gallery, the map select or the credits, it closes as that screen takes
// the place of plain play. It is not drawn over that screen, nor after the credits, and the
// first click after reaches the screen (or the line after the credits), not the menu's item.
#include <string>

#include "program/testgame_fixture.h"
#include "screens/dialog_state.h"
#include "screens/save_files.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace screens {
namespace {

using namespace testgame;

struct ScriptMove {
  const char* chapter;  // its source gets a timed wait after the line `after`
  const char* after;
  int mode;             // the game mode the script moves play to
  bool click_after_it;  // the click comes once play is back (the credits end by themselves)
};

class MenuOverAScriptMove : public TestGame, public ::testing::WithParamInterface<ScriptMove> {
 protected:
  void SetUp() override {
    TestGame::SetUp();
    if (HasFatalFailure()) return;
    RebuildScripts(std::string(GetParam().chapter) + ".S", GetParam().after, "@SLEEP 500");
    if (HasFatalFailure()) return;
    platform::LibraryShutdown();
    StartGame();
  }
};

constexpr int kMenuX = 400, kMenuY = 100;              // where the right click opens it
constexpr int kQuickSaveY = kMenuY + 20 * 4 + 10;      // the fifth row
constexpr uint32_t kHoverBar = 0xFF3030FFu;

TEST_P(MenuOverAScriptMove, ClosesTheMenuAndTheNextClickRunsNoItem) {
  namespace kt = platform::kit_testing;
  const ScriptMove& move = GetParam();
  script::SetS(script::kSPlayState, script::kPlayGame);
  script::SetG(script::kGRightClick, 0);
  StartChapter(move.chapter);
  ASSERT_TRUE(RunFrames(2));
  ASSERT_GT(core::g.WaitTimer, 0);
  kt::InjectMouseMove(kMenuX, kMenuY);
  kt::InjectMouseButton(1, true);
  ASSERT_TRUE(program::RunFrameLoopOnce());
  kt::InjectMouseButton(1, false);
  ASSERT_TRUE(program::RunFrameLoopOnce());
  ASSERT_EQ(Popup.PopupKind, 1);
  kt::InjectMouseMove(kMenuX + 20, kQuickSaveY);
  ASSERT_TRUE(RunFrames(2));
  ASSERT_EQ(Popup.PopupHover, 5);

  ASSERT_TRUE(RunUntilMode(move.mode, 120));
  EXPECT_EQ(Popup.PopupKind, 0);
  if (move.click_after_it) {
    ASSERT_TRUE(RunUntilMode(core::kModeScript, 3000));
  }
  ASSERT_TRUE(RunFrames(2));
  EXPECT_NE(Screen()[static_cast<size_t>(kQuickSaveY + 5) * kW + kMenuX + 77], kHoverBar) << "menu drawn";
  ClickAt(kMenuX + 20, kQuickSaveY);
  EXPECT_FALSE(QuickSaveExists()) << "the click ran Ｑセーブ";
  EXPECT_EQ(Popup.PopupKind, 0);
}

INSTANTIATE_TEST_SUITE_P(Chapters, MenuOverAScriptMove,
                         ::testing::Values(ScriptMove{"GALLERY", "!E100=1", core::kModeGallery, false},
                                           ScriptMove{"MAPDICT", ":TOP", core::kModeTitleScreen, false},
                                           ScriptMove{"CREDITS",
                                                      "; two cross-fading pictures, with a gap, then the "
                                                      "fade back to play and a line to click",
                                                      core::kModeCredits, true}),
                         [](const ::testing::TestParamInfo<ScriptMove>& row) {
                           return std::string(row.param.chapter);
                         });

}  // namespace
}  // namespace screens
