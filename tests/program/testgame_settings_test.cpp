// The settings chapter end to end: the script opens the settings screen, the player sets the
// music volume and the text speed with clicks on their sliders, closes with OK, and the story
// goes on with the new typing pace and the settings stored.
#include "platform/settings_file.h"
#include "program/testgame_fixture.h"
#include "scene/message_text.h"
#include "screens/config_screen.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace {

using namespace testgame;

bool RunUntilScreen(int screen, int limit) {
  for (int frame = 0; frame < limit; ++frame) {
    if (!program::RunFrameLoopOnce()) return false;
    if (core::g.SystemScreen == screen) return true;
  }
  return false;
}

platform::AnsiString Stored(const char* name) {
  platform::RegIniFile key("Software\\" + core::g.Config.RegistryKey);
  return key.ReadString(core::g.Config.RegistrySection, name, "<none>");
}

TEST_F(TestGame, SettingsScreenChangesVolumeAndTextSpeed) {
  StartChapter("SETTINGS");
  ASSERT_TRUE(RunUntilClickWait(300));
  Click();
  ASSERT_TRUE(RunUntilScreen(core::kScreenSettings, 60)) << "CONFIG opens the settings screen";
  ASSERT_TRUE(RunFrames(40));  // the opening transition
  const Frame before = Screen();
  ClickAt(560 + 8 + 120, 178);  // music: (120 × 255) / 240
  EXPECT_EQ(script::GetG(script::kGMusicVolume), 127);
  ClickAt(560 + 8 + 200, 428);  // text speed: 212, the whole line at once
  EXPECT_EQ(script::GetG(script::kGTextSpeed), 212);
  ClickAt(560 - 24 + 5, 428);   // its left arrow steps down by 16
  EXPECT_EQ(script::GetG(script::kGTextSpeed), 196);
  EXPECT_GT(Differences(before, Screen()), 0) << "the knobs moved";
  ClickAt(1150, 640);           // OK
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
  EXPECT_EQ(scene::Message.TypingDelay, 196 / 52 + 1);
  EXPECT_EQ(Stored("CFG_SCR"), "0");
  EXPECT_EQ(Stored("SOUND_GLOBAL"), std::to_string(script::GetG(script::kGSoundGlobal)));
  EXPECT_EQ(Stored("FONT_ADJ"), "0");
  // The script goes on after the screen.
  ASSERT_TRUE(RunUntilClickWait(300));
}

}  // namespace
