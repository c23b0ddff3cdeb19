// Variable banks: every bank's width and wrapping, E flags that cannot be cleared, constants
// and random codes, out-of-range codes, and the bit arrays' bounds; the numbers of the engine
// variables and user settings that saves and scripts rely on.
#include "runtime_fixture.h"
#include "script/engine_variables.h"

namespace script_test {
namespace {

using script::GetOperandValue;
using script::GetVariable;
using script::SetVariable;

class VariablesTest : public RuntimeTest {};

// Each store is read back through both GetVariable and GetOperandValue, so the two read paths must
// agree on every bank's width and sign. The codes place V at 5, B at 10007, F at 40003, D, R, S
// and G between 51000 and 55099, and L at 54250.
TEST_F(VariablesTest, StoresKeepTheBankWidth) {
  struct Case { int32_t code; int32_t value; int32_t read_back; };
  const Case cases[] = {
      {5, 70000, 4464},            // V keeps the low 16 bits
      {5, 40000, -25536},
      {10007, 300, 44},            // B keeps the low 8 bits
      {10007, -1, 255},
      {40003, 5, 1},               // F is one bit
      {40003, 0, 0},
      {51000, -123456789, -123456789},  // D, R, S and G keep all 32 bits
      {52999, 7, 7},
      {53999, INT32_MIN, INT32_MIN},
      {55099, 42, 42},
      {54250, 70000, 4464},        // L row 2, column 50, 16 bits
  };
  // Cases run in order on one fixture, so a later store to a code overwrites an earlier one: 40003
  // ends at 0.
  for (const Case& c : cases) {
    SetVariable(c.code, c.value);
    EXPECT_EQ(GetVariable(c.code), c.read_back) << "code " << c.code << " value " << c.value;
    EXPECT_EQ(GetOperandValue(static_cast<uint32_t>(c.code)), c.read_back);
  }
  // 54250 is 250 past 54000, and it lands in Vars.L[2][50]. This check proves the bank is
  // addressed as rows of 100 columns, not as one flat list.
  EXPECT_EQ(script::Script.Vars.L[2][50], 4464);
}

// E codes are 50000 plus the flag number: SetEFlag(999) shows up at 50999, and code 50010 is
// TestEFlag(10).
TEST_F(VariablesTest, EFlagsCanBeSetButNotCleared) {
  SetVariable(50010, 1);
  EXPECT_EQ(GetVariable(50010), 1);
  // Storing 0 must leave the flag set. Only setting has an effect on this bank.
  SetVariable(50010, 0);
  EXPECT_EQ(GetVariable(50010), 1);
  EXPECT_EQ(script::TestEFlag(10), 1);
  script::SetEFlag(999);
  EXPECT_EQ(GetVariable(50999), 1);
}

// As operands, codes from 55100 to 65099 are the constant code - 55100: 55142 gives 42 and 65099
// gives 9999. Codes from 65100 up to 0xFFFF give 0.
TEST_F(VariablesTest, ConstantsAndRandomCodes) {
  EXPECT_EQ(GetOperandValue(55100 + 42), 42);
  EXPECT_EQ(GetOperandValue(65099), 9999);
  EXPECT_EQ(GetOperandValue(65100), 0);
  EXPECT_EQ(GetOperandValue(0xFFFF), 0);
  EXPECT_EQ(GetVariable(55100), 0);
  // A fixed seed makes the 200 draws below the same on every run.
  script::SeedRandom(12345);
  for (int i = 0; i < 200; ++i) {
    // As variables, 55100 + n draws a number from 0 to n - 1. So 55101 can only give 0, and 55106
    // stays between 0 and 5.
    EXPECT_EQ(GetVariable(55101), 0);
    int32_t r = GetVariable(55106);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 5);
  }
  // Random codes read as numbers in expressions only; as operands they are constants.
  EXPECT_EQ(GetOperandValue(55106), 6);
}

// A store to a code outside every bank must be dropped, not folded into a bank. 65536 + 5 and
// -65536 + 5 share their low 16 bits with V5, so V5 still holding 11 afterwards shows that no
// truncation happened.
TEST_F(VariablesTest, CodesOutsideEveryBankReadZeroAndStoreNothing) {
  SetVariable(5, 11);
  // A code past 16 bits must not alias V5 (65536 + 5) and neither may a negative one.
  for (int32_t code : {65536 + 5, -65536 + 5, -1, 55100 + 3, 57000, 70000, INT32_MAX, INT32_MIN}) {
    SetVariable(code, 99);
    EXPECT_EQ(GetVariable(code), 0) << code;
  }
  EXPECT_EQ(GetVariable(5), 11);
  // The failed store to 55103 did not turn the constant 3 into 99.
  EXPECT_EQ(GetOperandValue(55103), 3);
}

TEST_F(VariablesTest, BitArraysIgnoreBitsOutsideThem) {
  // 524287 is the last read flag. It sits in byte 524287 / 8 = 65535 at bit 7, hence 0x80.
  script::SetReadFlag(524287);
  EXPECT_EQ(script::TestReadFlag(524287), 1);
  EXPECT_EQ(script::Script.Vars.ReadLineBits[65535], 0x80);
  // Bits past the array's end and negative bits are neither set nor reported as set.
  for (int32_t bit : {524288, -1, INT32_MAX}) {
    script::SetReadFlag(bit);
    EXPECT_EQ(script::TestReadFlag(bit), 0);
  }
  // Seen flags stop at 16383. Setting 16384 is ignored, not wrapped onto bit 0.
  script::SetSeenFlag(16383);
  script::SetSeenFlag(16384);
  EXPECT_EQ(script::TestSeenFlag(16383), 1);
  EXPECT_EQ(script::TestSeenFlag(16384), 0);
  // E flags stop at 999, which matches the 50999 ceiling above.
  script::SetEFlag(1000);
  EXPECT_EQ(script::TestEFlag(1000), 0);
  // Bits count from the least significant bit of byte n / 8.
  script::SetSeenFlag(10);
  // Flag 10 is bit 10 % 8 = 2 of byte 10 / 8 = 1, giving 0x04.
  EXPECT_EQ(script::Script.Vars.SeenPictureBits[1], 0x04);
}

// SetS and GetS accept indices 0 to 999. 1000 stores nothing and reads 0, and G ignores -1 the
// same way. S999 reading 5 through code 53999 shows that S code n is 53000 + n.
TEST_F(VariablesTest, EngineVariableAccessorsAreBounded) {
  script::SetS(999, 5);
  script::SetS(1000, 6);
  script::SetG(-1, 7);
  EXPECT_EQ(script::GetS(999), 5);
  EXPECT_EQ(script::GetS(1000), 0);
  EXPECT_EQ(script::GetG(-1), 0);
  EXPECT_EQ(GetVariable(53999), 5);
}

// The S and G numbers that saves store and scripts name, written out as the game's scripts and
// saves know them: a wrong number in the names' header would pass every test that uses the name.
TEST(EngineVariables, NamesHaveTheNumbersSavesAndScriptsUse) {
  // Each row pairs a named constant with the literal number written out by hand. Changing a header
  // value without changing the number here fails the matching row.
  struct Row { const char* name; int value; int number; };
  const Row rows[] = {
      {"S save restriction", script::kSSaveRestriction, 0},
      {"S play state", script::kSPlayState, 1}, {"S transition wait", script::kSTransitionWait, 3},
      {"S name changed", script::kSPlayerNameChanged, 6},
      {"S transition speed", script::kSTransitionSpeed, 11},
      {"S window shown", script::kSWindowShown, 14}, {"S picture tint", script::kSPictureTint, 15},
      {"S refresh rate", script::kSRefreshRate, 16}, {"S music once", script::kSMusicOnce, 17},
      {"S forced auto", script::kSForcedAuto, 20}, {"S text colour", script::kSTextColor, 30},
      {"S read text colour", script::kSReadTextColor, 31},
      {"S character y", script::kSCharacterY, 55},
      {"S character x", script::kSCharacterX, 70}, {"S zoom state", script::kSZoomState, 150},
      {"S zoom factor", script::kSZoomFactor, 151}, {"S zoom steps", script::kSZoomSteps, 152},
      {"S zoom centre x", script::kSZoomCentreX, 153},
      {"S zoom centre y", script::kSZoomCentreY, 154},
      {"S zoom width", script::kSZoomPictureWidth, 155},
      {"S zoom height", script::kSZoomPictureHeight, 156},
      {"S zoom target x", script::kSZoomTargetX, 157},
      {"S zoom target y", script::kSZoomTargetY, 158}, {"S icon x", script::kSIconX, 182},
      {"S icon y", script::kSIconY, 183}, {"S window x", script::kSWindowX, 184},
      {"S window y", script::kSWindowY, 185}, {"S text x", script::kSTextX, 186},
      {"S text y", script::kSTextY, 187}, {"S text width", script::kSTextWidth, 188},
      {"S text height", script::kSTextHeight, 189}, {"S columns", script::kSColumns, 190},
      {"S pitch x", script::kSPitchX, 192}, {"S pitch y", script::kSPitchY, 193},
      {"S name plate x", script::kSNamePlateX, 194}, {"S name plate y", script::kSNamePlateY, 195},
      {"S text column", script::kSTextColumn, 196}, {"S text line", script::kSTextLine, 197},
      {"S objects", script::kSObjectRecords, 200},
      {"S object 3 alpha", script::ObjectVariable(3, script::kObjectAlpha), 227},
      {"S call depth", script::kSCallDepth, 800}, {"S block depth", script::kSBlockDepth, 801},
      {"S resume position", script::kSResumePosition, 802},
      {"S window type", script::kSWindowType, 803}, {"S name plate", script::kSNamePlate, 804},
      {"S game mode", script::kSGameMode, 805}, {"S input wait", script::kSInputWait, 806},
      {"S shown count", script::kSShownCount, 807}, {"S music", script::kSMusic, 808},
      {"S line read", script::kSLineRead, 809}, {"S caller marks", script::kSCallerMarks, 810},
      {"S return places", script::kSReturnPcs, 820}, {"S block depths", script::kSBlockDepths, 830},
      {"S choice ends", script::kSChoiceEnds, 840}, {"S source line", script::kSSourceLine, 850},
      {"S scroll view", script::kSScrollView, 860},
      {"G tint blue", script::kGWindowTintBlue, 46},
      {"G tint green", script::kGWindowTintGreen, 47}, {"G tint red", script::kGWindowTintRed, 48},
      {"G tint", script::kGWindowTint, 49}, {"G bold", script::kGBold, 52},
      {"G font size", script::kGFontAdjust, 53},
      {"G read line colour", script::kGReadLineColor, 54},
      {"G skip past choices", script::kGSkipPastChoices, 55},
      {"G wheel list", script::kGWheelOpensList, 56}, {"G sound global", script::kGSoundGlobal, 57},
      {"G text speed", script::kGTextSpeed, 58}, {"G effects off", script::kGEffectsOff, 62},
      {"G click keeps voice", script::kGClickKeepsVoice, 63},
      {"G skip mode", script::kGSkipMode, 65}, {"G right click", script::kGRightClick, 66},
      {"G window opacity", script::kGWindowOpacity, 67}, {"G auto speed", script::kGAutoSpeed, 69},
      {"G option groups", script::kGOptionGroups, 86},
      {"G master volume", script::kGMasterVolume, 90},
      {"G music volume", script::kGMusicVolume, 91}, {"G voice volume", script::kGVoiceVolume, 92},
      {"G sound volume", script::kGSoundVolume, 93},
      {"G loop sound volume", script::kGLoopSoundVolume, 94},
      // Values the scripts set or read.
      {"play: title", script::kPlayTitle, 0}, {"play: game", script::kPlayGame, 1},
      {"play: recollection", script::kPlayRecollection, 2}, {"zoom: off", script::kZoomOff, 0},
      {"zoom: prepared", script::kZoomPrepared, 1}, {"zoom: active", script::kZoomActive, 2},
      {"zoom: ending", script::kZoomEnding, 3}, {"object: none", script::kObjectNone, 0},
      {"object: behind", script::kObjectBehindCharacters, 1},
      {"object: before", script::kObjectBeforeCharacters, 2},
      {"object: before window", script::kObjectBeforeWindow, 3},
  };
  // The row's name is streamed into the failure message so that a mismatch names the constant.
  for (const Row& r : rows) EXPECT_EQ(r.value, r.number) << r.name;
}

}  // namespace
}  // namespace script_test
