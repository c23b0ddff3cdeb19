// The whole test game played as a newcomer plays it, with clicks alone: the story and the
// picture show lead to the chapter menu, every chapter picked there comes back to it, and the
// menu's last item ends the game. On the way the player tries the screens a button opens: the
// font chooser of the settings, every gallery page with the character viewer, and the save
// screen's copy and move.
#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program/testgame_fixture.h"
#include "scene/characters.h"
#include "scene/choices.h"
#include "scene/scene_state.h"
#include "screens/font_chooser.h"
#include "screens/gallery_viewer.h"
#include "screens/save_files.h"
#include "screens/saveload_screen.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace testgame {
namespace {

namespace kt = platform::kit_testing;

// The exit question's "no" and "yes" buttons (panel 400 × 160 in the middle, buttons 96 × 32).
constexpr int kNoX = 702, kYesX = 502, kPanelButtonY = 402;
// The settings' font button; the character viewer's right arrow of its first row.
constexpr int kFontButtonX = 640, kFontButtonY = 564;
constexpr int kCharacterRightX = 1095, kCharacterRowY = 485;

// What the route has seen on its way.
bool font_chooser_seen = false;
std::set<int> viewer_pages;
bool second_track_played = false;

// What the game says on stderr while the route plays; given back to stderr when the route
// stops before it is read.
class SaidOnStderr {
 public:
  SaidOnStderr() { ::testing::internal::CaptureStderr(); }
  ~SaidOnStderr() {
    if (!taken_) std::fputs(Take().c_str(), stderr);
  }
  std::string Take() {
    taken_ = true;
    return ::testing::internal::GetCapturedStderr();
  }

 private:
  bool taken_ = false;
};

// The lines that say a name the scripts give is not in the game, or cannot be read from it.
std::vector<std::string> NamesNotFound(const std::string& said) {
  std::vector<std::string> lines;
  std::istringstream in(said);
  for (std::string line; std::getline(in, line);)
    if (line.find(" named ") != std::string::npos || line.find("cannot be read") != std::string::npos)
      lines.push_back(line);
  return lines;
}

class Route : public TestGame {
 protected:
  // The chapter menu shows its groups: its SELECT of six buttons, faded in.
  static bool AtMenu() {
    return script::Script.Slots[0].name == "MENU" && core::g.GameMode == core::kModeChoices &&
           scene::Choices.ShownChoiceCount == 6 && core::g.EffectWait == core::kEffectNone;
  }
  static void RightClick() {
    kt::InjectMouseButton(1, true);
    ASSERT_TRUE(program::RunFrameLoopOnce());
    kt::InjectMouseButton(1, false);
    ASSERT_TRUE(program::RunFrameLoopOnce());
  }
  // One step of a player who wants to get on: the answer each screen needs, else a frame.
  static void PlayStep() {
    const core::CoreState& g = core::g;
    if (g.MovieGraph != -1) {  // the decoder runs on real time
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      kt::AdvanceClock(16);
    }
    // the name entry: a full-width name, then Enter
    if (g.ConfirmActive == core::kDialogNameEntry) {
      kt::InjectTextInput("\xE3\x83\xA6\xE3\x82\xA6");
      kt::InjectKey(kEnterKey, true);
      ASSERT_TRUE(RunFrames(2));
      kt::InjectKey(kEnterKey, false);
    } else if (g.ConfirmActive == core::kDialogExit) {
      ClickAt(kNoX, kPanelButtonY);
    } else if (g.ConfirmActive != core::kDialogNone) {
      ASSERT_TRUE(RunFrames(1));  // a notice fades by itself
    } else if (g.SystemScreen == core::kScreenSettings && g.EffectWait != core::kEffectNone) {
      ASSERT_TRUE(RunFrames(1));  // the settings' opening transition
    } else if (g.SystemScreen == core::kScreenSettings) {
      TryTheFontChooser();
      ClickAt(1150, 640);  // settings: OK
    } else if (g.SystemScreen == core::kScreenDictionary) {
      RightClick();  // the dictionary closes with a right click
    } else if (g.SystemScreen != core::kScreenNone) {
      ASSERT_TRUE(RunFrames(1));
    } else if (g.EffectWait != core::kEffectNone) {
      ASSERT_TRUE(RunFrames(1));
    } else if (g.GameMode == core::kModeChoices) {
      ClickChoice(scene::Choices.ShownChoiceCount);  // the last item: the way on
    } else if (g.GameMode == core::kModeClickMap) {
      ClickChoice(1);
    } else if (g.GameMode == core::kModeTitleScreen) {
      kt::InjectMouseMove(300, 200);  // the map select's first area
      ASSERT_TRUE(RunFrames(2));
      ClickAt(300, 200);
    } else if (g.GameMode == core::kModeGallery) {
      viewer_pages.insert(screens::Viewer.ViewerPage);
      if (screens::Viewer.ViewerPage == 3) TryTheSecondTrack();
      if (screens::Viewer.ViewerPage == 4) TryTheCharacterViewer();
      ClickAt(1200, 680);  // the gallery's EXIT
    } else if (g.GameMode == core::kModeScript && g.InputWait != core::kWaitNone) {
      Click();
    } else {
      ASSERT_TRUE(RunFrames(1));
    }
  }
  // The settings' font button opens the chooser over the screen; a right click closes it.
  static void TryTheFontChooser() {
    if (font_chooser_seen) return;
    ClickAt(kFontButtonX, kFontButtonY);
    ASSERT_EQ(screens::FontChooser.FontChooserOpen, 1) << "the font button opens the font chooser";
    font_chooser_seen = true;
    RightClick();
    ASSERT_EQ(screens::FontChooser.FontChooserOpen, 0);
    ASSERT_EQ(core::g.SystemScreen, core::kScreenSettings) << "the settings stay open";
  }
  // The music room plays its second entry's track.
  static void TryTheSecondTrack() {
    if (second_track_played) return;
    ClickAt(380, 165);
    EXPECT_EQ(screens::Viewer.musicNumber, 2);
    second_track_played = true;
  }
  // The character viewer shows a character of the set; its arrow steps to the next one.
  static void TryTheCharacterViewer() {
    const platform::AnsiString first = scene::CharacterSlotName(0);
    EXPECT_EQ(first, "#GIRLA1X");
    ClickAt(kCharacterRightX, kCharacterRowY);
    EXPECT_EQ(scene::CharacterSlotName(0), "#BOYA");
  }
  // The save screen, opened as the window menu opens it: a save into slot 1, its copy into
  // slot 2 with the copy button, and that copy moved on to slot 4 with the move button.
  static void TryCopyAndMove() {
    screens::OpenSaveLoadScreen(screens::kSaveMode);
    ASSERT_TRUE(RunFrames(2));
    ASSERT_TRUE(RunUntilEffectsEnd(120));
    ASSERT_EQ(core::g.SystemScreen, core::kScreenSaveLoad);
    const struct { int x, y; } slot1{200, 140}, slot2{800, 140}, slot4{800, 250}, copy{830, 675}, move{950, 675};
    ClickAt(slot1.x, slot1.y);
    for (const auto& step : {copy, slot1, slot2, move, slot2, slot4}) ClickAt(step.x, step.y);
    EXPECT_TRUE(screens::SlotFileExists(1));
    EXPECT_FALSE(screens::SlotFileExists(2)) << "the copy moved on";
    EXPECT_TRUE(screens::SlotFileExists(4));
    ClickAt(1190, 675);  // close
    ASSERT_EQ(core::g.SystemScreen, core::kScreenNone);
  }
  // Plays until the chapter menu shows; false when it does not within `limit` steps.
  static bool PlayUntilMenu(int limit) {
    for (int step = 0; step < limit; ++step) {
      if (AtMenu()) return true;
      PlayStep();
      if (::testing::Test::HasFatalFailure()) return false;
    }
    return AtMenu();
  }
  // Every button shows its text: a text wider than the button picture would draw nothing.
  static void ExpectButtonTexts() {
    for (int i = 0; i < scene::Choices.ShownChoiceCount; ++i) {
      const int image = scene::Choices.buttons[static_cast<size_t>(i)].image;
      const uint8_t* p = platform::GetSoftImagePixels(image);
      const int pitch = platform::GetSoftImagePitch(image);
      int w = 0, h = 0;
      ASSERT_EQ(platform::QuerySoftImageSize(image, &w, &h), 0);
      bool drawn = false;
      for (int y = 0; y < h && !drawn; ++y)
        for (int x = 0; x < w && !drawn; ++x) drawn = p[y * pitch + 4 * x + 3] != 0;
      EXPECT_TRUE(drawn) << "button " << i + 1 << " of " << scene::Choices.ShownChoiceCount;
    }
  }
  // Picks button `n` of the current menu question and waits for the next question or chapter.
  static void Pick(int n) {
    ExpectButtonTexts();
    ClickChoice(n);
    ASSERT_TRUE(RunUntilMode(core::kModeChoices, 600) || script::Script.Slots[0].name != "MENU");
    ASSERT_TRUE(RunUntilEffectsEnd(300));
  }
};

TEST_F(Route, EveryChapterComesBackToTheMenuAndTheMenuQuits) {
  font_chooser_seen = false;
  viewer_pages.clear();
  second_track_played = false;
  SaidOnStderr said;
  ASSERT_TRUE(PlayUntilMenu(20000)) << "the story and the picture show lead to the menu";
  EXPECT_EQ(core::g.AutoMode, 0) << "no auto mode runs on into the chapters";

  const struct {
    int group, item;
    const char* script;
  } chapters[] = {
      {1, 1, "_START"},   {1, 2, "PICTURES"}, {2, 1, "STAGE"},   {2, 2, "TRANSITIONS"}, {2, 3, "OBJECTS"},
      {2, 4, "CHOICES"},  {3, 1, "SOUNDS"},   {3, 2, "MOVIE"},   {4, 1, "SAVES"},       {4, 2, "SAVELOAD"},
      {4, 3, "SETTINGS"}, {4, 4, "MODES"},    {4, 5, "BACKLOG"}, {4, 6, "DIALOGS"},     {5, 1, "GALLERY"},
      {5, 2, "CREDITS"},  {5, 3, "MAPDICT"},
  };
  for (const auto& chapter : chapters) {
    SCOPED_TRACE(chapter.script);
    ASSERT_TRUE(AtMenu());
    Pick(chapter.group);
    ExpectButtonTexts();
    ClickChoice(chapter.item);
    ASSERT_TRUE(RunFrames(2));
    EXPECT_EQ(script::Script.Slots[0].name, chapter.script);
    if (std::string(chapter.script) == "SAVELOAD") {
      ASSERT_TRUE(RunUntilClickWait(300));
      TryCopyAndMove();
    }
    ASSERT_TRUE(PlayUntilMenu(20000)) << "the chapter comes back to the menu";
    for (const auto& name : scene::Scene.ObjectNames) EXPECT_EQ(name, "") << "an object stays from the chapter";
    EXPECT_EQ(scene::Scene.face.FaceTextShift, 0) << "the text keeps the room of a face";
  }

  EXPECT_TRUE(font_chooser_seen);
  EXPECT_EQ(viewer_pages, (std::set<int>{1, 2, 3, 4})) << "every gallery page, the character viewer too";

  ClickChoice(6);  // end the game: the question, then yes
  for (int frame = 0; frame < 120 && core::g.ConfirmActive != core::kDialogExit; ++frame)
    ASSERT_TRUE(RunFrames(1));
  ASSERT_EQ(core::g.ConfirmActive, core::kDialogExit);
  ClickAt(kYesX, kPanelButtonY);
  EXPECT_EQ(core::g.QuitRequested, 1);

  // The game ships every voice, track and picture its scripts name, but for the face the stage
  // chapter leaves out on purpose.
  EXPECT_TRUE(second_track_played);
  EXPECT_EQ(NamesNotFound(said.Take()),
            std::vector<std::string>{
                "kyve: script STAGE, line 40: no picture named \"FC_NONE\" in the game; skipped"});
}

}  // namespace
}  // namespace testgame
