// Expression evaluation: one left-to-right pass over the tokens of a condition or an
// assignment, without precedence or grouping.
#pragma once

#include <cstdint>

namespace script {

constexpr int kConditionMode = 1;
constexpr int kAssignmentMode = 0;

// Reads the tokens of the record being executed in `slot` from the read position (never past
// the record's end) and leaves the read position after the end token. Mode 1: the condition's
// truth (1 or 0). Mode 0: performs the assignment and gives 0.
int EvaluateExpression(int mode, int slot);

// The same over a token stream `code[pos..end)`; `pos` is left after the end token (or at
// `end` when the stream has none).
int EvaluateTokens(const uint8_t* code, int32_t& pos, int32_t end, int mode);

// One signed comparison: 1 and 7 =, 2 <>, 3 >, 4 >=, 5 <, 6 <=; 0 (none) is reported and
// false; any other value is false.
int CompareValues(int32_t left, int32_t right, int32_t comparison);

}  // namespace script
