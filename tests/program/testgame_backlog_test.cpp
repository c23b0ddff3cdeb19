// The backlog chapter end to end: pages are kept as the player clicks through them; the wheel
// and the backlog button open the list over the scene, the wheel scrolls it, a voice button
// replays its page's voice and a right click closes it; with the wheel set to the replay, an
// earlier page comes back onto the scene and the scene returns after it, also when Page Up
// opens it over the hidden message window. A right-click menu
// open at the time closes as the list opens, and a screen-mode switch draws it again.
#include <string>
#include <vector>

#include "platform/keyboard_map.h"
#include "program/testgame_fixture.h"
#include "scene/message_text.h"
#include "scene/text_images.h"
#include "screens/backlog.h"
#include "screens/dialog_state.h"
#include "screens/popup_menu.h"
#include "script/engine_variables.h"
#include "script/script_error.h"
#include "script/variables.h"

namespace screens {
namespace {

using namespace testgame;

std::vector<AnsiString> Played;
void RecordVoice(const AnsiString& name) { Played.push_back(name); }

class BacklogChapter : public TestGame {
 protected:
  void SetUp() override {
    TestGame::SetUp();
    if (HasFatalFailure()) return;
    Played.clear();
    Backlog.PlayVoice = RecordVoice;
    StartChapter("BACKLOG");
    for (int page = 0; page < 3; ++page) {
      ASSERT_TRUE(RunUntilClickWait(600)) << "page " << page;
      Click();
    }
    ASSERT_TRUE(RunUntilClickWait(600));
    ASSERT_EQ(scene::TextPage.Backlog.text.Count(), 3);
    Played.clear();
  }
  void TearDown() override {
    Backlog.PlayVoice = sound::PlayVoice;
    TestGame::TearDown();
  }
  // A wheel notch: the window pump takes it after one frame, the next frame's poll routes it.
  static void Wheel(int notches) {
    platform::kit_testing::InjectMouseWheel(notches);
    ASSERT_TRUE(program::RunFrameLoopOnce());
    ASSERT_TRUE(program::RunFrameLoopOnce());
  }
  static void RightClick() {
    namespace kt = platform::kit_testing;
    kt::InjectMouseButton(1, true);
    ASSERT_TRUE(program::RunFrameLoopOnce());
    kt::InjectMouseButton(1, false);
    ASSERT_TRUE(program::RunFrameLoopOnce());
  }
  static int Cfg(int i) { return core::g.Config.Cfg[static_cast<size_t>(i)]; }
};

TEST_F(BacklogChapter, TheWheelOpensTheListWhichScrollsReplaysAVoiceAndCloses) {
  Wheel(1);
  ASSERT_EQ(core::g.SystemScreen, core::kScreenBacklog);
  // Rows: a blank row before each page, headers for the speakers and the voiced pages, the
  // long second page wrapped at 70 bytes.
  const StringList& rows = Backlog.BacklogLines;
  ASSERT_GE(rows.Count(), 9);
  EXPECT_EQ(rows.items[0], "");
  EXPECT_EQ(rows.items[1].substr(0, 1), ">");
  EXPECT_EQ(rows.items[1].substr(rows.items[1].size() - 7), ",BL_V01");
  for (const AnsiString& row : rows.items) EXPECT_LE(row.size(), 70u) << row;

  // The list is drawn over the scene: the base, the bar, and the voice button of the header.
  ASSERT_TRUE(program::RunFrameLoopOnce());
  const Frame frame = Screen();
  const Bgra base = Load("SYS_BL_BASE");
  const Bgra bar = Load("SYS_BL_BAR");
  EXPECT_EQ(frame[static_cast<size_t>(710) * kW + 5], base.At(5, 710) | 0xFF000000u);
  EXPECT_EQ(frame[static_cast<size_t>(360) * kW + 1185], bar.At(5, 300) | 0xFF000000u);

  // The newest page's second voice is on the row below its header.
  int header = -1;
  for (int r = 0; r < kBacklogVoiceSlots; ++r)
    if (Backlog.BacklogVoiceSlots[static_cast<size_t>(r)] == "BL_V02") header = r;
  ASSERT_GE(header, 0);
  EXPECT_EQ(Backlog.BacklogVoiceSlots[static_cast<size_t>(header + 1)], "BL_V03");
  ClickAt(Cfg(109) + 10, Cfg(107) + (header + 1) * Cfg(108) + 10);
  EXPECT_EQ(Played, (std::vector<AnsiString>{"BL_V03"}));

  // Scrolling older: the rows fit the list, so the view stays while the position rises to
  // the end, and comes back as far.
  const int lines = rows.Count();
  for (int i = 0; i < lines + 5; ++i) Wheel(1);
  EXPECT_EQ(Backlog.BacklogPosition, lines + 1);
  for (int i = 0; i < lines + 5; ++i) Wheel(-1);
  EXPECT_EQ(Backlog.BacklogPosition, 1);

  RightClick();
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
  EXPECT_EQ(core::g.InputWait, core::kWaitLineClick);  // the page still waits
}

TEST_F(BacklogChapter, TheBacklogButtonOpensTheList) {
  // Button 3 of the message window (the window stands at S184, S185).
  ClickAt(script::GetS(script::kSWindowX) + Cfg(55) + 20,
          script::GetS(script::kSWindowY) + Cfg(71) + 8);
  EXPECT_EQ(core::g.SystemScreen, core::kScreenBacklog);
  RightClick();
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
}

TEST_F(BacklogChapter, TheReplayBringsBackAPageAndTheScene) {
  script::SetG(script::kGWheelOpensList, 0);
  const AnsiString speaker = scene::Message.Speaker;
  Wheel(1);
  ASSERT_EQ(core::g.SystemScreen, core::kScreenBacklogReplay);
  EXPECT_EQ(Played, (std::vector<AnsiString>{"BL_V02"}));
  Wheel(1);
  Wheel(1);  // the oldest page, with its voice
  EXPECT_EQ(Backlog.BacklogPosition, 3);
  EXPECT_EQ(Played.back(), "BL_V01");
  Wheel(1);
  EXPECT_EQ(Backlog.BacklogPosition, 3);
  for (int i = 0; i < 3; ++i) Wheel(-1);
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
  EXPECT_EQ(scene::Message.Speaker, speaker);
}

// A voice of a kept page that the game lacks is said missing at the line that holds it, from
// the list and from the replay alike, not at the line the player is on now.
TEST_F(BacklogChapter, AMissingVoiceIsSaidAtTheLineThatHoldsIt) {
  // As the sound channels say a voice they cannot find.
  Backlog.PlayVoice = [](const AnsiString& name) { script::TellMissingName("voice", name); };
  ::testing::internal::CaptureStderr();
  Wheel(1);
  ASSERT_EQ(core::g.SystemScreen, core::kScreenBacklog);
  int header = -1;
  for (int r = 0; r < kBacklogVoiceSlots; ++r)
    if (Backlog.BacklogVoiceSlots[static_cast<size_t>(r)] == "BL_V02") header = r;
  ASSERT_GE(header, 0);
  ClickAt(Cfg(109) + 10, Cfg(107) + (header + 1) * Cfg(108) + 10);  // BL_V03
  RightClick();
  script::SetG(script::kGWheelOpensList, 0);
  for (int i = 0; i < 3; ++i) Wheel(1);  // the replay, back to the oldest page and BL_V01
  ASSERT_EQ(core::g.SystemScreen, core::kScreenBacklogReplay);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kyve: script BACKLOG, line 11: no voice named \"BL_V03\" in the game; skipped\n"
            "kyve: script BACKLOG, line 11: no voice named \"BL_V02\" in the game; skipped\n"
            "kyve: script BACKLOG, line 7: no voice named \"BL_V01\" in the game; skipped\n");
}

// Page Up opens the replay while Space has hidden the message window, its fade still under
// way: the window comes back at once with the older page in it, drawn as over plain play, and
// stays shown as the page on screen returns.
TEST_F(BacklogChapter, PageUpOpensTheReplayOverTheHiddenWindow) {
  namespace dik = platform::dik;
  const auto press = [](int code) {
    platform::kit_testing::InjectKey(code, true);
    ASSERT_TRUE(program::RunFrameLoopOnce());
    platform::kit_testing::InjectKey(code, false);
    ASSERT_TRUE(program::RunFrameLoopOnce());
  };
  // All of a frame but the page-end mark's animation in the bottom rows.
  const auto top = [] {
    const Frame f = Screen();
    return Frame(f.begin(), f.begin() + 660 * kW);
  };
  // The replay's first frames, and the way back.
  const auto replay = [&] {
    press(dik::kPageUp);
    EXPECT_EQ(core::g.SystemScreen, core::kScreenBacklogReplay);
    const Frame shown = top();
    press(dik::kPageDown);
    EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
    return shown;
  };
  const Frame page = top();
  const Frame over_play = replay();
  ASSERT_GT(Differences(over_play, page), 0);
  press(dik::kSpace);
  ASSERT_EQ(core::g.SystemScreen, core::kScreenWindowHidden);
  ASSERT_TRUE(RunFrames(4));
  ASSERT_GT(Differences(top(), page), 0);
  EXPECT_EQ(Differences(replay(), over_play), 0);
  EXPECT_EQ(Played, (std::vector<AnsiString>{"BL_V02", "BL_V02"}));
  ASSERT_TRUE(RunUntilEffectsEnd(300));
  ASSERT_TRUE(RunFrames(20));
  EXPECT_EQ(Differences(top(), page), 0);
}

// The list opened by a key or the wheel closes the right-click menu: the menu is not drawn over
// the list, nor does it take the list's next click.
TEST_F(BacklogChapter, AScreenOpenedByKeyOrWheelClosesTheRightClickMenu) {
  namespace kt = platform::kit_testing;
  for (bool by_wheel : {false, true}) {
    SCOPED_TRACE(by_wheel ? "the wheel" : "Backspace");
    kt::InjectMouseMove(400, 100);
    RightClick();
    ASSERT_EQ(Popup.PopupKind, 1);
    kt::InjectMouseMove(420, 100 + 20 * 2 + 10);  // on オート
    ASSERT_TRUE(RunFrames(2));
    ASSERT_EQ(Popup.PopupHover, 3);
    if (by_wheel) {
      Wheel(1);
    } else {
      kt::InjectKey(0x0E, true);
      ASSERT_TRUE(program::RunFrameLoopOnce());
      kt::InjectKey(0x0E, false);
      ASSERT_TRUE(program::RunFrameLoopOnce());
    }
    ASSERT_EQ(core::g.SystemScreen, core::kScreenBacklog);
    EXPECT_EQ(Popup.PopupKind, 0);
    EXPECT_NE(Screen()[static_cast<size_t>(165) * kW + 470], 0xFFC0C0C0u);  // no menu drawn
    RightClick();
    ASSERT_EQ(core::g.SystemScreen, core::kScreenNone);
  }
}

// The W key frees every graph: the open menu is drawn again in the new mode.
TEST_F(BacklogChapter, AScreenModeSwitchDrawsTheOpenMenuAgain) {
  namespace kt = platform::kit_testing;
  kt::InjectMouseMove(400, 100);
  RightClick();
  ASSERT_EQ(Popup.PopupKind, 1);
  const auto press_w = [] {
    kt::InjectKey(0x11, true);
    ASSERT_TRUE(program::RunFrameLoopOnce());
    kt::InjectKey(0x11, false);
    ASSERT_TRUE(program::RunFrameLoopOnce());
  };
  for (int mode : {core::kMaximised, core::kWindowed}) {
    SCOPED_TRACE(mode);
    press_w();
    ASSERT_EQ(core::g.ScreenMode, mode);
    ASSERT_EQ(Popup.PopupKind, 1);
    const platform::KitPoint o = platform::MouseOffset;
    const Frame frame = Screen();
    const platform::BackBufferView b = platform::GetBackBuffer();
    EXPECT_EQ(frame[static_cast<size_t>(o.y + 100) * b.width + o.x + 440], 0xFF000000u);  // frame
    EXPECT_EQ(frame[static_cast<size_t>(o.y + 165) * b.width + o.x + 470], 0xFFC0C0C0u);
  }
  // The top bar of the maximised mode closes when the window comes back with its menu bar.
  RightClick();
  ASSERT_EQ(Popup.PopupKind, 0);
  press_w();
  kt::InjectMouseMove(400, 5);
  ASSERT_TRUE(RunFrames(2));
  ASSERT_EQ(Popup.PopupKind, 2);
  press_w();
  ASSERT_EQ(core::g.ScreenMode, core::kWindowed);
  EXPECT_EQ(Popup.PopupKind, 0);
}

}  // namespace
}  // namespace screens
