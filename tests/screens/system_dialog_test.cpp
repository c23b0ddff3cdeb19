// Confirmation panels: the "_sys_mes" texts, the buttons and hover of each kind, the yes
// actions, the saved notice's fade and the name entry with the kit's text field.
#include <gtest/gtest.h>

#include "core/configuration.h"
#include "platform/settings_file.h"
#include "scene/glyph_cache.h"
#include "scene/scene_fixture.h"
#include "screens/dialog_fixture.h"
#include "screens/name_entry.h"
#include "platform/keyboard_map.h"
#include "script/engine_variables.h"

namespace screens {
namespace {

using namespace testing;
namespace kt = platform::kit_testing;
using scene::testing::KitBlend;
using scene::testing::ScreenPixel;

// Checks the table loaded by the fixture first, then loads it again with no archives to show the
// built-in value that each entry falls back to.
TEST_F(DialogTest, SysMesReplacesOnlyItsKeysAndALaterLineWins) {
  EXPECT_EQ(Dialog.SystemMessages[kMessageLoad], "\x83\x8D\x81\x5B\x83\x68?");
  // A text ends at its first ',' or ':'; the later line for the key wins.
  EXPECT_EQ(Dialog.SystemMessages[kMessageExit], "second");
  // ゲームを終了しますか？ stays the default of nothing; the others keep theirs.
  EXPECT_EQ(Dialog.SystemMessages[kMessageSaved], "\x83\x5A\x81\x5B\x83\x75\x82\xB5\x82\xDC\x82\xB5\x82\xBD");
  EXPECT_EQ(Dialog.SystemMessages[kMessageChangeName],
            "\x96\xBC\x91\x4F\x82\xF0\x95\xCF\x8D\x58\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48");
  // With the archives closed, LoadSystemMessages finds no "_sys_mes", so the load entry returns to
  // its longer built-in text in place of the one the fixture gave.
  resources::CloseArchives();  // no "_sys_mes": the defaults
  LoadSystemMessages();
  EXPECT_EQ(Dialog.SystemMessages[kMessageLoad], "\x83\x8D\x81\x5B\x83\x68\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48");
}

// Hover is 1 over yes, 2 over no and 0 elsewhere. Each button spans 40 by 20 with its left and top
// edges inside and its right and bottom edges outside, so kYesX+39 counts as over yes and kYesX+40
// does not.
TEST_F(DialogTest, HoverUsesBothButtonRectanglesHalfOpen) {
  // A cannot-save panel draws only OK, yet its hover still reports the yes rectangle as 1, so the
  // hover test here does not depend on the panel's kind.
  ShowSystemDialog("x", kDialogCannotSave);
  struct Case {
    int x, y, hover;
  } cases[] = {{kYesX, kButtonY, 1},      {kYesX + 39, kButtonY + 19, 1}, {kYesX + 40, kButtonY, 0},
               {kNoX, kButtonY, 2},       {kNoX + 39, kButtonY + 19, 2},  {kNoX, kButtonY + 20, 0},
               {kYesX - 1, kButtonY, 0}};
  // The streamed coordinates name the case that fails.
  for (const Case& c : cases) {
    HoverAt(c.x, c.y);
    EXPECT_EQ(Dialog.DialogHover, c.hover) << c.x << "," << c.y;
  }
}

TEST_F(DialogTest, QuestionPanelDrawsPanelAndHoveredButtons) {
  ShowSystemDialog("x", kDialogExit);
  HoverAt(kYesX + 1, kButtonY + 1);
  DrawFrame();
  EXPECT_EQ(ScreenPixel(kPanelX, kPanelY), kPanelColour);
  EXPECT_EQ(ScreenPixel(kYesX + 5, kButtonY + 5), kYesHover);
  EXPECT_EQ(ScreenPixel(kNoX + 5, kButtonY + 5), kNo);
  EXPECT_EQ(ScreenPixel(kPanelX - 1, kPanelY), 0xFF000000u);  // no backdrop
  // The panel is closed first because a show call while a panel is up is dropped (see
  // OnePanelAtATime).
  CloseSystemDialog();
  ShowSystemDialog("x", kDialogCannotSave);  // an OK button at the no button's place
  HoverAt(kNoX + 1, kButtonY + 1);
  DrawFrame();
  EXPECT_EQ(ScreenPixel(kNoX + 5, kButtonY + 5), kOkHover);
  // With only an OK button, the yes rectangle shows the bare panel colour.
  EXPECT_EQ(ScreenPixel(kYesX + 5, kButtonY + 5), kPanelColour);
}

// Button 1 is a left click and 2 a right click. A right click closes the panel whatever is
// hovered, and neither close path requests a quit or closes screens.
TEST_F(DialogTest, YesActionsByKindAndNoOrRightClickCloseWithout) {
  // The play state starts as game so that the title case can be seen to change it.
  script::SetS(script::kSPlayState, script::kPlayGame);
  ShowSystemDialog("x", kDialogExit);
  HoverAt(kNoX + 1, kButtonY + 1);
  ClickSystemDialog(1);
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  ShowSystemDialog("x", kDialogExit);
  HoverAt(kYesX + 1, kButtonY + 1);
  ClickSystemDialog(2);  // a right click only closes
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  EXPECT_EQ(core::g.QuitRequested, 0);
  EXPECT_EQ(calls.close_screens, 0);

  // Each yes action closes the panel and calls close_screens once, so that count goes 1, 2, 3
  // across the exit, end-recollection and title kinds.
  ShowSystemDialog("x", kDialogExit);
  HoverAt(kYesX + 1, kButtonY + 1);  // opening forgets the hover
  ClickSystemDialog(1);
  EXPECT_EQ(core::g.QuitRequested, 1);
  EXPECT_EQ(calls.close_screens, 1);
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);

  ShowSystemDialog("x", kDialogEndRecollection);
  HoverAt(kYesX + 1, kButtonY + 1);  // opening forgets the hover
  ClickSystemDialog(1);
  EXPECT_EQ(calls.end_recollection, 1);
  EXPECT_EQ(calls.close_screens, 2);

  ShowSystemDialog("x", kDialogTitle);
  HoverAt(kYesX + 1, kButtonY + 1);  // opening forgets the hover
  ClickSystemDialog(1);
  EXPECT_EQ(script::GetS(script::kSPlayState), script::kPlayTitle);
  EXPECT_EQ(calls.close_screens, 3);
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
}

// The second show is ignored, so the saved notice cannot replace an open question.
TEST_F(DialogTest, OnePanelAtATime) {
  ShowSystemDialog("x", kDialogExit);
  ShowSystemDialog("y", kDialogSaved);
  EXPECT_EQ(core::g.ConfirmActive, kDialogExit);
}

// The notice runs on frames alone, with no click, and closes itself.
TEST_F(DialogTest, SavedNoticeFadesInHoldsAndIsGoneAfter32Frames) {
  ShowSystemDialog(Dialog.SystemMessages[kMessageSaved], kDialogSaved);
  for (int frame = 1; frame <= 32; ++frame) {
    DrawFrame();
    // Opacity rises 32 per frame over frames 1 to 7 (frame 7 gives 224) and holds at 255 over
    // frames 8 to 23. It falls 32 per frame from frame 24 (255) to frame 31 (31), and frame 32
    // gives 0 once the panel is gone.
    int opacity = frame < 8 ? 32 * frame : frame < 24 ? 255 : frame < 32 ? 255 - 32 * (frame - 24) : 0;
    // At 255 the panel colour is compared directly; below that it is the kit's blend of the panel
    // over the black screen.
    const uint32_t expected = opacity == 255 ? kPanelColour : KitBlend(kPanelColour, 0xFF000000u, opacity);
    EXPECT_EQ(ScreenPixel(kPanelX + 2, kPanelY + 2), expected) << frame;
    EXPECT_EQ(ScreenPixel(kYesX + 5, kButtonY + 5), expected) << "no buttons on the notice";
  }
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
}

// A density of 96 keeps 24, and 120 turns 24 into 19 with the fraction dropped. A density of zero
// or below leaves the size unchanged instead of dividing by it.
TEST(FontScale, DividesByTheDensityAndNeverByZero) {
  EXPECT_EQ(scene::ScaleFontSizeForDpi(24, 96), 24);
  EXPECT_EQ(scene::ScaleFontSizeForDpi(24, 120), 19);
  EXPECT_EQ(scene::ScaleFontSizeForDpi(24, 0), 24);
  EXPECT_EQ(scene::ScaleFontSizeForDpi(12, -5), 12);
}

// ---- Name entry -------------------------------------------------------------------------------

class NameEntryTest : public DialogTest {
 protected:
  // Every name-entry test starts with the panel open, so its field takes input from the first
  // frame.
  void SetUp() override {
    DialogTest::SetUp();
    ShowSystemDialog(Dialog.SystemMessages[kMessageChangeName], kDialogNameEntry);
  }
  // The player's input reaches the kit, then a composed frame runs the field.
  static void Frame() {
    // Pumping first lets the injected events reach the kit before the frame reads the field.
    platform::PumpWindowMessages();
    DrawFrame();
  }
  static void Type(const char* utf8) {
    kt::InjectTextInput(utf8);
    Frame();
  }
  // The press and the release are both injected before one frame, so one Key call is one
  // keystroke.
  static void Key(int code) {
    kt::InjectKey(code, true);
    kt::InjectKey(code, false);
    Frame();
  }
  static platform::AnsiString Field() {
    platform::AnsiString text;
    platform::GetTextInputString(Dialog.NameInputHandle, &text);
    return text;
  }
  static platform::AnsiString StoredName() {
    platform::RegIniFile key(platform::AnsiString("Software\\KyveDialogTest"));
    return key.ReadString("Test", "NAME1", "<none>");
  }
};

// Text typed as UTF-8 comes out in the two-byte encoding held in the configuration, the script
// flag and the settings file.
TEST_F(NameEntryTest, EnterTakesTheTypedNameAndStoresNameOneAndS6) {
  Type("\xE5\xA4\xAA\xE9\x83\x8E");  // 太郎
  Key(platform::dik::kReturn);
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  EXPECT_EQ(core::g.Config.Names[0], "\x91\xBE\x98\x59");
  EXPECT_EQ(script::GetS(script::kSPlayerNameChanged), 1);
  EXPECT_EQ(core::g.Settings.NameChanged, 1);
  EXPECT_EQ(StoredName(), "\x91\xBE\x98\x59");
}

// Both trail bytes equal a backslash, and they must come back unchanged from the settings file and
// not be read as escapes.
TEST_F(NameEntryTest, NameWithABackslashTrailByteIsStoredAsItIs) {
  Type("\xE3\x82\xBD\xE8\xA1\xA8");  // ソ表: both trail bytes are 0x5C
  HoverAt(kNoX + 1, kButtonY + 1);
  ClickSystemDialog(1);  // OK takes the name as Enter does
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  EXPECT_EQ(StoredName(), "\x83\x5C\x95\x5C");
  // Reading the settings back shows that both bytes and the changed flag survive the round trip.
  core::ReadUserSettings();
  EXPECT_EQ(core::g.Config.Names[0], "\x83\x5C\x95\x5C");
  EXPECT_EQ(core::g.Settings.NameChanged, 1);
}

// Enter on an empty field replaces an earlier name with the default and clears a changed flag that
// was already set.
TEST_F(NameEntryTest, EnterOnAnEmptyFieldGivesTheDefaultName) {
  core::g.Config.Names[0] = "\x91\xBE";
  script::SetS(script::kSPlayerNameChanged, 1);
  Key(platform::dik::kReturn);
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  EXPECT_EQ(core::g.Config.Names[0], kDefaultName);
  EXPECT_EQ(script::GetS(script::kSPlayerNameChanged), 0);
  EXPECT_EQ(StoredName(), kDefaultName);
}

// Half-width characters are refused as they are typed and the panel says that the name takes
// full-width characters; the full-width part stays and Enter takes it.
TEST_F(NameEntryTest, HalfWidthCharactersAreRefusedAsTypedAndTheRestIsKept) {
  const std::string why = "\x91\x53\x8A\x70\x95\xB6\x8E\x9A";  // 全角文字
  Type("\xE5\xA4\xAA");  // 太
  EXPECT_EQ(Dialog.PanelText.find(why), std::string::npos);
  // None of the four half-width characters reaches the field, and the panel text gains the
  // full-width notice.
  Type("A" "1 \xEF\xBD\xB1");  // A1, a space and a half-width ｱ
  EXPECT_EQ(Field(), "\x91\xBE");
  EXPECT_NE(Dialog.PanelText.find(why), std::string::npos);
  Type("B");
  // find equal to rfind means the notice appears only once after a second refusal.
  EXPECT_EQ(Dialog.PanelText.find(why), Dialog.PanelText.rfind(why));  // said once
  Type("\xE9\x83\x8E");  // 郎
  Key(platform::dik::kReturn);
  EXPECT_EQ(core::g.ConfirmActive, 0);
  EXPECT_EQ(core::g.Config.Names[0], "\x91\xBE\x98\x59");
  EXPECT_EQ(StoredName(), "\x91\xBE\x98\x59");
}

// A character with no two-byte form leaves the field empty. Text being composed shows in converted
// form but is not committed to the field.
TEST_F(NameEntryTest, UnconvertibleTextIsRefusedAndTheCompositionShows) {
  Type("\xF0\x9F\x98\x80");  // an emoji has no CP932 form
  EXPECT_EQ(Field(), "");
  kt::InjectTextEditing("\xE3\x81\x9F");  // た being composed
  Frame();
  platform::AnsiString composing;
  platform::GetTextInputComposition(&composing);
  EXPECT_EQ(composing, "\x82\xBD");
  EXPECT_EQ(Field(), "");
}

// A right click keeps the old name and writes nothing to the settings file, while Escape stores
// the default and clears the flag.
TEST_F(NameEntryTest, EscRestoresTheDefaultButARightClickKeepsTheName) {
  core::g.Config.Names[0] = "\x91\xBE";
  Type("\xE9\x83\x8E");
  ClickSystemDialog(2);
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  EXPECT_EQ(core::g.Config.Names[0], "\x91\xBE");
  EXPECT_EQ(StoredName(), "<none>");

  ShowSystemDialog("x", kDialogNameEntry);
  Type("\xE9\x83\x8E");
  Key(platform::dik::kEscape);
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  EXPECT_EQ(core::g.Config.Names[0], kDefaultName);
  EXPECT_EQ(script::GetS(script::kSPlayerNameChanged), 0);
  EXPECT_EQ(StoredName(), kDefaultName);
}

// Name entry has no yes button, so a click in the yes rectangle leaves the panel open.
TEST_F(NameEntryTest, YesRectangleDoesNothingForTheNameEntry) {
  HoverAt(kYesX + 1, kButtonY + 1);
  ClickSystemDialog(1);
  EXPECT_EQ(core::g.ConfirmActive, kDialogNameEntry);
}

// Only text that splits wholly into lead-trail pairs passes; the empty string has no characters
// and passes.
TEST(NameCheck, WholeDoubleByteCharactersOnly) {
  EXPECT_TRUE(IsDoubleByteOnly(""));
  EXPECT_TRUE(IsDoubleByteOnly("\x91\xBE\x98\x59"));
  EXPECT_FALSE(IsDoubleByteOnly("\x91\xBE" "A"));
  EXPECT_FALSE(IsDoubleByteOnly("\x91"));  // a lead byte without its trail
  EXPECT_FALSE(IsDoubleByteOnly("\xB1\xB2"));  // half-width katakana
}

}  // namespace
}  // namespace screens
