// Expression compiler: infix conditions and assignments into expression tokens, in source
// order, with the shortest constant encodings; no grouping or checking (the evaluator's job).
#include <cstdint>

#include "script/compiled_format.h"
#include "script/compiler.h"

namespace script {

namespace {

using platform::IsLeadByte;

// Written for a variable whose index is out of range: a code past every bank, which the
// evaluator reports and reads as 0 and never stores to.
constexpr int32_t kCodeNoVariable = kCodeRandomEnd;

struct BankRange {
  char letter;
  int32_t base;
  int32_t first;
  int32_t last;
};

// Indexes an expression may name. Random numbers stop at Q1899: code 55100 + 1900 is past
// the random codes and would read as an error.
constexpr BankRange kBanks[] = {
    {'V', kCodeV, 0, 9999}, {'B', kCodeB, 0, 29999}, {'F', kCodeF, 0, 9999},
    {'E', kCodeE, 0, 999},  {'D', kCodeD, 0, 999},   {'R', kCodeR, 0, 999},
    {'S', kCodeS, 0, 999},  {'L', kCodeL, 0, 99},    {'G', kCodeG, 0, 99},
    {'Q', kCodeConstant, 1, kCodeRandomEnd - kCodeConstant - 1},
};

const BankRange* FindBank(char letter) {
  for (const BankRange& bank : kBanks) {
    if (bank.letter == letter) return &bank;
  }
  return nullptr;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

int HexDigit(char ch) {
  if (IsDigit(ch)) return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

void EmitConstant(int32_t value) {
  if (value >= 0 && value <= 255) {
    EmitByte(kTokConst8);
    EmitByte(static_cast<uint8_t>(value));
  } else if (value >= -32768 && value <= 32767) {
    EmitByte(kTokConst16);
    EmitI16(value);
  } else {
    EmitByte(kTokConst32);
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) EmitByte(static_cast<uint8_t>(bits >> (8 * i)));
  }
}

void EmitVariableToken(int32_t code) {
  EmitByte(static_cast<uint8_t>(code >> 8));
  EmitByte(static_cast<uint8_t>(code & 0xFF));
}

}  // namespace

void CompileExpression(std::string_view source) {
  AnsiString text = CutComments(platform::UpperCase(source));
  const size_t n = text.size();
  size_t i = 0;
  // The character after position i, or 0 at the end of the text.
  auto next = [&](size_t at) { return at + 1 < n ? text[at + 1] : '\0'; };
  while (i < n) {
    char ch = text[i];
    if (IsLeadByte(ch)) {  // a double-byte character is skipped whole
      i += 2;
      continue;
    }
    if (ch == '@' || ch == '!' || ch == ')') break;
    if (IsDigit(ch)) {
      uint32_t value = 0;
      while (i < n && IsDigit(text[i])) value = value * 10 + static_cast<uint32_t>(text[i++] - '0');
      EmitConstant(static_cast<int32_t>(value));
      continue;
    }
    if (ch == '$') {
      ++i;
      uint32_t value = 0;
      while (i < n && HexDigit(text[i]) >= 0) value = value * 16 + static_cast<uint32_t>(HexDigit(text[i++]));
      EmitConstant(static_cast<int32_t>(value));
      continue;
    }
    if (const BankRange* bank = FindBank(ch)) {
      ++i;
      int32_t index = 0;
      for (int digits = 0; digits < 5 && i < n && IsDigit(text[i]); ++digits) {
        index = index * 10 + (text[i++] - '0');
      }
      if (index < bank->first || index > bank->last) {
        CompileError(AnsiString(kErrVariableOutOfRange) + ch + std::to_string(index));
        EmitVariableToken(kCodeNoVariable);
      } else {
        EmitVariableToken(bank->base + index);
      }
      continue;
    }
    uint8_t token = 0;
    switch (ch) {
      case '+': token = kTokAdd; break;
      case '-': token = kTokSub; break;
      case '*': token = kTokMul; break;
      case '/': token = kTokDiv; break;
      case '%': token = kTokMod; break;
      case '[': token = kTokBracketOpen; break;
      case ']': token = kTokBracketClose; break;
      case '=':
        token = kTokEqual;
        if (next(i) == '<') { token = kTokLessEqual; ++i; }
        else if (next(i) == '>') { token = kTokGreaterEqual; ++i; }
        break;
      case '<':
        token = kTokLess;
        if (next(i) == '=') { token = kTokLessEqual; ++i; }
        else if (next(i) == '>') { token = kTokNotEqual; ++i; }
        break;
      case '>':
        token = kTokGreater;
        if (next(i) == '=') { token = kTokGreaterEqual; ++i; }
        break;
      case '&':
        token = kTokLogicalAnd;
        if (next(i) == '&') ++i;
        break;
      case '|':
        token = kTokLogicalOr;
        if (next(i) == '|') ++i;
        break;
      default: break;  // blanks, '(', other letters: no token
    }
    if (token != 0) EmitByte(token);
    ++i;
  }
  EmitByte(kTokEnd);
}

}  // namespace script
