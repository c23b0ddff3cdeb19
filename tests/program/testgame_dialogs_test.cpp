// The dialogs chapter end to end: the name entry takes a name typed through the input method
// (stored as NAME1 with S6), the page then shows it, and the exit question is answered no,
// then yes, with clicks on the panel's buttons.
#include "platform/settings_file.h"
#include "program/testgame_fixture.h"
#include "scene/text_images.h"
#include "screens/dialog_state.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace {

using namespace testgame;
namespace kt = platform::kit_testing;

// The panel (400 × 160) in the middle of 1280 × 720; buttons 96 × 32.
constexpr int kPanelX = 440, kPanelY = 280;
constexpr int kYesX = 492, kNoX = 692, kButtonY = 392;

bool RunUntilPanel(int kind, int limit) {
  for (int frame = 0; frame < limit; ++frame) {
    if (!program::RunFrameLoopOnce()) return false;
    if (core::g.ConfirmActive == kind) return true;
  }
  return false;
}

platform::AnsiString StoredName() {
  platform::RegIniFile key("Software\\" + core::g.Config.RegistryKey);
  return key.ReadString(core::g.Config.RegistrySection, "NAME1", "<none>");
}

TEST_F(TestGame, NameEntryAndExitQuestion) {
  StartChapter("DIALOGS");
  ASSERT_TRUE(RunUntilClickWait(300));
  Click();
  ASSERT_TRUE(RunUntilPanel(1, 60)) << "SETNAME opens the name entry";
  // Half-width letters are refused as they are typed, and the panel says why.
  kt::InjectTextInput("Kai");
  ASSERT_TRUE(RunFrames(2));
  platform::AnsiString typed;
  platform::GetTextInputString(screens::Dialog.NameInputHandle, &typed);
  EXPECT_EQ(typed, "");
  EXPECT_EQ(core::g.ConfirmActive, 1);
  // 全角文字
  EXPECT_NE(screens::Dialog.PanelText.find("\x91\x53\x8A\x70\x95\xB6\x8E\x9A"), std::string::npos);
  EXPECT_EQ(StoredName(), "<none>");
  // 太郎 composed, then handed over and confirmed with Enter.
  kt::InjectTextEditing("\xE3\x81\x9F\xE3\x82\x8D\xE3\x81\x86");
  ASSERT_TRUE(RunFrames(1));
  const Frame composing = Screen();
  kt::InjectTextInput("\xE5\xA4\xAA\xE9\x83\x8E");
  ASSERT_TRUE(RunFrames(1));
  EXPECT_GT(Differences(composing, Screen()), 0) << "the field shows the composition, then the name";
  kt::InjectKey(kEnterKey, true);
  ASSERT_TRUE(RunFrames(2));
  kt::InjectKey(kEnterKey, false);
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  EXPECT_EQ(core::g.Config.Names[0], "\x91\xBE\x98\x59");
  EXPECT_EQ(script::GetS(script::kSPlayerNameChanged), 1);
  EXPECT_EQ(StoredName(), "\x91\xBE\x98\x59");

  ASSERT_TRUE(RunUntilClickWait(300));
  EXPECT_NE(scene::TextPage.PageLines.items.back().find("\x91\xBE\x98\x59"), std::string::npos);
  Click();
  ASSERT_TRUE(RunUntilClickWait(300));  // the page that says what comes
  Click();
  ASSERT_TRUE(RunUntilPanel(2, 60)) << "EXITGAME asks first";
  ASSERT_TRUE(RunFrames(1));
  const Bgra panel = Load("SYS_PANEL");
  const Bgra no_hover = Load("SYS_PANEL_N2");
  kt::InjectMouseMove(kNoX + 10, kButtonY + 10);
  ASSERT_TRUE(RunFrames(2));  // the kit takes the move after one frame's poll, the next sees it
  const Frame asked = Screen();
  EXPECT_EQ(asked[static_cast<size_t>(kPanelY) * kW + kPanelX], panel.At(0, 0) | 0xFF000000u);
  EXPECT_EQ(asked[static_cast<size_t>(kButtonY + 5) * kW + kNoX + 5], no_hover.At(5, 5));
  ClickAt(kNoX + 10, kButtonY + 10);
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  EXPECT_EQ(core::g.QuitRequested, 0);

  ASSERT_TRUE(RunUntilClickWait(300));
  Click();
  ASSERT_TRUE(RunUntilPanel(2, 60));
  ClickAt(kYesX + 10, kButtonY + 10);
  EXPECT_EQ(core::g.QuitRequested, 1) << "yes ends the game: the frame loop stops";
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
}

}  // namespace
