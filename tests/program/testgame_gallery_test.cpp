// The gallery chapter end to end: a shown background and GRA_ENTRY mark pictures seen, VIEWER
// opens the picture page (plates over locked entries, the percentage, the current set's
// button), a set button and a picture open the CG view, the recollection page plays its scene
// and comes back, and the music room plays the entry clicked.
#include <vector>

#include "program/testgame_fixture.h"
#include "screens/gallery_index.h"
#include "screens/gallery_viewer.h"
#include "screens/window_menu.h"
#include "script/script_state.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace screens {
namespace {

using namespace testgame;

std::vector<int> Played;

// Runs frames until the viewer shows `page` and its opening transition is over.
bool RunUntilViewer(int page) {
  for (int frame = 0; frame < 600; ++frame) {
    if (core::g.GameMode == core::kModeGallery && Viewer.ViewerPage == page &&
        core::g.EffectWait == core::kEffectNone)
      return program::RunFrameLoopOnce() && program::RunFrameLoopOnce();
    if (!program::RunFrameLoopOnce()) return false;
  }
  return false;
}

class GalleryChapter : public TestGame {
 protected:
  void SetUp() override {
    TestGame::SetUp();
    if (HasFatalFailure()) return;
    Played.clear();
    Viewer.PlayBgm = [](int n) { Played.push_back(n); };
    StartChapter("GALLERY");
    platform::kit_testing::InjectMouseMove(640, 400);
    ASSERT_TRUE(RunUntilViewer(1));
  }
  void TearDown() override {
    Viewer.PlayBgm = sound::PlayBgm;
    TestGame::TearDown();
  }
  // The page as the viewer should draw it: the normal look, plates blended where entries are
  // locked, the current set's button from the selected look, the percentage from the strip.
  static Frame Expected(const char* page, const std::vector<std::pair<int, int>>& plates, int set_x,
                        int percent) {
    const Bgra look = Load(page), selected = Load("GAL_SEL"), plate = Load("GAL_PLATE"), digits = Load("GAL_DIGITS");
    Frame f(look.px);
    for (auto [px, py] : plates)
      for (int y = 0; y < plate.height; ++y)
        for (int x = 0; x < plate.width; ++x) {
          uint32_t& d = f[static_cast<size_t>(py + y) * kW + px + x];
          d = PictureBlend(plate.At(x, y), d);
        }
    for (int y = 640; y < 720; ++y)
      for (int x = set_x; x < set_x + 150; ++x) f[static_cast<size_t>(y) * kW + x] = selected.At(x, y);
    const int places[] = {percent / 10, percent % 10};
    for (int i = 0; i < 2; ++i)
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x) f[static_cast<size_t>(20 + y) * kW + 1046 + 16 * i + x] = digits.At(x, places[i] * 24 + y);
    return f;
  }
};

// The window menu on the gallery's pages: saving and loading are grey on every page, the one
// the script opens first as much as the next one, opened after EXIT.
class GalleryMenu : public TestGame {};

TEST_F(GalleryMenu, SaveAndLoadAreGreyOnEveryPage) {
  BuildWindowMenu(1);
  script::SetS(script::kSPlayState, script::kPlayGame);
  UpdateWindowMenuItems(0);  // as the chapter menu's save restriction leaves it
  ASSERT_TRUE(MenuItemUsable(kMenuSave));
  StartChapter("GALLERY");
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(RunUntilMode(core::kModeGallery, 600));
    ASSERT_TRUE(RunUntilEffectsEnd(300));
    ASSERT_EQ(Viewer.ViewerPage, page);
    EXPECT_FALSE(MenuItemUsable(kMenuSave));
    EXPECT_FALSE(MenuItemUsable(kMenuLoad));
    EXPECT_TRUE(MenuItemUsable(kMenuConfig));
    ClickAt(1200, 680 + platform::MenuBarHeight());  // EXIT
  }
}

TEST_F(GalleryChapter, PicturePageSetsAndCgView) {
  // Registry: CG01 CG02 CG04 CG03. The background marked CG01, GRA_ENTRY CG03, and the
  // completion rule unlocked CG02 with its entry.
  EXPECT_EQ(GalleryIndex.CgRegistry.items, (std::vector<AnsiString>{"GAL_CG01", "GAL_CG02", "GAL_CG04", "GAL_CG03"}));
  EXPECT_EQ(script::TestSeenFlag(0), 1);
  EXPECT_EQ(script::TestSeenFlag(1), 1);
  EXPECT_EQ(script::TestSeenFlag(2), 0);
  EXPECT_EQ(script::TestSeenFlag(3), 1);
  EXPECT_EQ(Differences(Screen(), Expected("GAL_PAGE", {{300, 120}}, 80, 75)), 0);

  ClickAt(300, 680);  // the second set's button
  ASSERT_EQ(Viewer.ViewerSet, 1);
  ASSERT_TRUE(RunFrames(2));
  EXPECT_EQ(Differences(Screen(), Expected("GAL_PAGE2", {}, 230, 75)), 0);

  ClickAt(160, 165);  // its picture grows to the full screen
  ASSERT_NE(Viewer.cg.CgViewOpen, 0);
  ASSERT_TRUE(RunFrames(20));
  EXPECT_EQ(Differences(Screen(), Load("GAL_CG03").px), 0);
  ClickAt(160, 165);  // the only picture: the view closes
  EXPECT_EQ(Viewer.cg.CgViewOpen, 0);
  ClickAt(1200, 680);  // EXIT: the script goes on to the recollection page
  ASSERT_TRUE(RunUntilViewer(2));
}

TEST_F(GalleryChapter, RecollectionReturnsToItsPageAndTheMusicRoomPlays) {
  ClickAt(1200, 680);
  ASSERT_TRUE(RunUntilViewer(2));
  ClickAt(160, 165);  // the unlocked scene: its two lines, then the page again
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  EXPECT_EQ(script::GetS(script::kSPlayState), script::kPlayRecollection);
  for (int line = 0; line < 2; ++line) {
    ASSERT_TRUE(RunUntilClickWait(300)) << "line " << line + 1 << " of the scene";
    Click();
  }
  ASSERT_TRUE(RunUntilViewer(2));
  EXPECT_EQ(script::GetS(script::kSPlayState), script::kPlayTitle);
  EXPECT_EQ(script::GetS(script::kSWindowShown), 0);
  ClickAt(1200, 680);
  ASSERT_TRUE(RunUntilViewer(3));
  ClickAt(380, 165);
  ClickAt(1050, 680);  // NEXT after the last entry: track 1
  // Pages 1 and 2 (twice) open with their music, 0 (none); the room plays what is clicked.
  EXPECT_EQ(Played, (std::vector<int>{0, 0, 0, 2, 1}));
}

// The gallery chapter reached by a CALL, as a game may reach its gallery, and left by a
// RETURN: its recollection comes back to its page inside that call, and its end returns to the
// caller.
class CalledGallery : public TestGame {
 protected:
  void SetUp() override {
    TestGame::SetUp();
    if (HasFatalFailure()) return;
    RebuildScripts("GALLERY.S", ":END", "@RETURN");
    if (HasFatalFailure()) return;
    platform::LibraryShutdown();
    StartGame();
    Viewer.PlayBgm = [](int) {};
  }
  void TearDown() override {
    Viewer.PlayBgm = sound::PlayBgm;
    TestGame::TearDown();
  }
};

TEST_F(CalledGallery, ARecollectionComesBackInsideTheCallAndTheGalleryReturns) {
  StartChapter("MENU");
  ASSERT_EQ(script::LoadScript("GALLERY", 1), 0);  // as @CALL GALLERY does
  platform::kit_testing::InjectMouseMove(640, 400);
  ASSERT_TRUE(RunUntilViewer(1));
  ClickAt(1200, 680);  // EXIT
  ASSERT_TRUE(RunUntilViewer(2));
  ClickAt(160, 165);  // the scene
  for (int line = 0; line < 2; ++line) {
    ASSERT_TRUE(RunUntilClickWait(300)) << "line " << line + 1 << " of the scene";
    Click();
  }
  ASSERT_TRUE(RunUntilViewer(2));
  EXPECT_EQ(script::Script.CallDepth, 1);
  for (int page : {3, 4}) {
    ClickAt(1200, 680);
    ASSERT_TRUE(RunUntilViewer(page));
  }
  ClickAt(1200, 680);
  ASSERT_TRUE(RunFrames(5));
  EXPECT_NE(core::g.GameMode, core::kModeStopped);
  EXPECT_EQ(script::Script.Slots[0].name, "MENU");
  EXPECT_EQ(script::Script.CallDepth, 0);
}

}  // namespace
}  // namespace screens
