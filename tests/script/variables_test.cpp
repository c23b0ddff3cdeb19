// Variable banks: every bank's width and wrapping, E flags that cannot be cleared, constants
// and random codes, out-of-range codes, and the bit arrays' bounds.
#include "runtime_fixture.h"

namespace script_test {
namespace {

using script::GetOperandValue;
using script::GetVariable;
using script::SetVariable;

class VariablesTest : public RuntimeTest {};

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
  for (const Case& c : cases) {
    SetVariable(c.code, c.value);
    EXPECT_EQ(GetVariable(c.code), c.read_back) << "code " << c.code << " value " << c.value;
    EXPECT_EQ(GetOperandValue(static_cast<uint32_t>(c.code)), c.read_back);
  }
  EXPECT_EQ(script::Script.Vars.L[2][50], 4464);
}

TEST_F(VariablesTest, EFlagsCanBeSetButNotCleared) {
  SetVariable(50010, 1);
  EXPECT_EQ(GetVariable(50010), 1);
  SetVariable(50010, 0);
  EXPECT_EQ(GetVariable(50010), 1);
  EXPECT_EQ(script::TestEFlag(10), 1);
  script::SetEFlag(999);
  EXPECT_EQ(GetVariable(50999), 1);
}

TEST_F(VariablesTest, ConstantsAndRandomCodes) {
  EXPECT_EQ(GetOperandValue(55100 + 42), 42);
  EXPECT_EQ(GetOperandValue(65099), 9999);
  EXPECT_EQ(GetOperandValue(65100), 0);
  EXPECT_EQ(GetOperandValue(0xFFFF), 0);
  EXPECT_EQ(GetVariable(55100), 0);
  script::SeedRandom(12345);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(GetVariable(55101), 0);
    int32_t r = GetVariable(55106);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 5);
  }
  // Random codes read as numbers in expressions only; as operands they are constants.
  EXPECT_EQ(GetOperandValue(55106), 6);
}

TEST_F(VariablesTest, CodesOutsideEveryBankReadZeroAndStoreNothing) {
  SetVariable(5, 11);
  // A code past 16 bits must not alias V5 (65536 + 5) and neither may a negative one.
  for (int32_t code : {65536 + 5, -65536 + 5, -1, 55100 + 3, 57000, 70000, INT32_MAX, INT32_MIN}) {
    SetVariable(code, 99);
    EXPECT_EQ(GetVariable(code), 0) << code;
  }
  EXPECT_EQ(GetVariable(5), 11);
  EXPECT_EQ(GetOperandValue(55103), 3);
}

TEST_F(VariablesTest, BitArraysIgnoreBitsOutsideThem) {
  script::SetReadFlag(524287);
  EXPECT_EQ(script::TestReadFlag(524287), 1);
  EXPECT_EQ(script::Script.Vars.ReadLineBits[65535], 0x80);
  for (int32_t bit : {524288, -1, INT32_MAX}) {
    script::SetReadFlag(bit);
    EXPECT_EQ(script::TestReadFlag(bit), 0);
  }
  script::SetSeenFlag(16383);
  script::SetSeenFlag(16384);
  EXPECT_EQ(script::TestSeenFlag(16383), 1);
  EXPECT_EQ(script::TestSeenFlag(16384), 0);
  script::SetEFlag(1000);
  EXPECT_EQ(script::TestEFlag(1000), 0);
  // Bits count from the least significant bit of byte n / 8.
  script::SetSeenFlag(10);
  EXPECT_EQ(script::Script.Vars.SeenPictureBits[1], 0x04);
}

TEST_F(VariablesTest, EngineVariableAccessorsAreBounded) {
  script::SetS(999, 5);
  script::SetS(1000, 6);
  script::SetG(-1, 7);
  EXPECT_EQ(script::GetS(999), 5);
  EXPECT_EQ(script::GetS(1000), 0);
  EXPECT_EQ(script::GetG(-1), 0);
  EXPECT_EQ(GetVariable(53999), 5);
}

}  // namespace
}  // namespace script_test
