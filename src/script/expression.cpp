// Expression evaluation. Values combine strictly from left to right ('3 + V1 * 2' is
// (3 + V1) * 2); && and || record a decision that a later one replaces.
//
// Brackets: '[' starts a new operand that is added to the running value and ']' does nothing,
// so in a condition V10[3] reads as V10 + 3 and as an assignment target V10[3] names V13.
// (The other reading, where ']' fetches the variable at the bracketed code, is not used.)
#include "script/expression.h"

#include <limits>

#include "script/compiled_format.h"
#include "script/script_error.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace script {
namespace {

constexpr int kMaxTokens = 256;

enum Operator : int32_t { kNone = 0, kAdd, kSub, kMul, kDiv, kAnd, kOr, kMod };
constexpr int32_t kAssign = 7;

// Arithmetic wraps as 32-bit; division and remainder by 0, or of the most negative value by
// -1, give 0.
int32_t Combine(int32_t acc, int32_t op, int32_t x) {
  uint32_t a = static_cast<uint32_t>(acc);
  uint32_t b = static_cast<uint32_t>(x);
  switch (op) {
    case kAdd: return static_cast<int32_t>(a + b);
    case kSub: return static_cast<int32_t>(a - b);
    case kMul: return static_cast<int32_t>(a * b);
    case kAnd: return acc & x;
    case kOr: return acc | x;
    case kDiv:
    case kMod:
      if (x == 0 || (x == -1 && acc == std::numeric_limits<int32_t>::min())) return 0;
      return op == kDiv ? acc / x : acc % x;
    default: return acc;
  }
}

}  // namespace

int CompareValues(int32_t left, int32_t right, int32_t comparison) {
  switch (comparison) {
    case 1:
    case kAssign: return left == right;
    case 2: return left != right;
    case 3: return left > right;
    case 4: return left >= right;
    case 5: return left < right;
    case 6: return left <= right;
    case 0: ReportScriptError(kRunTimeError, kErrBadExpression); return 0;
    default: return 0;
  }
}

int EvaluateTokens(const uint8_t* code, int32_t& pos, int32_t end, int mode) {
  const bool assigning = mode == kAssignmentMode;
  int32_t left = assigning ? -1 : 0;
  int32_t right = 0;
  int32_t op = kNone;
  int32_t comparison = 0;
  int32_t decision = 0;  // 0 none, 1 true (by ||), 2 false (by &&)

  auto apply = [&](int32_t operand) {
    if (comparison == 0) {
      left = Combine(left, op, operand);
    } else {
      right = Combine(right, op, operand);
    }
  };
  auto reset_after_logic = [&] {
    left = right = comparison = 0;
    op = kNone;
  };

  for (int count = 0; count < kMaxTokens && pos < end; ++count) {
    if (op == kNone) op = kAdd;
    uint8_t t = code[pos++];
    if (t <= kTokVariableMax) {
      if (pos >= end) break;
      int32_t var = (t << 8) | code[pos++];
      if (assigning && left == -1) {
        left = var;  // the assignment target
      } else {
        apply(GetVariable(var));
      }
      continue;
    }
    switch (t) {
      case kTokConst8:
        if (end - pos < 1) { pos = end; break; }
        apply(code[pos]);
        pos += 1;
        break;
      case kTokConst16:
        if (end - pos < 2) { pos = end; break; }
        apply(static_cast<int16_t>(code[pos] | (code[pos + 1] << 8)));
        pos += 2;
        break;
      case kTokConst32:
        if (end - pos < 4) { pos = end; break; }
        apply(static_cast<int32_t>(static_cast<uint32_t>(code[pos]) | (code[pos + 1] << 8) |
                                   (code[pos + 2] << 16) |
                                   (static_cast<uint32_t>(code[pos + 3]) << 24)));
        pos += 4;
        break;
      case kTokAdd: case kTokSub: case kTokMul: case kTokDiv:
      case kTokAnd: case kTokOr: case kTokMod:
        op = t - kTokAdd + kAdd;
        break;
      case kTokEqual: case kTokNotEqual: case kTokGreater:
      case kTokGreaterEqual: case kTokLess: case kTokLessEqual:
        comparison = (assigning && t == kTokEqual) ? kAssign : t - kTokEqual + 1;
        op = kNone;  // the right side starts from 0
        break;
      case kTokLogicalAnd:
        if (!CompareValues(left, right, comparison)) decision = 2;
        reset_after_logic();
        break;
      case kTokLogicalOr:
        if (CompareValues(left, right, comparison)) decision = 1;
        reset_after_logic();
        break;
      case kTokBracketOpen:
      case kTokBracketClose:
        op = kNone;
        break;
      default:  // kTokEnd
        goto done;
    }
  }
done:
  if (comparison == kAssign) {
    // A target that is no variable code (negative, or moved past the banks) stores nothing.
    SetVariable(left, right);
    return 0;
  }
  if (decision != 0) return decision == 1;
  return CompareValues(left, right, comparison);
}

int EvaluateExpression(int mode, int slot) {
  if (slot < 0 || slot >= kSlotCount) return 0;
  const ScriptSlot& s = Script.Slots[slot];
  int32_t end = Script.RecordEnd;
  if (end > s.CodeLength) end = s.CodeLength;
  int32_t pos = Script.ReadPosition;
  if (pos < 0 || pos >= end) return mode == kConditionMode ? CompareValues(0, 0, 0) : 0;
  int result = EvaluateTokens(s.code.data(), pos, end, mode);
  Script.ReadPosition = pos;
  return result;
}

}  // namespace script
