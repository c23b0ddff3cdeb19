// Game-variable reset: which banks are cleared and which survive, the colours, character
// positions, layout mirrors and option groups taken from the game description.
#include <gtest/gtest.h>

#include "core/game_config.h"
#include "script/engine_variables.h"
#include "script/game_reset.h"
#include "resources/resources_state.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace {

using script::GetS;
using script::GetVariable;
using script::SetVariable;

// Every test starts from reset script state, a default core state and no append archives, so
// nothing carries over from another test.
class GameResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script::ResetScriptState();
    core::g = core::CoreState{};
    // CharacterPositions' first row uses 800 as the width.
    core::g.Config.ScreenWidth = 800;
    resources::Res.AppendArchivePresent = {};
  }
};

TEST_F(GameResetTest, ClearsOnePlayThroughAndKeepsTheInstallation) {
  // The codes sit on both sides of bank edges. The expectations below show which edges clear:
  // 10000+19999 is cleared but 10000+20000 is kept, 50007 and 55003 are kept, and 51000 through
  // 54999 are cleared.
  for (int32_t code : {5, 10000 + 19999, 10000 + 20000, 40000 + 9, 50000 + 7, 51000, 52999,
                       53500, 54999, 55000 + 3}) {
    SetVariable(code, 1);
  }
  // The read and seen flags, which the installation keeps, must survive the reset, while the saved
  // title in Names[9] is emptied.
  script::SetReadFlag(77);
  script::SetSeenFlag(3);
  core::g.Config.Names[9] = "Saved title";
  script::ResetGameVariables();
  EXPECT_EQ(GetVariable(5), 0);
  EXPECT_EQ(GetVariable(10000 + 19999), 0);
  EXPECT_EQ(GetVariable(10000 + 20000), 1);
  EXPECT_EQ(GetVariable(40009), 0);
  EXPECT_EQ(GetVariable(50007), 1);
  EXPECT_EQ(GetVariable(51000), 0);
  EXPECT_EQ(GetVariable(52999), 0);
  EXPECT_EQ(GetVariable(53500), 0);
  EXPECT_EQ(GetVariable(54999), 0);
  EXPECT_EQ(GetVariable(55003), 1);
  EXPECT_EQ(script::TestReadFlag(77), 1);
  EXPECT_EQ(script::TestSeenFlag(3), 1);
  EXPECT_EQ(core::g.Config.Names[9], "");
}

TEST_F(GameResetTest, TextColoursFromTheDescriptionOrBuiltIn) {
  struct Case { uint32_t first; uint32_t s30; uint32_t s31; uint32_t s33; };
  // A first word of 0 or 0xFF000000 gives the built-in values in all three slots. A nonzero low
  // part takes the description's colours, each with 0xFF forced into the top byte.
  const Case cases[] = {
      {0x00000000u, 0xFFFFFFFFu, 0xFFC0C0C0u, 0xFFFFFF00u},
      {0xFF000000u, 0xFFFFFFFFu, 0xFFC0C0C0u, 0xFFFFFF00u},
      {0x00000001u, 0xFF000001u, 0xFF123456u, 0xFF000033u},
  };
  for (const Case& c : cases) {
    core::g.Config.Cfg[core::kCfgTextColours] = static_cast<int32_t>(c.first);
    // These two entries only show in S31 and S33 when the first word selects the description's
    // colours.
    core::g.Config.Cfg[182] = 0x00123456;
    core::g.Config.Cfg[184] = 0x33;
    script::ResetGameVariables();
    EXPECT_EQ(static_cast<uint32_t>(GetS(script::kSTextColor)), c.s30) << std::hex << c.first;
    EXPECT_EQ(static_cast<uint32_t>(GetS(script::kSReadTextColor)), c.s31) << std::hex << c.first;
    EXPECT_EQ(static_cast<uint32_t>(GetS(33)), c.s33) << std::hex << c.first;
  }
}

TEST_F(GameResetTest, CharacterPositions) {
  struct Case { int32_t width; int32_t s70; int32_t s71; int32_t s72; int32_t s84; };
  // The positions are not one formula of the width: at 800 wide S71 sits 150 left of the centre
  // 400, but at 1024 it sits 200 left of 512.
  for (const Case& c : {Case{800, 400, 250, 550, 700}, Case{1024, 512, 312, 712, 1012},
                        Case{1280, 640, 440, 840, 1140}}) {
    core::g.Config.ScreenWidth = c.width;
    script::ResetGameVariables();
    EXPECT_EQ(GetS(script::kSCharacterX), c.s70) << c.width;
    EXPECT_EQ(GetS(71), c.s71) << c.width;
    EXPECT_EQ(GetS(72), c.s72) << c.width;
    EXPECT_EQ(GetS(84), c.s84) << c.width;
  }
  // With the unit set to 2, S70 through S84 come from Cfg[241] through Cfg[255], which hold 0, 10
  // and so on up to 140.
  core::g.Config.Cfg[core::kCfgCharacterXUnit] = 2;
  for (int i = 0; i < 15; ++i) core::g.Config.Cfg[241 + i] = 10 * i;
  script::ResetGameVariables();
  EXPECT_EQ(GetS(script::kSCharacterX), 0);
  EXPECT_EQ(GetS(84), 140);
}

TEST_F(GameResetTest, MirrorsAndOptionGroups) {
  core::g.Settings.NameChanged = 1;
  // Append archive 3 shows up in S43 while S42 stays 0.
  resources::Res.AppendArchivePresent[3] = 1;
  core::g.Config.Cfg[core::kCfgWindowX] = 11;
  core::g.Config.Cfg[core::kCfgNamePlateY] = 22;
  core::g.Config.Cfg[core::kCfgPitchX] = 33;
  core::g.RefreshRate = 75;
  core::g.Config.HotRectGroup = {0, 10005, 53100, 60000};  // V0, B5, S100, past the banks
  // The expectations pair V0 with 7, B5 with 300 arriving as 44 (300 - 256), and S100 with 9. The
  // fourth group, past the banks, stores nothing.
  script::SetG(script::kGOptionGroups, 7);
  script::SetG(87, 300);
  script::SetG(88, 9);
  script::SetG(89, 4);
  // V5 is a play-through variable, so the reset must clear it even after it was set.
  SetVariable(5, 3);
  script::ResetGameVariables();
  EXPECT_EQ(GetS(script::kSPlayerNameChanged), 1);
  EXPECT_EQ(GetS(43), 1);
  EXPECT_EQ(GetS(42), 0);
  EXPECT_EQ(GetS(7), 1);
  EXPECT_EQ(GetS(script::kSWindowX), 11);
  EXPECT_EQ(GetS(script::kSNamePlateY), 22);
  EXPECT_EQ(GetS(script::kSPitchX), 33);
  EXPECT_EQ(GetS(script::kSRefreshRate), 75);
  EXPECT_EQ(GetVariable(0), 7);
  EXPECT_EQ(GetVariable(10005), 44);
  EXPECT_EQ(GetS(100), 9);
  EXPECT_EQ(GetVariable(5), 0);
  // A second reset gives the same state.
  auto before = script::Script.Vars.S;
  script::ResetGameVariables();
  EXPECT_EQ(script::Script.Vars.S, before);
}

}  // namespace
