// Expression evaluation: left-to-right arithmetic, comparisons, && and ||, assignments with
// moved targets, brackets, and the guarded arithmetic faults.
#include "runtime_fixture.h"

#include "script/expression.h"

namespace script_test {
namespace {

using namespace script;
using writers::Tokens;

// Starts each evaluation at position 0. The vector is taken by value, so its buffer stays alive
// for the whole call. Condition mode is the default.
int Evaluate(std::vector<uint8_t> tokens, int mode = kConditionMode) {
  int32_t pos = 0;
  return EvaluateTokens(tokens.data(), pos, static_cast<int32_t>(tokens.size()), mode);
}

class ExpressionTest : public RuntimeTest {};

TEST_F(ExpressionTest, ConditionsReadLeftToRight) {
  // Only V1 is set. The rows that read V2 expect it to be 0.
  SetVariable(1, 4);
  struct Case { std::vector<uint8_t> tokens; int expected; const char* what; };
  // Operators apply strictly left to right with no precedence: "V1 + 1 * 2 = 10" is (4 + 1) * 2,
  // and "3 + V1 * 2 = 14" is (3 + 4) * 2. A bare operand with no comparison gives 0, even though
  // V1 holds 4.
  const Case cases[] = {
      {Tokens({Vt(1), Op(kTokEqual), Ct(4), Op(kTokEnd)}), 1, "V1 = 4"},
      {Tokens({Vt(1), Op(kTokEnd)}), 0, "V1 alone"},
      {Tokens({Vt(1), Op(kTokMul), Ct(2), Op(kTokEqual), Ct(8), Op(kTokEnd)}), 1, "V1 * 2 = 8"},
      {Tokens({Vt(1), Op(kTokSub), Ct(1), Op(kTokGreater), Ct(2), Op(kTokEnd)}), 1, "V1 - 1 > 2"},
      {Tokens({Vt(1), Op(kTokAdd), Ct(1), Op(kTokMul), Ct(2), Op(kTokEqual), Ct(10), Op(kTokEnd)}), 1,
       "V1 + 1 * 2 = 10"},
      {Tokens({Ct(3), Op(kTokAdd), Vt(1), Op(kTokMul), Ct(2), Op(kTokEqual), Ct(14), Op(kTokEnd)}), 1,
       "3 + V1 * 2 = 14"},
      {Tokens({Vt(1), Op(kTokNotEqual), Ct(4), Op(kTokEnd)}), 0, "V1 <> 4"},
      {Tokens({Vt(1), Op(kTokGreaterEqual), Ct(4), Op(kTokEnd)}), 1, "V1 >= 4"},
      {Tokens({Vt(1), Op(kTokLess), Ct(4), Op(kTokEnd)}), 0, "V1 < 4"},
      {Tokens({Vt(1), Op(kTokLessEqual), Ct(-70000), Op(kTokEnd)}), 0, "V1 <= -70000"},
      {Tokens({Vt(1), Op(kTokEqual), Ct(4), Op(kTokLogicalAnd), Vt(2), Op(kTokEqual), Ct(1), Op(kTokEnd)}), 0,
       "V1 = 4 && V2 = 1"},
      {Tokens({Vt(1), Op(kTokEqual), Ct(5), Op(kTokLogicalOr), Vt(2), Op(kTokEqual), Ct(0), Op(kTokEnd)}), 1,
       "V1 = 5 || V2 = 0"},
      // Mixed chains: the last recorded decision wins (a false, b true, c anything: true).
      {Tokens({Vt(1), Op(kTokEqual), Ct(0), Op(kTokLogicalAnd), Vt(1), Op(kTokEqual), Ct(4),
               Op(kTokLogicalOr), Vt(2), Op(kTokEqual), Ct(9), Op(kTokEnd)}), 1, "a && b || c"},
      {Tokens({Ct(6), Op(kTokAnd), Ct(3), Op(kTokEqual), Ct(2), Op(kTokEnd)}), 1, "6 & 3 = 2"},
      {Tokens({Ct(6), Op(kTokOr), Ct(3), Op(kTokEqual), Ct(7), Op(kTokEnd)}), 1, "6 | 3 = 7"},
      {Tokens({Ct(7), Op(kTokMod), Ct(4), Op(kTokEqual), Ct(3), Op(kTokEnd)}), 1, "7 % 4 = 3"},
      // V10[3] reads as V10 + 3.
      {Tokens({Vt(10), Op(kTokBracketOpen), Ct(3), Op(kTokBracketClose), Op(kTokEqual), Ct(3), Op(kTokEnd)}), 1,
       "V10[3] = 3"},
  };
  // The row's text is streamed so that a failure names the expression.
  for (const Case& c : cases) EXPECT_EQ(Evaluate(c.tokens), c.expected) << c.what;
}

TEST_F(ExpressionTest, ArithmeticFaultsGiveZeroAndWrap) {
  // Codes 51000 and 51001 hold the two int32 extremes, so overflowing division, addition and
  // multiplication can be reached from tokens.
  SetVariable(51000, INT32_MIN);
  SetVariable(51001, INT32_MAX);
  struct Case { std::vector<uint8_t> tokens; const char* what; };
  // Every row compares its result with 0, so a result of 1 shows that the faulting step gave 0.
  // INT32_MIN / -1 belongs here because its true quotient, 2147483648, does not fit in int32.
  const Case zero[] = {
      {Tokens({Ct(7), Op(kTokDiv), Ct(0), Op(kTokEqual), Ct(0), Op(kTokEnd)}), "7 / 0"},
      {Tokens({Ct(7), Op(kTokMod), Ct(0), Op(kTokEqual), Ct(0), Op(kTokEnd)}), "7 % 0"},
      {Tokens({Vt(51000), Op(kTokDiv), Ct(-1), Op(kTokEqual), Ct(0), Op(kTokEnd)}), "MIN / -1"},
      {Tokens({Vt(51000), Op(kTokMod), Ct(-1), Op(kTokEqual), Ct(0), Op(kTokEnd)}), "MIN % -1"},
  };
  for (const Case& c : zero) EXPECT_EQ(Evaluate(c.tokens), 1) << c.what;
  // INT32_MAX + 1 wraps to INT32_MIN, the value held by code 51000.
  EXPECT_EQ(Evaluate(Tokens({Vt(51001), Op(kTokAdd), Ct(1), Op(kTokEqual), Vt(51000), Op(kTokEnd)})), 1);
  // INT32_MAX * 2 wraps to -2.
  EXPECT_EQ(Evaluate(Tokens({Vt(51001), Op(kTokMul), Ct(2), Op(kTokEqual), Ct(-2), Op(kTokEnd)})), 1);
}

TEST_F(ExpressionTest, AssignmentsAndTheirTargets) {
  SetVariable(2, 7);
  // The variable before '=' is the target, and the right side is evaluated left to right: 7 + 3
  // stores 10 in V1.
  Evaluate(Tokens({Vt(1), Op(kTokEqual), Vt(2), Op(kTokAdd), Ct(3), Op(kTokEnd)}), kAssignmentMode);
  EXPECT_EQ(V(1), 10);
  // An operator right after '=' applies to a start value of 0, so "- 5" stores 0 - 5 = -5.
  Evaluate(Tokens({Vt(1), Op(kTokEqual), Op(kTokSub), Ct(5), Op(kTokEnd)}), kAssignmentMode);
  EXPECT_EQ(V(1), -5);
  // Operands before '=' move the target: V1 + 2 = 5 stores into V3; V10[3] into V13.
  Evaluate(Tokens({Vt(1), Op(kTokAdd), Ct(2), Op(kTokEqual), Ct(5), Op(kTokEnd)}), kAssignmentMode);
  // The target code is 1 + 2 = 3, so V3 receives the value.
  EXPECT_EQ(V(3), 5);
  // The variable that only shaped the target code keeps its earlier value.
  EXPECT_EQ(V(1), -5);
  Evaluate(Tokens({Vt(10), Op(kTokBracketOpen), Ct(3), Op(kTokBracketClose), Op(kTokEqual), Ct(8), Op(kTokEnd)}),
           kAssignmentMode);
  // The bracket adds to the code just as '+' does: 10 + 3 = 13.
  EXPECT_EQ(V(13), 8);
  // No '=' assigns nothing; a target that is no variable code stores nothing.
  Evaluate(Tokens({Vt(4), Op(kTokAdd), Ct(1), Op(kTokEnd)}), kAssignmentMode);
  // V4 keeps the 0 it started with.
  EXPECT_EQ(V(4), 0);
  Evaluate(Tokens({Ct(5), Op(kTokEqual), Ct(9), Op(kTokEnd)}), kAssignmentMode);  // target -1 + 5 = V4
  EXPECT_EQ(V(4), 9);
  Evaluate(Tokens({Ct(0), Op(kTokEqual), Ct(9), Op(kTokEnd)}), kAssignmentMode);  // target -1
  // The target code 5 + 65536 = 65541 is not a variable code. V5 staying 0 shows that the code is
  // not folded back onto V5.
  Evaluate(Tokens({Vt(5), Op(kTokAdd), Ct(65536), Op(kTokEqual), Ct(9), Op(kTokEnd)}), kAssignmentMode);
  EXPECT_EQ(V(5), 0);
}

TEST_F(ExpressionTest, StopsAtTheEndTokenOrTheStreamEnd) {
  // The constant after kTokEnd must never be read.
  std::vector<uint8_t> tokens = Tokens({Vt(1), Op(kTokEqual), Ct(0), Op(kTokEnd), Ct(9)});
  int32_t pos = 0;
  EXPECT_EQ(EvaluateTokens(tokens.data(), pos, static_cast<int32_t>(tokens.size()), kConditionMode), 1);
  // The bytes are V1 (two), '=' (one), the constant 0 (two) and the end token (one), so 2 + 1 + 2
  // + 1 = 6 leaves pos just past kTokEnd.
  EXPECT_EQ(pos, 6);
  // Cut inside a constant or a variable: the stream ends there, nothing is read past it.
  for (std::vector<uint8_t> cut : {std::vector<uint8_t>{0x00}, std::vector<uint8_t>{kTokConst32, 1, 2},
                                   std::vector<uint8_t>{}}) {
    pos = 0;
    EXPECT_EQ(EvaluateTokens(cut.data(), pos, static_cast<int32_t>(cut.size()), kConditionMode), 0);
    // The position stops at the stream's size, never beyond it, even when the token in progress
    // wanted more bytes.
    EXPECT_EQ(pos, static_cast<int32_t>(cut.size()));
  }
  // At most 256 tokens are read.
  std::vector<uint8_t> many(400, kTokAdd);
  pos = 0;
  // The stream has 400 one-byte operators and no end token, so only the token limit ends the loop.
  EvaluateTokens(many.data(), pos, static_cast<int32_t>(many.size()), kConditionMode);
  EXPECT_EQ(pos, 256);
}

}  // namespace
}  // namespace script_test
