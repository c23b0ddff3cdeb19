// The backlog list and replay over hand-made backlog lists: rows and their wrap, headers and
// voice buttons, scrolling and dragging limits, the composed list, and the replay's pages and
// the scene it restores.
#include "screens/backlog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/scene_fixture.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/script_error.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace screens {
namespace {

using platform::AnsiString;
using Rows = std::vector<std::string>;

const std::string kSmallA = "\x82\x9f";  // ぁ: its trail byte lies in the lead-byte range
const std::string kA = "\x82\xa0";       // あ
const std::string kWideA = "\x82\x81";   // ａ: a trail byte in the lead-byte range too
const std::string kStop = "\x81\x42";    // 。 may not begin a row
const std::string kComma = "\x81\x41";   // 、 neither

std::vector<AnsiString> Voices;
void RecordVoice(const AnsiString& name) { Voices.push_back(name); }

Rows Wrapped(std::string_view text, int32_t wrap) {
  StringList rows;
  WrapBacklogText(text, wrap, rows);
  return rows.items;
}

TEST(BacklogWrap, CutsAtCharacterBoundariesAndLineBreaks) {
  struct Case {
    std::string text;
    int32_t wrap;
    Rows rows;
  } cases[] = {
      {"abcd", 4, {"abcd"}},                       // exactly W bytes: one row
      {"abc" + kA, 4, {"abc", kA}},                // byte W begins a double-byte character
      {kSmallA + "aaa", 2, {kSmallA, "aa", "a"}},  // a trail byte is no lead byte
      {"a" + kWideA + kWideA, 3, {"a" + kWideA, kWideA}},
      {"ab\ncd", 10, {"ab", "cd"}},
      {"abcdef\ngh", 4, {"abcd", "ef", "gh"}},
      {"ab\n", 10, {"ab"}},
      {"\nx", 10, {"", "x"}},
      {"abcd", 0, {"ab", "cd"}},                   // no room at all: two bytes a row
      {"abc", -7, {"ab", "c"}},
      {kA + kA, 1, {kA, kA}},
      {"a\x82", 2, {"a\x82"}},                      // a lead byte at the end stands alone
  };
  for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text, c.wrap), c.rows) << c.text << " / " << c.wrap;
}

// The message window's no-line-start rule: no row begins with a closing mark or a small kana.
TEST(BacklogWrap, ClosingMarksBeginNoRow) {
  struct Case {
    std::string text;
    int32_t wrap;
    Rows rows;
  } cases[] = {
      {kA + kA + kStop, 4, {kA + kA + kStop}},                      // ending the text: hangs
      // Ending a line: hangs; the line break then gives its row, as after any full row.
      {kA + kA + kStop + "\n" + kA, 4, {kA + kA + kStop, "", kA}},
      {"a" + kA + kSmallA, 3, {"a" + kA + kSmallA}},                 // small kana hang too
      {kA + kA + kStop + kA, 4, {kA, kA + kStop, kA}},              // mid-line: carried along
      {kA + kComma + kStop + kA, 4, {kA + kComma, kStop + kA}},     // a closing mark stays put
      {kA + kStop + kA, 2, {kA, kStop, kA}},                        // a carry never empties a row
  };
  for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text, c.wrap), c.rows) << c.text << " / " << c.wrap;
}

class BacklogTest : public scene::testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene::TextPage = scene::TextImagesState{};
    scene::CreateMessageLists();
    scene::Message = scene::MessageTextState{};
    Backlog = BacklogState{};
    Backlog.PlayVoice = RecordVoice;
    Voices.clear();
    auto& cfg = core::g.Config.Cfg;
    cfg[core::kCfgPitchX] = 8;    // pitch: wrap width (40 / 8) × 2 − 2 = 8 bytes
    cfg[96] = 50;   // bar at (50, 2), 10 × 40
    cfg[97] = 2;
    cfg[98] = 10;   // thumb track from y 12 to 22
    cfg[99] = 20;
    cfg[100] = 0;
    cfg[101] = 0;   // up button at y 2, down at y 32
    cfg[102] = 30;
    cfg[103] = 0;
    cfg[104] = 40;  // text area 40 × 60 at (4, 4): (60 − 20) / 10 = 4 rows
    cfg[105] = 60;
    cfg[106] = 4;
    cfg[107] = 4;
    cfg[108] = 10;
    cfg[109] = 30;
    cfg[110] = 0;
    MakePart(0, 10, 40, 0xFF102030);  // bar
    MakePart(1, 10, 4, 0xFF405060);   // thumb
    MakePart(2, 10, 6, 0xFF00FF00);   // up
    MakePart(3, 10, 6, 0xFF00FF01);
    MakePart(4, 10, 6, 0xFF0000FF);   // down
    MakePart(5, 10, 6, 0xFF0000FE);
    MakePart(6, 8, 8, 0xFFAA0000);    // voice button
    MakePart(7, 8, 8, 0xFFBB0000);
  }
  void TearDown() override {
    if (core::g.SystemScreen == core::kScreenBacklog) CloseBacklogScreen();
  }
  static void MakePart(int i, int w, int h, uint32_t argb) {
    const int soft = platform::NewArgbSoftImage(w, h);
    platform::ClearSoftImageToColor(soft, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
    scene::Window.BacklogPartImages[static_cast<size_t>(i)] = soft;
  }
  static void AddPage(const std::string& text, const std::string& speaker = ",",
                      const std::string& background = "", const std::string& characters = "") {
    scene::BacklogLists& b = scene::TextPage.Backlog;
    b.text.Add(text);
    b.background.Add(background);
    b.characters.Add(characters);
    b.speaker.Add(speaker);
  }
  static void HoverAt(int x, int y) {
    core::g.MouseX = x;
    core::g.MouseY = y;
    UpdateBacklogHover();
  }
  static int Top() {
    return std::max(Backlog.BacklogLines.Count() - Backlog.BacklogVisibleLines - Backlog.BacklogPosition + 1, 0);
  }
};

TEST_F(BacklogTest, RowsHoldBlankRowsHeadersAndWrappedText) {
  core::g.Config.Cfg[110] = 2;
  AddPage("one");
  AddPage("two", "Ann,");
  AddPage("three", ",V01");
  OpenBacklogScreen();
  EXPECT_EQ(core::g.SystemScreen, core::kScreenBacklog);
  EXPECT_EQ(Backlog.BacklogLines.items, (Rows{"", "", "one", "", "", ">Ann,", "two", "", "", ">,V01", "three"}));
  EXPECT_EQ(Backlog.BacklogVisibleLines, 4);
  CloseBacklogScreen();
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
  EXPECT_EQ(Backlog.BacklogLines.Count(), 0);
}

TEST_F(BacklogTest, VoicesGoToTheHeaderRowAndTheRowsBelowIt) {
  AddPage("abcdefgh12345678", "Ann,V01,V02,V03");
  OpenBacklogScreen();  // rows: header, two text rows, shown from the top
  ASSERT_EQ(Backlog.BacklogLines.Count(), 3);
  EXPECT_EQ(Backlog.BacklogVoiceSlots[0], "V01");
  EXPECT_EQ(Backlog.BacklogVoiceSlots[1], "V02");
  EXPECT_EQ(Backlog.BacklogVoiceSlots[2], "V03");
  EXPECT_EQ(Backlog.BacklogVoiceSlots[3], "");
  AddPage("x", ",V04,V05,V06,V07,V08");
  CloseBacklogScreen();
  OpenBacklogScreen();  // five rows: the newest four show, the last voices have no row
  EXPECT_EQ(Backlog.BacklogVoiceSlots[2], "V04");
  EXPECT_EQ(Backlog.BacklogVoiceSlots[3], "V05");
  EXPECT_EQ(Backlog.BacklogVoiceSlots[4], "");
}

TEST_F(BacklogTest, MoreVisibleRowsThanVoiceSlotsKeepToTheSlots) {
  core::g.Config.Cfg[105] = 420;  // 40 rows
  std::string voices = ",";
  for (int i = 0; i < 30; ++i) voices += "V" + std::to_string(i) + (i < 29 ? "," : "");
  AddPage("a", voices);
  OpenBacklogScreen();
  EXPECT_EQ(Backlog.BacklogVisibleLines, 40);
  EXPECT_EQ(Backlog.BacklogVoiceSlots[0], "V0");
  EXPECT_EQ(Backlog.BacklogVoiceSlots[kBacklogVoiceSlots - 1], "V19");
  HoverAt(30, 4 + 39 * 10);
  EXPECT_EQ(Backlog.BacklogHover, 0);
  DrawBacklogScreen();
}

TEST_F(BacklogTest, OlderStepsRunPastTheTopAndNewerStepsCountBack) {
  for (int i = 0; i < 6; ++i) AddPage("p" + std::to_string(i));
  OpenBacklogScreen();  // L 6, V 4
  EXPECT_EQ(Top(), 2);
  EXPECT_EQ(Backlog.BacklogThumbOffset, 10);
  core::g.WheelDelta = 1;
  for (int i = 0; i < 10; ++i) WheelBacklogScreen();
  EXPECT_EQ(Backlog.BacklogPosition, 7);  // L + 1
  EXPECT_EQ(Top(), 0);
  EXPECT_EQ(Backlog.BacklogThumbOffset, 0);
  core::g.WheelDelta = -1;
  WheelBacklogScreen();
  WheelBacklogScreen();
  EXPECT_EQ(Backlog.BacklogPosition, 5);
  EXPECT_EQ(Top(), 0);
  WheelBacklogScreen();
  EXPECT_EQ(Top(), 0);
  EXPECT_EQ(Backlog.BacklogPosition, 4);
  WheelBacklogScreen();
  EXPECT_EQ(Top(), 0);
  WheelBacklogScreen();  // below L − V + 1: the view moves again
  EXPECT_EQ(Backlog.BacklogPosition, 2);
  EXPECT_EQ(Top(), 1);
  for (int i = 0; i < 10; ++i) WheelBacklogScreen();
  EXPECT_EQ(Backlog.BacklogPosition, 1);
}

TEST_F(BacklogTest, AnEmptyBacklogRefusesEveryStep) {
  OpenBacklogScreen();
  core::g.WheelDelta = 1;
  WheelBacklogScreen();
  EXPECT_EQ(Backlog.BacklogPosition, 1);
  HoverAt(55, 13);
  ClickBacklogScreen(1);
  EXPECT_EQ(Backlog.BacklogPosition, 1);
  DrawBacklogScreen();
}

TEST_F(BacklogTest, HeldButtonsStepOncePerFrame) {
  for (int i = 0; i < 6; ++i) AddPage("p");
  OpenBacklogScreen();
  HoverAt(55, 3);
  EXPECT_EQ(Backlog.BacklogHover, 1);
  core::g.MouseButtons = 1;
  TickBacklogScreen();
  TickBacklogScreen();
  EXPECT_EQ(Backlog.BacklogPosition, 3);
  HoverAt(55, 33);
  EXPECT_EQ(Backlog.BacklogHover, 2);
  TickBacklogScreen();
  EXPECT_EQ(Backlog.BacklogPosition, 2);
  core::g.MouseButtons = 0;
  TickBacklogScreen();
  EXPECT_EQ(Backlog.BacklogPosition, 2);
}

TEST_F(BacklogTest, DraggingTheThumbFollowsTheMouse) {
  for (int i = 0; i < 14; ++i) AddPage("p");
  OpenBacklogScreen();  // L 14, V 4
  HoverAt(55, 14);
  ASSERT_EQ(Backlog.BacklogHover, 3);
  ClickBacklogScreen(1);
  EXPECT_EQ(Backlog.BacklogDragging, 1);
  // d = 14 − 12 − 2 = 0: the oldest place, (14 − 4 + 1) × 20 / 20 + 1.
  EXPECT_EQ(Backlog.BacklogPosition, 12);
  EXPECT_EQ(Top(), 0);
  HoverAt(0, 100);  // past the range: the newest place
  EXPECT_EQ(Backlog.BacklogPosition, 1);
  HoverAt(0, 24);   // d = 10: half way
  EXPECT_EQ(Backlog.BacklogPosition, 6);
  ReleaseBacklogScreen();
  HoverAt(0, 100);
  EXPECT_EQ(Backlog.BacklogPosition, 6);
}

TEST_F(BacklogTest, NoRowPitchOrDragRangeDividesByZero) {
  core::g.Config.Cfg[108] = 0;
  core::g.Config.Cfg[98] = 0;
  core::g.Config.Cfg[99] = 0;
  core::g.Config.Cfg[109] = 200;
  core::g.Config.Cfg[core::kCfgPitchX] = 0;
  for (int i = 0; i < 5; ++i) AddPage("page", "A,V1");
  OpenBacklogScreen();
  EXPECT_EQ(Backlog.BacklogVisibleLines, 40);
  EXPECT_EQ(Backlog.BacklogLines.items[1], "pa");
  HoverAt(55, 4);
  ASSERT_EQ(Backlog.BacklogHover, 3);
  ClickBacklogScreen(1);
  HoverAt(55, 40);
  EXPECT_EQ(Backlog.BacklogPosition, 1);
  DrawBacklogScreen();
}

TEST_F(BacklogTest, AVoiceButtonReplaysItsVoice) {
  AddPage("hello", "Ann,V01,V02");
  OpenBacklogScreen();
  HoverAt(31, 4 + 10 + 5);  // row 1: the second voice
  EXPECT_EQ(Backlog.BacklogHover, 11);
  ClickBacklogScreen(1);
  HoverAt(10, 5);
  ClickBacklogScreen(1);
  EXPECT_EQ(Voices, (std::vector<AnsiString>{"V02"}));
  ClickBacklogScreen(2);
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
}

// A page read from a save does not know where its voices were written: a voice of it that the
// game lacks is said as a backlog page's, not at the line the player is on now.
TEST_F(BacklogTest, AMissingVoiceOfASavedPageIsSaidAsTheBacklogs) {
  AddPage("hello", "Ann,V01");
  script::Script.Slots[0].name = "NOW";
  Backlog.PlayVoice = [](const AnsiString& name) { script::TellMissingName("voice", name); };
  OpenBacklogScreen();
  HoverAt(31, 4 + 5);
  ::testing::internal::CaptureStderr();
  ClickBacklogScreen(1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kyve: a backlog page from before the game was loaded: no voice named \"V01\" in the "
            "game; skipped\n");
  script::Script = script::ScriptState{};
}

TEST_F(BacklogTest, TheListIsComposedAtTheGameLayout) {
  AddPage("hi", ",V01");
  OpenBacklogScreen();
  HoverAt(55, 33);
  platform::ClearDrawTarget();
  DrawBacklogScreen();
  using scene::testing::ScreenPixel;
  EXPECT_EQ(ScreenPixel(50, 20), 0xFF102030u);             // bar
  EXPECT_EQ(ScreenPixel(50, 2), 0xFF00FF00u);              // up, normal
  EXPECT_EQ(ScreenPixel(50, 32), 0xFF0000FEu);             // down, hovered
  EXPECT_EQ(ScreenPixel(50, 12), 0xFF405060u);             // thumb at the top of its track
  EXPECT_EQ(ScreenPixel(30, 4), 0xFFAA0000u);              // voice button of the header row
  EXPECT_NE(ScreenPixel(30, 4 + 10), 0xFFAA0000u);
}

TEST_F(BacklogTest, ClearingTheBacklogEmptiesTheListsAndThePageLines) {
  AddPage("one", "Ann,V1");
  scene::TextPage.PageLines.Add("on screen");
  scene::RegisterMessageCommands(script::Commands);
  script::Commands.ClearBacklog();
  EXPECT_EQ(scene::TextPage.PageLines.Count(), 0);
  for (const StringList* list : {&scene::TextPage.Backlog.text, &scene::TextPage.Backlog.background,
                                 &scene::TextPage.Backlog.characters, &scene::TextPage.Backlog.speaker}) {
    EXPECT_EQ(list->Count(), 0);
  }
  OpenBacklogScreen();
  EXPECT_EQ(Backlog.BacklogLines.Count(), 0);
}

// The replay: backgrounds, characters and speakers of the entries over an empty scene.
class BacklogReplayTest : public BacklogTest {
 protected:
  void SetUp() override {
    BacklogTest::SetUp();
    scene::Scene.background.BackgroundName = "NOW";
    scene::Scene.characters.shownCount = 1;
    scene::Scene.characters.slots[0].name = "CUR";
    scene::Scene.characters.CharacterLine = 7;
    scene::Message.Speaker = "Now";
    scene::TextPage.PageLines.Add("current");
    script::SetS(script::kSZoomState, script::kZoomOff);
    script::SetS(script::kSZoomFactor, 11);
    AddPage("first\nline", "Ann,V01,V02", "BG1,512,1000,2000", "A,B,120");
    AddPage("second", ",", "BG2", "");
    AddPage("third", "Bob,V03", "BG3", "C,D,E,F,G,H,I,5");
  }
  void TearDown() override {
    if (core::g.SystemScreen == core::kScreenBacklogReplay) LeaveBacklogReplay();
  }
};

TEST_F(BacklogReplayTest, StepsThroughEntriesAndRestoresTheScene) {
  EnterBacklogReplay();
  EXPECT_EQ(core::g.SystemScreen, core::kScreenBacklogReplay);
  EXPECT_EQ(script::GetS(script::kSWindowShown), 1);
  // The newest entry: five of the names take the slots, the line number takes none.
  EXPECT_EQ(scene::Scene.background.BackgroundName, "BG3");
  EXPECT_EQ(scene::Scene.characters.shownCount, 5);
  EXPECT_EQ(scene::Scene.characters.slots[4].name, "G");
  EXPECT_EQ(scene::Scene.characters.CharacterLine, 5);
  EXPECT_EQ(scene::Message.Speaker, "Bob");
  core::g.WheelDelta = 2;
  WheelBacklogReplay();
  EXPECT_EQ(scene::Scene.characters.shownCount, 0);
  EXPECT_EQ(script::GetS(script::kSZoomState), script::kZoomOff);
  WheelBacklogReplay();  // the oldest: zoom on at its stored target
  EXPECT_EQ(scene::Scene.characters.shownCount, 2);
  EXPECT_EQ(scene::Scene.characters.slots[1].name, "B");
  EXPECT_EQ(scene::Scene.characters.CharacterLine, 120);
  // the background layer started the zoom
  EXPECT_EQ(script::GetS(script::kSZoomState), script::kZoomActive);
  EXPECT_EQ(script::GetS(script::kSZoomFactor), 512);
  EXPECT_EQ(script::GetS(script::kSZoomCentreX), 1000);
  EXPECT_EQ(script::GetS(script::kSZoomCentreY), 2000);
  WheelBacklogReplay();
  EXPECT_EQ(Backlog.BacklogPosition, 3);
  EXPECT_EQ(Voices, (std::vector<AnsiString>{"V03", "V01"}));
  ClickBacklogReplay(1);  // newer: no zoom fields end the zoom
  EXPECT_EQ(script::GetS(script::kSZoomState), script::kZoomOff);
  ClickBacklogReplay(1);
  ClickBacklogReplay(1);  // newer than the newest: leave
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
  EXPECT_EQ(scene::Scene.background.BackgroundName, "NOW");
  EXPECT_EQ(scene::Scene.characters.shownCount, 1);
  EXPECT_EQ(scene::Scene.characters.slots[0].name, "CUR");
  EXPECT_EQ(scene::Scene.characters.slots[1].name, "");
  EXPECT_EQ(scene::Scene.characters.CharacterLine, 7);
  EXPECT_EQ(scene::Message.Speaker, "Now");
  EXPECT_EQ(script::GetS(script::kSZoomFactor), 11);
  EXPECT_EQ(script::GetS(script::kSZoomState), script::kZoomOff);
}

TEST_F(BacklogReplayTest, ARightPressLeavesAndOnlyScriptModesEnter) {
  core::g.GameMode = core::kModeGallery;
  EnterBacklogReplay();
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
  core::g.GameMode = core::kModeChoices;
  EnterBacklogReplay();
  ASSERT_EQ(core::g.SystemScreen, core::kScreenBacklogReplay);
  ClickBacklogReplay(2);
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
  EXPECT_EQ(scene::Scene.background.BackgroundName, "NOW");
}

// Leaving the replay puts the name plate back as it was shown: a page after a speaker line
// without a name keeps the name but shows no plate.
TEST_F(BacklogReplayTest, LeavingPutsTheNamePlateBackAsItWasShown) {
  for (const int32_t plate : {scene::kPlateNone, scene::kPlateShown, scene::kPlateUntilNextLine}) {
    scene::Message.NamePlateState = plate;
    EnterBacklogReplay();
    EXPECT_EQ(scene::Message.NamePlateState, scene::kPlateShown) << plate;  // Bob's entry
    ClickBacklogReplay(2);
    EXPECT_EQ(scene::Message.NamePlateState, plate);
    EXPECT_EQ(scene::Message.Speaker, "Now") << plate;
  }
}

TEST_F(BacklogReplayTest, EntriesWithoutSceneShowOnlyTheirText) {
  scene::TextPage.Backlog.background.Clear();  // a shorter list, as a save may give
  EnterBacklogReplay();
  EXPECT_EQ(scene::Scene.background.BackgroundName, "NOW");
  EXPECT_TRUE(Voices.empty());
  core::g.WheelDelta = -2;
  WheelBacklogReplay();
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
}

}  // namespace
}  // namespace screens
