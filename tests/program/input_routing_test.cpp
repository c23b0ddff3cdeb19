// Input polling and routing: which receiver a key, a press, a wheel notch, a move, a dropped
// file or a window-menu item reaches in each play state, and whether it ends the frame.
// Input is injected through the headless kit; the receivers are recorded by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/keyboard_map.h"
#include "platform/kit.h"
#include "program/frame_loop.h"
#include "program/input_poll.h"
#include "program/input_routing.h"
#include "program/input_targets.h"
#include "program/play_reset.h"
#include "scene/scene_state.h"
#include "screens/dialog_state.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace program {
using namespace core;
namespace {

namespace kt = platform::kit_testing;
namespace dik = platform::dik;

// Each receiver appends its name here, and the cases compare the whole string, so both the order
// and the single spaces matter. Apply clears it after its own poll, so a case sees only the calls
// its own input causes.
std::string calls;               // receivers reached, in order, separated by spaces
// Returned by the recorded HandleRightClickMenu. Setting it true makes the menu take the press,
// which cuts the route short right after that call. TearDown puts it back to false.
bool right_click_menu_takes = false;
// Returned by the recorded ClickQuickButton. TearDown resets it together with
// right_click_menu_takes.
bool quick_button_takes = false;

// Joins entries with one space and adds no leading space: Note("A") and then Note("B") gives "A
// B". Press relies on this layout when it strips the hover prefix and its separating space.
void Note(const std::string& what) { calls += (calls.empty() ? "" : " ") + what; }
// Formats a receiver with one int, e.g. Note("PickChoice", 2) records "PickChoice(2)". A negative
// argument shows as "DeleteCharacter(-1)".
void Note(const char* name, int arg) { Note(std::string(name) + "(" + std::to_string(arg) + ")"); }

// Both macros need a variable named t in scope and stringize the member name, so the recorded text
// is always the member's own name. RECORD1 fits only receivers that take a single int.
#define RECORD0(name) t.name = [] { Note(#name); }
#define RECORD1(name) t.name = [](int a) { Note(#name, a); }

// Every receiver of the routing notes its name (and argument) instead of acting.
void RecordEveryTarget() {
  // t is a reference to the global Targets, so these assignments replace the live receivers. SetUp
  // copies Targets before calling this, and TearDown restores the copy.
  InputTargets& t = Targets;
  // Records the text and the call flag joined by a comma, e.g. "LoadScript(CHAPTER.2,0)" in the
  // dropped-file test. It always returns 0.
  t.LoadScript = [](std::string_view text, int is_call) {
    Note("LoadScript(" + std::string(text) + "," + std::to_string(is_call) + ")");
    return 0;
  };
  // Only the name is recorded, so an empty name appears as "ShowFace()", as the CloseSystemScreens
  // case expects.
  t.ShowFace = [](std::string_view name, int) { Note("ShowFace(" + std::string(name) + ")"); };
  // The text argument is ignored; only the kind shows, e.g. "ShowSystemDialog(2)" from the exit
  // menu item.
  t.ShowSystemDialog = [](const platform::AnsiString&, int kind) { Note("ShowSystemDialog", kind); };
  t.ClickQuickButton = [] { Note("ClickQuickButton"); return quick_button_takes; };
  t.HandleRightClickMenu = [](int a) { Note("HandleRightClickMenu", a); return right_click_menu_takes; };
  RECORD0(FlushMessageText); RECORD0(EndMessagePage); RECORD1(ShowWindowFade);
  RECORD1(SetWindowType); RECORD1(QuickButtonAction); RECORD0(QuickButtonReleaseHook);
  RECORD1(PickChoice); RECORD0(HoverChoices); RECORD0(EndChoices); RECORD0(EndClickMap);
  RECORD0(ClearZoomLayers); RECORD1(DeleteCharacter); RECORD1(DeleteScriptObject);
  RECORD0(StopVoice); RECORD0(StopSe); RECORD1(PlayBgm); RECORD1(StopLoopSe); RECORD0(ApplyVolumes);
  RECORD1(SetScreenMode); RECORD1(ClickSystemDialog); RECORD0(UpdateSystemDialogHover);
  RECORD0(UpdatePopupMenuHover); RECORD0(OpenBacklogScreen); RECORD0(CloseBacklogScreen);
  RECORD1(ClickBacklogScreen); RECORD0(ReleaseBacklogScreen); RECORD0(UpdateBacklogHover);
  RECORD0(WheelBacklogScreen); RECORD0(EnterBacklogReplay); RECORD0(LeaveBacklogReplay);
  RECORD1(ClickBacklogReplay); RECORD0(WheelBacklogReplay); RECORD0(OpenConfigScreen);
  RECORD1(CloseConfigScreen); RECORD1(ClickConfigScreen); RECORD0(UpdateConfigHover);
  RECORD1(OpenSaveLoadScreen); RECORD0(CloseSaveLoadScreen); RECORD1(ClickSaveLoadScreen);
  RECORD0(UpdateSaveLoadHover); RECORD0(CloseDictionaryScreen); RECORD1(DictionaryInput);
  RECORD0(DictionaryRelease); RECORD0(DictionaryHover); RECORD0(DictionaryWheel);
  RECORD1(PickMapArea); RECORD0(TitleReleaseHook); RECORD0(HoverMapSelect);
  RECORD0(TitleWheelHook); RECORD0(EndMapSelect); RECORD1(ClickViewer); RECORD0(ReleaseViewer);
  RECORD0(UpdateViewerHover); RECORD0(ViewerWheel); RECORD0(CloseViewer); RECORD1(ClickStaffRoll);
}

// The play state a case starts from: a game running in script mode, the message window shown.
struct PlayState {
  // Cases set fields with C++20 designated initializers, which must name fields in this
  // declaration order. Where a new field goes therefore decides how the cases may set it. Every
  // field not named keeps the default written here.
  int s1 = script::kPlayGame;
  int mode = core::kModeScript;
  int screen = core::kScreenNone;
  int confirm = core::kDialogNone;
  int effect = core::kEffectNone;
  int input_wait = core::kWaitNone;
  // Apply writes this into the kSWindowShown slot. The "Space without a window" case sets it to 0
  // and expects Space to be consumed with no call.
  int s14 = 1;
  // The default -1 leaves every flag clear. A case can set only one flag, because Apply clears all
  // of them before setting this index.
  int disabled = -1;  // index of a KeyDisable flag set
  int screen_mode = core::kWindowed;
  int typing = 0;
  int skip = 0;
  int autoplay = 0;
  int s20 = 0;
  // Apply stores this under kGWheelOpensList. With 1, Up opens the backlog list instead of the
  // replay.
  int g56 = 0;
  // Apply stores this under kGClickKeepsVoice. With 1, a press no longer records StopVoice.
  int g63 = 0;
  // Copied into Script.CancelTarget. The "choices with a cancel" case sets 40, and its right press
  // then skips HandleRightClickMenu.
  int cancel_target = 0;
};

class InputRoutingTest : public ::testing::Test {
 protected:
  // The order matters: the video driver is chosen before the library starts, g is reset before the
  // display mode is set, and Targets and Commands are saved before RecordEveryTarget overwrites
  // them. The final move and polls leave the pointer at a known place with calls cleared.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    g = CoreState{};
    platform::SetDisplayMode(320, 240, 32, 60);
    // An ASSERT in SetUp stops the test before its body runs if the library fails to start.
    ASSERT_EQ(platform::LibraryInitialize(), 0);
    saved_targets_ = Targets;
    saved_commands_ = script::Commands;
    RecordEveryTarget();
    // This receiver lives in script::Commands rather than Targets, so it is recorded separately.
    // saved_commands_ restores it.
    script::Commands.UpdateQuickButtonStates = [] { Note("UpdateQuickButtonStates"); };
    // PressesOutsideTheGameScreenAreNotTaken depends on this x of 10, and its offset case depends
    // on this y of 10.
    kt::InjectMouseMove(10, 10);
    Poll();
    // Apply polls once more and then clears calls, so the hover taken at startup never reaches a
    // test.
    Apply({});
  }
  void TearDown() override {
    Targets = saved_targets_;
    script::Commands = saved_commands_;
    // One test shifts the pointer with MouseOffset, and it must not leak into the next test.
    platform::MouseOffset = {};
    right_click_menu_takes = quick_button_takes = false;
    platform::LibraryShutdown();
  }

  // Pumping the window messages first makes the injected events visible to PollInput. The return
  // value is whether PollInput consumed an event.
  static bool Poll() {
    platform::PumpWindowMessages();
    return PollInput();
  }

  // Puts the play state in place (the input state of the kit stays) and forgets the calls.
  static void Apply(const PlayState& s) {
    // The script state is reset first, so the S and G slots set below are not wiped again.
    script::ResetScriptState();
    g.Config.ScreenWidth = 320;
    g.Config.ScreenHeight = 240;
    g.Config.KeyDisable.fill(0);
    if (s.disabled >= 0) g.Config.KeyDisable[s.disabled] = 1;
    g.GameMode = s.mode;
    g.SystemScreen = s.screen;
    g.ConfirmActive = s.confirm;
    g.EffectWait = s.effect;
    g.InputWait = s.input_wait;
    g.ScreenMode = s.screen_mode;
    scene::Message.TypingState = s.typing;
    g.SkipHeld = s.skip;
    g.AutoMode = s.autoplay;
    // Apply always zeroes the timer. Press cases set it to 200 afterwards to see whether a press
    // ends the wait.
    g.WaitTimer = 0;
    script::Script.CancelTarget = s.cancel_target;
    script::SetS(script::kSPlayState, s.s1);
    script::SetS(script::kSWindowShown, s.s14);
    script::SetS(script::kSForcedAuto, s.s20);
    script::SetG(script::kGWheelOpensList, s.g56);
    script::SetG(script::kGClickKeepsVoice, s.g63);
    Poll();  // the pointer's place is taken for the new state, as when a screen opens
    calls.clear();
  }

  // Presses a key (or a button), polls, and releases it again outside the recorded calls.
  static bool Key(int code) {
    // Only the press poll counts. The release poll's calls are dropped by restoring seen, and its
    // result is ignored.
    kt::InjectKey(code, true);
    const bool consumed = Poll();
    const std::string seen = calls;
    kt::InjectKey(code, false);
    Poll();
    calls = seen;
    return consumed;
  }
  // Every press first takes the pointer's place: the hover calls it starts with are checked
  // here and left out of the calls the cases compare.
  static bool Press(int bits) {
    // OnMouseMove is called directly to learn which hover calls this state makes on its own. The
    // press poll must start with exactly those calls, which are then cut off.
    const std::string before = calls;
    calls.clear();
    OnMouseMove();
    const std::string hover = calls;
    calls.clear();
    for (int bit = 0; bit < 3; ++bit) {
      // Bit b of bits presses button b. For example, bits 3 presses buttons 0 and 1 in one poll,
      // and bits 4 presses only button 2.
      if (bits & (1 << bit)) kt::InjectMouseButton(bit, true);
    }
    const bool consumed = Poll();
    std::string seen = calls;
    // rfind with position 0 only matches at the very start, so this checks that the hover is a
    // prefix. An empty hover always matches.
    EXPECT_EQ(seen.rfind(hover, 0), 0u) << seen << ": a press starts with the hover";
    seen.erase(0, hover.size());
    // After the hover is cut off, the space that Note placed before the next call is removed too.
    if (!seen.empty() && seen[0] == ' ') seen.erase(0, 1);
    // Calls made before the press are kept in front, joined by one space when both parts are
    // non-empty.
    if (!before.empty()) seen = before + (seen.empty() ? "" : " ") + seen;
    for (int bit = 0; bit < 3; ++bit) {
      if (bits & (1 << bit)) kt::InjectMouseButton(bit, false);
    }
    Poll();
    calls = seen;
    return consumed;
  }
  // In the cases, positive counts scroll away from the player (up) and negative counts scroll
  // towards them (down). The return value is whether the poll consumed the wheel.
  static bool Wheel(int notches) {
    kt::InjectMouseWheel(notches);
    return Poll();
  }

 private:
  // Copies taken in SetUp before any receiver was replaced; TearDown assigns them back.
  InputTargets saved_targets_;
  script::CommandTable saved_commands_;
};

struct KeyCase {
  const char* name;
  int code;
  PlayState state;
  bool consumed;
  const char* calls;
};

TEST_F(InputRoutingTest, KeysReachTheirCommandsUnderTheirGates) {
  // Enter and the pad Enter follow the same route as a left press at a running line, which
  // "script: the rest of the line" checks in the press test.
  const char* const kEnterRoute = "HandleRightClickMenu(1) StopVoice ClickQuickButton FlushMessageText";
  const KeyCase cases[] = {
      {"Esc is a right press", dik::kEscape, {}, true, "HandleRightClickMenu(2) StopVoice ClickQuickButton"},
      {"Enter is a left press", dik::kReturn, {}, true, kEnterRoute},
      {"pad Enter too", dik::kNumpadEnter, {}, true, kEnterRoute},
      {"name entry takes every key", dik::kReturn, {.confirm = core::kDialogNameEntry}, true, ""},
      {"another panel leaves keys", dik::kW, {.confirm = core::kDialogExit}, true,
       "SetScreenMode(2)"},
      {"W maximises", dik::kW, {}, true, "SetScreenMode(2)"},
      {"W back to a window", dik::kW, {.screen_mode = core::kMaximised}, true, "SetScreenMode(0)"},
      {"W disabled", dik::kW, {.disabled = 0}, false, ""},
      {"S quick save", dik::kS, {}, true, "QuickButtonAction(5)"},
      {"S on the title", dik::kS, {.s1 = script::kPlayTitle}, false, ""},
      {"S in a recollection", dik::kS, {.s1 = script::kPlayRecollection}, false, ""},
      {"S disabled", dik::kS, {.disabled = 1}, false, ""},
      {"L on the title", dik::kL, {.s1 = script::kPlayTitle}, true, "QuickButtonAction(6)"},
      {"L disabled", dik::kL, {.disabled = 1}, false, ""},
      {"A auto", dik::kA, {}, true, "QuickButtonAction(4)"},
      {"A on the title", dik::kA, {.s1 = script::kPlayTitle}, false, ""},
      {"A disabled", dik::kA, {.disabled = 2}, false, ""},
      {"R voice replay", dik::kR, {}, true, "QuickButtonAction(10)"},
      {"R disabled", dik::kR, {.disabled = 3}, false, ""},
      {"Backspace backlog", dik::kBackspace, {}, true, "QuickButtonAction(3)"},
      {"Backspace on the title", dik::kBackspace, {.s1 = script::kPlayTitle}, false, ""},
      {"Space hides the window", dik::kSpace, {}, true, "QuickButtonAction(2)"},
      {"Space without a window", dik::kSpace, {.s14 = 0}, true, ""},
      {"Space shows it again", dik::kSpace, {.screen = core::kScreenWindowHidden}, true,
       "ShowWindowFade(500)"},
      {"Space on the title", dik::kSpace, {.s1 = script::kPlayTitle}, false, ""},
      {"Up opens the replay", dik::kUp, {}, true, "FlushMessageText EnterBacklogReplay"},
      {"Up opens the list", dik::kUp, {.g56 = 1}, true, "FlushMessageText OpenBacklogScreen"},
      {"Up while typing", dik::kUp, {.typing = 1}, true, ""},
      {"Up disabled", dik::kUp, {.disabled = 4}, false, ""},
      {"Up on the title", dik::kUp, {.s1 = script::kPlayTitle}, false, ""},
      {"Down advances", dik::kDown, {.input_wait = core::kWaitLineClick}, true,
       "StopVoice EndMessagePage"},
      {"Down disabled", dik::kDown, {.disabled = 4}, false, ""},
      {"Page Up opens the replay", dik::kPageUp, {.s1 = script::kPlayTitle}, true,
       "EnterBacklogReplay"},
      {"Page Up in a choice", dik::kPageUp, {.mode = core::kModeChoices}, true,
       "EnterBacklogReplay"},
      {"Page Up in the viewer", dik::kPageUp, {.mode = core::kModeGallery}, true, ""},
      {"Page Up with the window hidden", dik::kPageUp, {.screen = core::kScreenWindowHidden}, true,
       "ShowWindowFade(0) EnterBacklogReplay"},
      {"Page Up with the window hidden in the viewer", dik::kPageUp,
       {.mode = core::kModeGallery, .screen = core::kScreenWindowHidden}, true, ""},
      {"Page Up inside the replay", dik::kPageUp, {.screen = core::kScreenBacklogReplay}, true,
       "WheelBacklogReplay"},
      {"Page Up disabled", dik::kPageUp, {.disabled = 5}, false, ""},
      {"Page Down inside the replay", dik::kPageDown, {.screen = core::kScreenBacklogReplay}, true,
       "WheelBacklogReplay"},
      {"Page Down elsewhere", dik::kPageDown, {}, true, ""},
      {"Page Down disabled", dik::kPageDown, {.disabled = 5}, false, ""},
      {"any other key", 0x10, {}, false, ""},
  };
  // The fixture is not rebuilt between cases. Each case therefore starts from Apply, and Key
  // releases its key, so no held input carries over.
  for (const KeyCase& c : cases) {
    Apply(c.state);
    EXPECT_EQ(Key(c.code), c.consumed) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
  }
  // The window shown again by Space closes the hidden-window screen; Up and Page Up set the
  // wheel as a notch away, Page Down as one towards the player.
  Apply({.screen = core::kScreenWindowHidden});
  Key(dik::kSpace);
  EXPECT_EQ(g.SystemScreen, core::kScreenNone);
  Apply({.screen = core::kScreenBacklogReplay});
  // OnKeyDown is called directly, so WheelDelta is read right after the key's routing, with no
  // poll in between.
  EXPECT_TRUE(OnKeyDown(dik::kPageDown));
  EXPECT_EQ(g.WheelDelta, -2);
  // Page Up over another screen leaves it open: the replay would put it away unclosed.
  for (int screen : {core::kScreenBacklog, core::kScreenSettings,
                     core::kScreenSaveLoad, core::kScreenDictionary, core::kScreenPanic}) {
    Apply({.screen = screen});
    EXPECT_TRUE(Key(dik::kPageUp)) << screen;
    EXPECT_EQ(calls, "") << screen;
  }
}

TEST_F(InputRoutingTest, CtrlSkipsReadLinesOrEveryLineWithTheSkipSetting) {
  // s809 is stored under kSLineRead and g65 under kGSkipMode. skip is the expected SkipHeld while
  // Ctrl is held.
  struct Case { int s809; int g65; int skip; };
  // Tracing the four cases: a read line starts skipping with mode 0 ({1,0} gives 1). An unread
  // line starts it only with mode 2 ({0,2} gives 1), while modes 0 and 1 give 0.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 0}, Case{1, 0, 1}, Case{0, 2, 1}}) {
    Apply({});
    script::SetS(script::kSLineRead, c.s809);
    script::SetG(script::kGSkipMode, c.g65);
    kt::InjectKey(dik::kRightControl, true);
    EXPECT_TRUE(Poll()) << "consumed also when skipping is not allowed";
    EXPECT_EQ(g.SkipHeld, c.skip) << c.s809 << " " << c.g65;
    EXPECT_EQ(g.CtrlHeld, 1);
    kt::InjectKey(dik::kRightControl, false);
    EXPECT_TRUE(Poll());
    // A release ends both SkipHeld and CtrlHeld whatever the case started.
    EXPECT_EQ(g.SkipHeld, 0);
    EXPECT_EQ(g.CtrlHeld, 0);
  }
}

struct PressCase {
  const char* name;
  PlayState state;
  // A bitmask handed to Press: 1 is the left button, 2 the right, 4 the middle, and 3 presses left
  // and right together.
  int buttons;
  bool consumed;
  const char* calls;
  // g.InputWait as it must stand after the press. It is 0 when the press ended the wait, and the
  // wait value is left in place when it did not.
  int input_wait_after;
};

TEST_F(InputRoutingTest, PressesGoToPanelEffectScreenModeOrMessage) {
  const PressCase cases[] = {
      {"script: the rest of the line", {}, 1, true,
       "HandleRightClickMenu(1) StopVoice ClickQuickButton FlushMessageText", 0},
      {"script: a line's click wait", {.input_wait = core::kWaitLineClick}, 1, true,
       "HandleRightClickMenu(1) StopVoice ClickQuickButton EndMessagePage", 0},
      {"script: a CLICK wait", {.input_wait = core::kWaitClick}, 1, true,
       "HandleRightClickMenu(1) StopVoice ClickQuickButton", 0},
      {"script: a voice wait", {.input_wait = core::kWaitVoice}, 1, false,
       "HandleRightClickMenu(1) StopVoice ClickQuickButton", 3},
      {"script: middle button", {.input_wait = core::kWaitLineClick}, 4, false,
       "HandleRightClickMenu(4) StopVoice ClickQuickButton", 1},
      {"voice kept by the setting", {.input_wait = core::kWaitClick, .g63 = 1}, 1, true,
       "HandleRightClickMenu(1) ClickQuickButton", 0},
      {"skipping ends", {.input_wait = core::kWaitLineClick, .skip = 1}, 1, true,
       "HandleRightClickMenu(1) StopVoice UpdateQuickButtonStates", 1},
      {"auto mode ends", {.input_wait = core::kWaitLineClick, .autoplay = 1}, 1, true,
       "HandleRightClickMenu(1) StopVoice UpdateQuickButtonStates", 1},
      {"forced auto", {.input_wait = core::kWaitLineClick, .s20 = 1}, 1, false,
       "HandleRightClickMenu(1) StopVoice", 1},
      {"a panel", {.confirm = core::kDialogTitle, .input_wait = core::kWaitLineClick}, 2, true,
       "HandleRightClickMenu(2) ClickSystemDialog(2)", 1},
      {"a shake", {.effect = core::kEffectUntilDone, .input_wait = core::kWaitLineClick}, 1, false,
       "HandleRightClickMenu(1)", 1},
      {"a character change",
       {.effect = core::kEffectCharacterChange, .input_wait = core::kWaitClick}, 1, true,
       "HandleRightClickMenu(1) StopVoice ClickQuickButton", 0},
      {"hidden window", {.screen = core::kScreenWindowHidden}, 1, true,
       "HandleRightClickMenu(1) StopVoice ShowWindowFade(500)", 0},
      {"backlog list", {.screen = core::kScreenBacklog}, 2, true,
       "HandleRightClickMenu(2) StopVoice ClickBacklogScreen(2)", 0},
      {"backlog replay", {.screen = core::kScreenBacklogReplay}, 1, true,
       "HandleRightClickMenu(1) StopVoice ClickBacklogReplay(1)", 0},
      {"settings", {.screen = core::kScreenSettings}, 1, true,
       "HandleRightClickMenu(1) StopVoice ClickConfigScreen(1)", 0},
      {"save/load", {.screen = core::kScreenSaveLoad}, 1, true,
       "HandleRightClickMenu(1) StopVoice ClickSaveLoadScreen(1)", 0},
      {"dictionary", {.screen = core::kScreenDictionary}, 1, true,
       "HandleRightClickMenu(1) StopVoice DictionaryInput(1)", 0},
      {"panic screen", {.screen = core::kScreenPanic}, 1, true,
       "HandleRightClickMenu(1) StopVoice ApplyVolumes", 0},
      {"choices", {.mode = core::kModeChoices}, 1, true,
       "HandleRightClickMenu(1) StopVoice ClickQuickButton PickChoice(1)", 0},
      {"choices with a cancel", {.mode = core::kModeChoices, .cancel_target = 40}, 2, true,
       "StopVoice ClickQuickButton PickChoice(2)", 0},
      {"click map", {.mode = core::kModeClickMap}, 1, true,
       "HandleRightClickMenu(1) StopVoice PickChoice(1)", 0},
      {"map select", {.mode = core::kModeTitleScreen}, 1, true,
       "HandleRightClickMenu(1) StopVoice PickMapArea(1)", 0},
      {"viewer", {.mode = core::kModeGallery}, 2, true,
       "HandleRightClickMenu(2) StopVoice ClickViewer(2)", 0},
      {"credits", {.mode = core::kModeCredits}, 1, true, "StopVoice ClickStaffRoll(1)", 0},
      {"stopped interpreter", {.mode = core::kModeStopped, .input_wait = core::kWaitLineClick},
       1, true, "StopVoice EndMessagePage", 0},
      {"both buttons in one poll", {.mode = core::kModeClickMap}, 3, true,
       "HandleRightClickMenu(3) StopVoice PickChoice(3)", 0},
  };
  for (const PressCase& c : cases) {
    Apply(c.state);
    // Set after Apply, because Apply zeroes the timer. A press that ends the wait brings it back
    // to 0, and any other press leaves 200.
    g.WaitTimer = 200;
    EXPECT_EQ(Press(c.buttons), c.consumed) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
    EXPECT_EQ(g.InputWait, c.input_wait_after) << c.name;
    // A press that passed the panel and the effects ends a running script wait.
    const bool passed = c.state.confirm == 0 && c.state.effect != 1;
    EXPECT_EQ(g.WaitTimer, passed ? 0 : 200) << c.name;
  }
}

TEST_F(InputRoutingTest, TakenPressesChangeTheStateTheyEnd) {
  // SkipUnread is set after Apply, which does not touch it. A taken press must clear it together
  // with SkipHeld.
  Apply({.skip = 1});
  g.SkipUnread = 1;
  Press(1);
  EXPECT_EQ(g.SkipHeld, 0);
  EXPECT_EQ(g.SkipUnread, 0);

  Apply({.screen = core::kScreenPanic});
  // The panic screen owns this graph. Closing the screen with a click must free it, so asking for
  // its size afterwards returns -1.
  scene::Window.PanicGraph = platform::NewBlankGraph(4, 4);
  const int panic = scene::Window.PanicGraph;
  Press(1);
  EXPECT_EQ(g.SystemScreen, core::kScreenNone);
  EXPECT_EQ(scene::Window.PanicGraph, -1);
  EXPECT_EQ(platform::GetGraphSize(panic, nullptr, nullptr), -1);

  // A transition that a click ends: it ends, its graph goes, its speed returns to the default.
  Apply({.effect = core::kEffectClickEnds, .input_wait = core::kWaitLineClick});
  scene::TransitionState& t = scene::Scene.transition;
  // A non-zero type and a live graph stand for a running transition. The click must clear both.
  t.type = 5;
  t.TransitionGraph = platform::NewBlankGraph(4, 4);
  // The speed is set to 3 so the check below shows that the click returns it to 0.
  script::SetS(script::kSTransitionSpeed, 3);
  EXPECT_TRUE(Press(1));
  EXPECT_EQ(calls, "HandleRightClickMenu(1)");
  EXPECT_EQ(g.EffectWait, core::kEffectNone);
  EXPECT_EQ(t.type, 0);
  EXPECT_EQ(t.TransitionGraph, -1);
  EXPECT_EQ(script::GetS(19), 1);
  EXPECT_EQ(script::GetS(script::kSTransitionSpeed), 0);
  EXPECT_EQ(g.InputWait, core::kWaitLineClick) << "the click only ends the transition";

  // Set before Apply; Apply polls without a press, so the menu is not asked until Press.
  right_click_menu_takes = true;
  Apply({});
  EXPECT_TRUE(Press(2));
  // The menu took the press, so nothing after HandleRightClickMenu runs: no StopVoice and no quick
  // button.
  EXPECT_EQ(calls, "HandleRightClickMenu(2)");
}

TEST_F(InputRoutingTest, PressesOutsideTheGameScreenAreNotTaken) {
  Apply({.input_wait = core::kWaitLineClick});
  // Set after Apply, which had set the width to 320. With the pointer at x 10 and a width of 10,
  // the pointer is outside, so x equal to the width already counts as outside.
  g.Config.ScreenWidth = 10;  // the mouse stands at x 10
  EXPECT_FALSE(Press(1));
  EXPECT_EQ(g.InputWait, core::kWaitLineClick);
  // Above the game screen (the full-screen top bar): only the right-click menu is asked.
  Apply({.input_wait = core::kWaitLineClick});
  // The pointer stays at y 10 in the kit. With a y offset of 20 the game reads 10 - 20 = -10,
  // above the game screen.
  platform::MouseOffset = {0, 20};
  kt::InjectMouseButton(0, true);
  // The press is not consumed, so the line's click wait is left for the script.
  EXPECT_FALSE(Poll());
  EXPECT_EQ(g.MouseY, -10);
  EXPECT_EQ(calls, "UpdatePopupMenuHover UpdateQuickButtonStates UpdatePopupMenuHover "
                   "UpdateQuickButtonStates HandleRightClickMenu(1)");
  kt::InjectMouseButton(0, false);
  // The button is released and polled so nothing stays held when TearDown resets MouseOffset.
  Poll();
}

// A click during a movie stops it but is not consumed: the keyboard of the same poll still acts.
TEST_F(InputRoutingTest, AClickDuringAMovieStopsItAndThePollGoesOn) {
  Apply({.effect = core::kEffectUntilDone});
  // The movie graph is created after Apply, so the only effect running is the one Apply set. The
  // click must free the graph and end that effect.
  g.MovieGraph = platform::NewBlankGraph(8, 8);
  const int movie = g.MovieGraph;
  kt::InjectMouseButton(0, true);
  kt::InjectKey(dik::kW, true);
  // The poll is consumed only because of W. The click itself just stops the movie, as the expected
  // calls show with SetScreenMode(2) after the press route.
  EXPECT_TRUE(Poll());
  EXPECT_EQ(g.MovieGraph, -1);
  EXPECT_EQ(g.EffectWait, core::kEffectNone);
  EXPECT_EQ(platform::GetGraphSize(movie, nullptr, nullptr), -1);
  EXPECT_EQ(calls, "UpdatePopupMenuHover UpdateQuickButtonStates HandleRightClickMenu(1) SetScreenMode(2)");
  kt::InjectMouseButton(0, false);
  kt::InjectKey(dik::kW, false);
  Poll();
}

TEST_F(InputRoutingTest, ReleasesGoToDraggingScreensAndModeHooks) {
  struct Case { PlayState state; bool consumed; const char* calls; };
  const Case cases[] = {
      {{.screen = core::kScreenBacklog}, true, "ReleaseBacklogScreen"},
      {{.screen = core::kScreenDictionary}, true, "DictionaryRelease"},
      {{.screen = core::kScreenSettings}, false, "QuickButtonReleaseHook"},
      {{.mode = core::kModeTitleScreen}, false, "TitleReleaseHook"},
      {{.mode = core::kModeGallery}, false, "ReleaseViewer"},
      {{.mode = core::kModeCredits}, false, ""},
  };
  for (const Case& c : cases) {
    Apply(c.state);
    // OnMouseUp is called directly with the left button. Only the backlog list and the dictionary
    // consume the release; the hooks and the viewer see it without ending the frame.
    EXPECT_EQ(OnMouseUp(kLeftButton), c.consumed) << c.calls;
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(InputRoutingTest, MovesGoToThePanelTheScreenOrTheModesHover) {
  struct Case { PlayState state; const char* calls; };
  const Case cases[] = {
      {{.screen = core::kScreenBacklog, .confirm = core::kDialogOverwriteSave},
       "UpdateSystemDialogHover"},
      {{.screen = core::kScreenBacklog}, "UpdateBacklogHover"},
      {{.screen = core::kScreenSettings}, "UpdateConfigHover"},
      {{.screen = core::kScreenSaveLoad}, "UpdateSaveLoadHover"},
      {{.screen = core::kScreenDictionary}, "DictionaryHover"},
      {{.screen = core::kScreenBacklogReplay}, "UpdatePopupMenuHover UpdateQuickButtonStates"},
      {{.mode = core::kModeChoices}, "UpdatePopupMenuHover UpdateQuickButtonStates HoverChoices"},
      {{.mode = core::kModeClickMap}, "UpdatePopupMenuHover HoverChoices"},
      {{.mode = core::kModeTitleScreen}, "UpdatePopupMenuHover HoverMapSelect"},
      {{.mode = core::kModeGallery}, "UpdatePopupMenuHover UpdateViewerHover"},
      {{.mode = core::kModeCredits}, ""},
  };
  // x grows by one per case, so every move lands somewhere new. After 11 cases the last move was
  // to 30 and x has become 31, hence the check against x - 1.
  int x = 20;
  for (const Case& c : cases) {
    Apply(c.state);
    kt::InjectMouseMove(x++, 30);
    // A move is never consumed, whichever receivers it reaches.
    EXPECT_FALSE(Poll());
    EXPECT_EQ(calls, c.calls);
  }
  EXPECT_EQ(g.MouseX, x - 1);
  EXPECT_EQ(g.MouseY, 30);
}

// A panel, a choice or a screen that opens under a still pointer gets its hover at the next
// poll, and a press takes the pointer's place before it is routed: a button that opened under
// the pointer answers the first click.
TEST_F(InputRoutingTest, HoverIsTakenWhenAScreenOpensAndOnEveryPress) {
  // confirm, screen and mode are written straight into g after Apply, with no poll in between. The
  // state thus changes under a still pointer, the way a screen opens.
  struct Case { const char* name; int confirm; int screen; int mode; const char* hover; };
  const Case cases[] = {
      {"exit panel", 2, 0, 1, "UpdateSystemDialogHover"},
      {"settings", 0, 4, 1, "UpdateConfigHover"},
      {"choices", 0, 0, 2, "UpdatePopupMenuHover UpdateQuickButtonStates HoverChoices"},
      {"viewer", 0, 0, 5, "UpdatePopupMenuHover UpdateViewerHover"},
  };
  for (const Case& c : cases) {
    Apply({});
    g.ConfirmActive = c.confirm;
    g.SystemScreen = c.screen;
    g.GameMode = c.mode;
    // The first poll after the change takes the hover once. The second poll, with the pointer and
    // the state unchanged, takes nothing.
    EXPECT_FALSE(Poll()) << c.name;
    EXPECT_EQ(calls, c.hover) << c.name;
    calls.clear();
    EXPECT_FALSE(Poll()) << c.name;
    EXPECT_EQ(calls, "") << c.name << ": taken once";
  }
  // A press on a still pointer takes its place before the panel sees the press.
  Apply({.confirm = core::kDialogExit});
  kt::InjectMouseButton(0, true);
  EXPECT_TRUE(Poll());
  // The panel's hover comes before the press route, so a button that just opened under the pointer
  // is already marked when ClickSystemDialog(1) runs.
  EXPECT_EQ(calls, "UpdateSystemDialogHover HandleRightClickMenu(1) ClickSystemDialog(1)");
  kt::InjectMouseButton(0, false);
  Poll();
}

TEST_F(InputRoutingTest, WheelScrollsScreensOrAdvancesOrOpensTheBacklog) {
  struct Case { const char* name; PlayState state; int notches; bool consumed; const char* calls; };
  const Case cases[] = {
      {"panel", {.confirm = core::kDialogExit}, 1, true, ""},
      {"viewer", {.s1 = script::kPlayTitle, .mode = core::kModeGallery}, 1, true, "ViewerWheel"},
      {"title", {.s1 = script::kPlayTitle}, -1, false, ""},
      {"backlog list", {.screen = core::kScreenBacklog}, 1, true, "WheelBacklogScreen"},
      {"backlog replay", {.screen = core::kScreenBacklogReplay}, -1, true, "WheelBacklogReplay"},
      {"dictionary", {.screen = core::kScreenDictionary}, 1, true, "DictionaryWheel"},
      {"settings", {.screen = core::kScreenSettings}, 1, false, ""},
      {"map select", {.mode = core::kModeTitleScreen}, 1, true, "TitleWheelHook"},
      {"credits", {.mode = core::kModeCredits}, 1, false, ""},
      {"down ends a line's wait", {.input_wait = core::kWaitLineClick}, -1, true,
       "StopVoice EndMessagePage"},
      {"down in a voice wait", {.input_wait = core::kWaitVoice, .g63 = 1}, -1, true, ""},
      {"up opens the replay", {}, 2, true, "FlushMessageText EnterBacklogReplay"},
      {"up while typing", {.typing = 2}, 1, false, ""},
  };
  for (const Case& c : cases) {
    Apply(c.state);
    // Wheel reports the poll's consumed flag. The title and the settings screen leave the wheel
    // unconsumed with no call, and so do credits and typing with an upward notch.
    EXPECT_EQ(Wheel(c.notches), c.consumed) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
  }
  // Down while a line is typed shows the rest of it at once.
  Apply({.typing = 1});
  EXPECT_TRUE(Wheel(-1));
  EXPECT_EQ(scene::Message.TypingState, 2);
}

TEST_F(InputRoutingTest, ABackgroundWindowReadsNoInput) {
  // The window is made inactive and polled before Apply, so Apply's own poll already runs in the
  // background state.
  kt::InjectWindowActive(false);
  Poll();
  Apply({.input_wait = core::kWaitClick});
  kt::InjectMouseButton(0, true);
  kt::InjectKey(dik::kW, true);
  kt::InjectMouseWheel(-1);
  EXPECT_FALSE(Poll());
  EXPECT_EQ(calls, "");
  // The click wait is still in place, so the press reached nothing.
  EXPECT_EQ(g.InputWait, core::kWaitClick);
  kt::InjectMouseButton(0, false);
  kt::InjectKey(dik::kW, false);
  // Everything is released and the window made active again before the final poll, so nothing is
  // held at the end.
  kt::InjectWindowActive(true);
  Poll();
}

// A consumed key ends the scan: Esc and Enter together route only Esc, and Enter is not seen
// as a new press in the next poll either.
TEST_F(InputRoutingTest, AConsumedKeyHidesHigherScanCodesOfThePoll) {
  kt::InjectKey(dik::kEscape, true);
  kt::InjectKey(dik::kReturn, true);
  EXPECT_TRUE(Poll());
  // Only Esc's route is recorded: the consumed Esc ended the scan before Enter, which has the
  // higher scan code.
  EXPECT_EQ(calls, "HandleRightClickMenu(2) StopVoice ClickQuickButton");
  calls.clear();
  // Enter is still held from the previous poll, so it is not new and nothing is routed.
  EXPECT_FALSE(Poll());
  EXPECT_EQ(calls, "");
  kt::InjectKey(dik::kEscape, false);
  kt::InjectKey(dik::kReturn, false);
  Poll();
}

// A release of a higher scan code is routed after a consumed key: Ctrl let go in the poll
// that takes Esc (or Backspace, W, R) still ends skipping.
TEST_F(InputRoutingTest, ACtrlReleaseIsRoutedAfterAConsumedKey) {
  for (int code : {dik::kEscape, dik::kBackspace, dik::kW, dik::kR}) {
    Apply({});
    // A read line lets Ctrl start skipping at once, which the next check relies on.
    script::SetS(script::kSLineRead, 1);
    kt::InjectKey(dik::kLeftControl, true);
    EXPECT_TRUE(Poll());
    EXPECT_EQ(g.SkipHeld, 1);
    kt::InjectKey(code, true);
    // The other key's press and Ctrl's release land in the same poll, so the release has to be
    // routed after that key was consumed.
    kt::InjectKey(dik::kLeftControl, false);
    EXPECT_TRUE(Poll()) << code;
    EXPECT_EQ(g.SkipHeld, 0) << code;
    kt::InjectKey(code, false);
    Poll();
  }
}

// Ctrl redraws the quick buttons when it starts or ends skipping, so the skip button shows
// it at once; on an unread line it starts nothing and redraws nothing.
TEST_F(InputRoutingTest, CtrlRedrawsTheQuickButtonsWhenItChangesSkipping) {
  // There is no Apply here, so the state is the one SetUp left. Every call recorded comes from
  // Ctrl alone.
  script::SetS(script::kSLineRead, 0);
  kt::InjectKey(dik::kLeftControl, true);
  EXPECT_TRUE(Poll());
  EXPECT_EQ(g.SkipHeld, 0);
  kt::InjectKey(dik::kLeftControl, false);
  EXPECT_TRUE(Poll());
  // On an unread line Ctrl neither starts skipping nor redraws, in the press or in the release.
  EXPECT_EQ(calls, "");

  script::SetS(script::kSLineRead, 1);
  kt::InjectKey(dik::kLeftControl, true);
  EXPECT_TRUE(Poll());
  EXPECT_EQ(g.SkipHeld, 1);
  // The redraw happens once at the start of skipping and once at its end, and nothing in between.
  EXPECT_EQ(calls, "UpdateQuickButtonStates");
  calls.clear();
  kt::InjectKey(dik::kLeftControl, false);
  EXPECT_TRUE(Poll());
  EXPECT_EQ(g.SkipHeld, 0);
  EXPECT_EQ(calls, "UpdateQuickButtonStates");
}

TEST_F(InputRoutingTest, TheNewestDroppedFileStartsItsScriptAsAFreshPlay) {
  Apply({.mode = core::kModeChoices, .input_wait = core::kWaitLineClick});
  // The block and call depths are raised so the checks below show that the dropped file resets
  // them to 0.
  script::Script.BlockDepth = 3;
  script::Script.CallDepth = 2;
  // Two files are dropped in one poll. Only the later one is loaded, and nothing naming the
  // earlier one is recorded.
  kt::InjectDroppedFile("/tmp/first/older.S");
  kt::InjectDroppedFile("/tmp/games/CHAPTER.2.S");
  kt::InjectWindowActive(false);  // dropped files are taken also in the background
  EXPECT_TRUE(Poll());
  // The play was in choices mode, so ending it shows up before the load.
  EXPECT_NE(calls.find("EndChoices"), std::string::npos);
  // The folder and only the last extension are removed: "/tmp/games/CHAPTER.2.S" loads as
  // "CHAPTER.2". The flag 0 is the call flag LoadScript receives.
  EXPECT_EQ(calls.substr(calls.rfind(' ') + 1), "LoadScript(CHAPTER.2,0)");
  EXPECT_EQ(calls.find("older"), std::string::npos);
  EXPECT_EQ(g.GameMode, core::kModeScript);
  EXPECT_EQ(g.InputWait, core::kWaitNone);
  EXPECT_EQ(script::Script.BlockDepth, 0);
  EXPECT_EQ(script::Script.CallDepth, 0);
  // The dropped list is emptied once it has been taken.
  EXPECT_EQ(platform::GetDroppedFileCount(), 0);
  kt::InjectWindowActive(true);
  Poll();
}

TEST(DroppedPath, NameWithoutFolderAndExtension) {
  struct Case { const char* path; const char* name; };
  const Case cases[] = {
      {"C:\\game\\story.S", "story"}, {"/tmp/a.b/name", "name"}, {"dir\\noext", "noext"},
      {"plain.s", "plain"},           {"", ""},                    {"/tmp/folder/", ""},
      // "ソ" ends in the byte of '\': it is a character, not a separator.
      {"/tmp/\x83\x5C.S", "\x83\x5C"}, {"C:\\\x83\x5C\\x.S", "x"},
  };
  // Both '/' and '\' count as separators, and only a dot after the last separator starts an
  // extension. So "/tmp/a.b/name" gives "name", and a path ending in a separator gives an empty
  // name.
  for (const Case& c : cases) EXPECT_EQ(ScriptNameOfDroppedPath(c.path), c.name) << c.path;
}

TEST_F(InputRoutingTest, WindowMenuItemsActInWindowModeOnly) {
  // "ロード", "終了", "セーブ", "標準サイズ", "最大化"
  const char* const load = "\x83\x8D\x81\x5B\x83\x68";
  const char* const exit = "\x8F\x49\x97\xB9";
  const char* const save = "\x83\x5A\x81\x5B\x83\x75";
  const char* const standard = "\x95\x57\x8F\x80\x83\x54\x83\x43\x83\x59";
  const char* const maximise = "\x8D\xC5\x91\xE5\x89\xBB";
  for (const char* label : {load, exit, save, standard, maximise}) {
    // The items are added by label, and later selected by the same label.
    platform::AddMenuItemByName("", label);
  }
  kt::SelectMenuItem(load);
  // A held button is set here to show that acting on a menu item clears MouseButtons to 0.
  g.MouseButtons = 1;
  EXPECT_TRUE(Poll());
  // There is no Apply before the first item, so the state is the script play that SetUp left.
  EXPECT_EQ(calls, "OpenSaveLoadScreen(0)");
  EXPECT_EQ(g.MouseButtons, 0);

  Apply({});
  kt::SelectMenuItem(exit);
  EXPECT_TRUE(Poll());
  EXPECT_EQ(calls, "ShowSystemDialog(2)");

  Apply({.screen_mode = core::kMaximised});
  kt::SelectMenuItem(save);
  // While maximised the item is not acted on and the poll is not consumed. The selection stays
  // pending, as the next check shows.
  EXPECT_FALSE(Poll());
  EXPECT_EQ(calls, "");
  EXPECT_TRUE(platform::IsMenuItemSelected(save)) << "the choice waits for window mode";

  // Back to the standard size does not end the poll: the next item still acts.
  Apply({});
  g.StandardSizeItemShown = 1;
  // The scale is set to 1.5 both in g and in the window, so returning to the standard size has to
  // bring both back to 1.0.
  g.WindowScale = 1.5;
  platform::SetWindowScale(1.5);
  kt::SelectMenuItem(standard);
  kt::SelectMenuItem(maximise);
  EXPECT_TRUE(Poll());
  // Only the maximise item records a call. The standard-size item acts without a receiver and
  // without ending the poll, so both items are handled in one poll.
  EXPECT_EQ(calls, "SetScreenMode(2)");
  EXPECT_EQ(g.WindowScale, 1.0);
  EXPECT_EQ(platform::GetWindowScale(), 1.0);
  EXPECT_EQ(g.StandardSizeItemShown, 0);
  const auto labels = platform::GetMenuItemLabels();
  // The standard-size item is taken out of the menu once the scale is back at 1.0.
  EXPECT_EQ(std::count(labels.begin(), labels.end(), std::string(standard)), 0);
}

TEST_F(InputRoutingTest, AResizedWindowFollowsTheSizingMode) {
  struct Case { int mode; double dragged; double kept; int item; };
  const Case cases[] = {
      {0, 1.5, 1.5, 1}, {0, 0.5, 0.5, 1}, {1, 1.5, 1.0, 0}, {2, 0.8, 1.0, 0}, {2, 1.25, 1.25, 1},
  };
  for (const Case& c : cases) {
    // The menu and both scales are reset at the start of each case. The item count checked below
    // then comes from this case alone.
    platform::ResetWindowMenu();
    platform::SetWindowScale(1.0);
    g.WindowScale = 1.0;
    g.StandardSizeItemShown = 0;
    g.Config.WindowResizeMode = c.mode;
    platform::SetWindowScale(c.dragged);
    // A resize is handled but never consumed.
    EXPECT_FALSE(Poll());
    EXPECT_EQ(g.WindowScale, c.kept) << c.mode << " " << c.dragged;
    EXPECT_EQ(platform::GetWindowScale(), c.kept) << c.mode << " " << c.dragged;
    EXPECT_EQ(g.StandardSizeItemShown, c.item);
    EXPECT_EQ(platform::GetMenuItemLabels().size(), static_cast<size_t>(c.item));
  }
}

// A consumed event ends the frame's logic: the script wait timer is not counted down.
TEST_F(InputRoutingTest, AConsumedEventLeavesOnlyTheDrawing) {
  Apply({});
  g.WaitTimer = 100;
  kt::InjectKey(dik::kW, true);
  platform::PumpWindowMessages();
  // W is consumed, so the frame skips its logic and the timer stays at 100.
  RunFrame();
  EXPECT_EQ(g.WaitTimer, 100);
  kt::InjectKey(dik::kW, false);
  platform::PumpWindowMessages();
  RunFrame();  // the release of W is not consumed
  // The frame whose input was not consumed counts the timer down from 100 to 84, 16 in one frame.
  EXPECT_EQ(g.WaitTimer, 84);
}

TEST_F(InputRoutingTest, CloseSystemScreensReturnsToPlainScriptPlay) {
  struct Case { PlayState state; const char* first; const char* last; int mode_after; };
  const Case cases[] = {
      {{.s1 = script::kPlayRecollection, .mode = core::kModeChoices,
        .screen = core::kScreenSettings},
       "CloseConfigScreen(1)", "CloseViewer EndChoices EndMessagePage", 1},
      {{.mode = core::kModeClickMap, .screen = core::kScreenBacklog}, "CloseBacklogScreen",
       "SetWindowType(0) EndClickMap EndMessagePage", 1},
      {{.mode = core::kModeTitleScreen, .screen = core::kScreenBacklogReplay}, "LeaveBacklogReplay",
       "SetWindowType(0) EndMapSelect EndMessagePage", 1},
      {{.mode = core::kModeGallery, .screen = core::kScreenSaveLoad}, "CloseSaveLoadScreen",
       "SetWindowType(0) CloseViewer EndMessagePage", 1},
      {{.mode = core::kModeCredits, .screen = core::kScreenDictionary}, "CloseDictionaryScreen",
       "SetWindowType(0) EndMessagePage", 7},
      {{.mode = core::kModeStopped, .screen = core::kScreenWindowHidden}, "ClearZoomLayers",
       "SetWindowType(0) EndMessagePage", 0},
  };
  // This fixed sequence must appear in every case, between the screen's own close call and the
  // mode's closing calls.
  const std::string middle =
      "ClearZoomLayers DeleteCharacter(-1) DeleteScriptObject(-1) ShowFace() StopVoice StopSe "
      "PlayBgm(0) StopLoopSe(0) SetWindowType(0)";
  for (const Case& c : cases) {
    Apply(c.state);
    // These fields are set after Apply, so the checks below show that closing resets each of them.
    g.InputWait = core::kWaitClick;
    g.RunAgain = 1;
    script::Script.CancelTarget = 9;
    script::SetS(script::kSForcedAuto, 1);
    script::SetVariable(100, 5);
    screens::Popup.PopupKind = 1;  // a right-click menu left open
    CloseSystemScreens();
    // Prefix check: rfind with position 0 only matches at the start of calls.
    EXPECT_EQ(calls.rfind(c.first, 0), 0u) << calls;
    EXPECT_NE(calls.find(middle), std::string::npos) << calls;
    // Suffix check: the last characters of calls must equal c.last.
    EXPECT_EQ(calls.substr(calls.size() - std::string(c.last).size()), c.last) << calls;
    EXPECT_EQ(g.GameMode, c.mode_after);
    // The expected screen is computed from the case's own screen: a starting screen of 1 is
    // expected back at 0, and every other screen stays as it was.
    EXPECT_EQ(g.SystemScreen, c.state.screen == 1 ? 0 : c.state.screen);
    EXPECT_EQ(g.InputWait, core::kWaitNone);
    EXPECT_EQ(g.RunAgain, 0);
    EXPECT_EQ(script::Script.CancelTarget, 0);
    // Likewise, a starting play state of 2 is expected to be reset to 0, and any other play state
    // is kept.
    EXPECT_EQ(script::GetS(script::kSPlayState), c.state.s1 == 2 ? 0 : c.state.s1);
    EXPECT_EQ(script::GetS(script::kSWindowShown), 0);
    EXPECT_EQ(script::GetS(script::kSForcedAuto), 0);
    EXPECT_EQ(script::GetS(script::kSWindowType), -1);
    EXPECT_EQ(script::GetVariable(100), 0);
    EXPECT_EQ(screens::Popup.PopupKind, 0);
  }
}

TEST_F(InputRoutingTest, ReloadingSystemGraphicsFreesSoftImagesOnlyWithItsFlag) {
  script::CommandTable table;
  // The test builds its own table with RegisterCommands, so it calls the registered commands
  // rather than the recorded script::Commands.
  RegisterCommands(table);
  const int kept = platform::NewArgbSoftImage(2, 2);
  // With flag 0 the soft image survives and still reports its width of 2.
  table.ReloadSystemGraphics(0);
  EXPECT_EQ(platform::GetSoftImageWidth(kept), 2);
  // A rule picture name that no file has is set, so the reload with flag 1 leaves RuleMaskImage at
  // -1.
  scene::Scene.transition.RulePictureName = "NO_SUCH_RULE";
  table.ReloadSystemGraphics(1);
  EXPECT_EQ(platform::GetSoftImageWidth(kept), -1);
  EXPECT_EQ(scene::Scene.transition.RuleMaskImage, -1);
  // The name is cleared again before Apply, so no later step uses it.
  scene::Scene.transition.RulePictureName.clear();
  Apply({.mode = core::kModeChoices});
  // Called through the table built above; only the return to script mode is checked.
  table.CloseSystemScreens();
  EXPECT_EQ(g.GameMode, core::kModeScript);
}

}  // namespace
}  // namespace program
