// A started headless kit with a 320 × 240 screen, the panel pictures in a picture archive, a
// "_sys_mes" list in the script archive, a settings folder of its own and spies on the
// commands the panels call above them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/archives.h"
#include "scene/scene_fixture.h"
#include "screens/popup_menu.h"
#include "screens/system_dialog.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "support/temp_folder.h"
#include "writers/engine_archive_writer.h"
#include "writers/engine_picture_encoder.h"
#include "writers/script_builder.h"

namespace screens::testing {

constexpr int kW = 320;
constexpr int kH = 240;
// Panel 160 × 80 in the middle; buttons 40 × 20: yes at (100, 124), no or OK at (180, 124).
constexpr int kPanelX = 80, kPanelY = 80;
// The buttons sit 44 below the panel's top, at 20 and 100 across it. With 40 × 20 pictures, yes
// covers x 100-139 and no or OK covers x 180-219, both at y 124-143.
constexpr int kYesX = 100, kNoX = 180, kButtonY = 124;
// Every picture colour is opaque and distinct, so one pixel read from a frame tells which picture,
// and which of its two states, was drawn there.
constexpr uint32_t kPanelColour = 0xFF204060u;
constexpr uint32_t kYes = 0xFF00FF00u, kYesHover = 0xFF00FFFFu;
constexpr uint32_t kNo = 0xFFFF0000u, kNoHover = 0xFFFF00FFu;
constexpr uint32_t kOk = 0xFF0000FFu, kOkHover = 0xFFFFFF00u;
// 主人公, the default name 1 (CP932).
constexpr const char* kDefaultName = "\x8E\xE5\x90\x6C\x8C\xF6";

// Counts of calls to the two replaced commands, which the tests read after driving a dialog.
struct Calls {
  int close_screens = 0;
  int end_recollection = 0;
};
// An inline variable, so the captureless lambdas set in SetUp can reach it; it outlives each test,
// so SetUp zeroes it.
inline Calls calls;

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops SetUp if the headless start fails, since every later step needs a running kit.
    ASSERT_NO_FATAL_FAILURE(scene::testing::StartHeadlessGame(folder_.Sub("config"), kW, kH, "KyveDialogTest"));
    core::g.Config.DefaultNames[0] = kDefaultName;
    core::g.Config.Names[0] = kDefaultName;
    core::g.Config.Cfg[core::kCfgPitchX] = 24;
    core::g.GameMode = core::kModeScript;
    // Zeroes the S and G banks so values left by an earlier test cannot change a dialog's
    // behaviour.
    for (int n = 0; n < script::kSCount; ++n) script::SetS(n, 0);
    for (int n = 0; n < script::kGCount; ++n) script::SetG(n, 0);
    // Copied before the two commands are replaced, so TearDown can put the whole table back.
    saved_commands_ = script::Commands;
    calls = Calls{};
    script::Commands.CloseSystemScreens = [] { ++calls.close_screens; };
    script::Commands.EndRecollection = [] { ++calls.end_recollection; };
    // Four lines: a CONFIRM_LOAD entry, one with the key NOT_A_KEY, a CONFIRM_EXIT line that uses
    // a colon, and a CONFIRM_EXIT line with two fields after the key.
    OpenArchives({"CONFIRM_LOAD,\x83\x8D\x81\x5B\x83\x68?", "NOT_A_KEY,x", "CONFIRM_EXIT:first",
                  "CONFIRM_EXIT,second,third"});
    LoadSystemMessages();
  }
  void TearDown() override {
    // Any open dialog or menu is closed while the kit and archives are still up; only then are the
    // commands restored and the library and archives shut.
    CloseSystemDialog();
    ClosePopupMenu();
    script::Commands = saved_commands_;
    platform::LibraryShutdown();
    resources::CloseArchives();
  }
  void OpenArchives(const std::vector<std::string>& sys_mes) {
    const auto picture = scene::testing::SolidEntry;
    const std::string game = folder_.Sub("game");
    std::filesystem::create_directories(game);
    // An ASSERT here returns only from this helper, so SetUp goes on after a failed write and the
    // test runs without its archives, already marked failed.
    ASSERT_TRUE(writers::WriteEngineArchive(
        game + "/kv_gra.kyv", writers::kKindPicture,
        {picture("SYS_PANEL", 160, 80, kPanelColour), picture("SYS_PANEL_Y1", 40, 20, kYes),
         picture("SYS_PANEL_Y2", 40, 20, kYesHover), picture("SYS_PANEL_N1", 40, 20, kNo),
         picture("SYS_PANEL_N2", 40, 20, kNoHover), picture("SYS_PANEL_O1", 40, 20, kOk),
         picture("SYS_PANEL_O2", 40, 20, kOkHover)}));
    ASSERT_TRUE(writers::WriteScriptArchive(
        game + "/kv_scr.kyv", {{"_sys_mes", writers::BuildCompiledFile({}, {}, sys_mes, {})}}));
    // Opens the two archives just written from the game folder; the call must return 0.
    ASSERT_EQ(resources::OpenArchivesIn(game, ""), 0);
  }
  static void MoveMouse(int x, int y) {
    core::g.MouseX = x;
    core::g.MouseY = y;
    // The raw position is the logical one plus the kit's mouse offset, so both agree: with an
    // offset of (10, 5), (100, 124) gives raw (110, 129).
    core::g.RawMouseX = x + platform::MouseOffset.x;
    core::g.RawMouseY = y + platform::MouseOffset.y;
  }
  static void HoverAt(int x, int y) {
    MoveMouse(x, y);
    // Updates the dialog's hover from the new position, as a real mouse move would.
    UpdateSystemDialogHover();
  }
  // One composed frame of the panel alone over black.
  static void DrawFrame() {
    platform::ClearDrawTarget();
    // Sets the blend mode explicitly so the frame does not depend on a mode left by earlier
    // drawing.
    platform::SetBlendMode(1, 255);
    DrawSystemDialog();
  }
  test_files::TempFolder folder_;
  // Declared after folder_, so it is destroyed before the temporary folder.
  test_files::EnvironmentVariable config_home_{"XDG_CONFIG_HOME"};  // set by the kit's start
  script::CommandTable saved_commands_;
};

}  // namespace screens::testing
