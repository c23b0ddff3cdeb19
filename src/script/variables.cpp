// Variable banks: reading and writing by variable code, the bit arrays and the random numbers.
#include "script/variables.h"

#include "script/compiled_format.h"
#include "script/script_error.h"
#include "script/script_state.h"

namespace script {
namespace {

VariableBanks& Banks() { return Script.Vars; }

// Bit n sits in byte n>>3 at position n&7, lowest bit first: bit 11 is bit 3 of byte 1. Bits
// outside `count` read 0.
int32_t TestBit(const uint8_t* bits, int32_t count, int32_t bit) {
  if (bit < 0 || bit >= count) return 0;
  return (bits[bit >> 3] >> (bit & 7)) & 1;
}

// A bit outside `count` is dropped without a report.
void PutBit(uint8_t* bits, int32_t count, int32_t bit, bool on) {
  if (bit < 0 || bit >= count) return;
  uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
  if (on) {
    bits[bit >> 3] |= mask;
  } else {
    bits[bit >> 3] &= static_cast<uint8_t>(~mask);
  }
}

// The banks shared by both readers, codes 0 to 55099; false when the code is past them.
bool ReadBank(int32_t c, int32_t& value) {
  // The banks lie back to back in rising code order, so the first limit a code falls under picks
  // its bank, and subtracting that bank's start gives the index.
  VariableBanks& b = Banks();
  if (c < 0) return false;
  if (c < kCodeB) { value = b.V[c]; return true; }
  if (c < kCodeF) { value = b.B[c - kCodeB]; return true; }
  if (c < kCodeE) { value = TestBit(b.F.data(), kFCount, c - kCodeF); return true; }
  if (c < kCodeD) { value = TestBit(b.E.data(), kECount, c - kCodeE); return true; }
  if (c < kCodeR) { value = b.D[c - kCodeD]; return true; }
  if (c < kCodeS) { value = b.R[c - kCodeR]; return true; }
  if (c < kCodeL) { value = b.S[c - kCodeS]; return true; }
  if (c < kCodeG) {
    // L is a table: the flat index splits into row i / kLColumns and column i % kLColumns.
    int32_t i = c - kCodeL;
    value = b.L[i / kLColumns][i % kLColumns];
    return true;
  }
  if (c < kCodeConstant) { value = b.G[c - kCodeG]; return true; }
  return false;
}

}  // namespace

// The unsigned compare sends negative codes past every range to the report. Codes from
// kCodeConstant up to kCodeConstantEnd are literals: kCodeConstant + 5 reads 5.
int32_t GetOperandValue(uint32_t code) {
  int32_t value = 0;
  if (code < static_cast<uint32_t>(kCodeConstant)) {
    ReadBank(static_cast<int32_t>(code), value);
    return value;
  }
  if (code < static_cast<uint32_t>(kCodeConstantEnd)) return static_cast<int32_t>(code) - kCodeConstant;
  ReportScriptError(kRunTimeError, kErrVariableRange);
  return 0;
}

// Unlike GetOperandValue, codes past the banks draw random numbers: kCodeConstant + 6 gives a
// value from 0 to 5.
int32_t GetVariable(int32_t code) {
  int32_t value = 0;
  if (ReadBank(code, value)) return value;
  // 55100 would be a random number below 0: it reads 0 like the codes past the random range.
  if (code > kCodeConstant && code < kCodeRandomEnd) return RandomNumber(code - kCodeConstant);
  // kCodeConstant itself reads 0 without a report; negative codes and codes past the random range
  // are reported.
  if (code != kCodeConstant) ReportScriptError(kRunTimeError, kErrVariableRange);
  return 0;
}

// V and L keep only 16 bits and B only 8 bits: 70000 stored in V reads back as 4464, and 300 in B
// as 44.
void SetVariable(int32_t c, int32_t v) {
  VariableBanks& b = Banks();
  if (c < 0 || c >= kCodeConstant) {
    ReportScriptError(kRunTimeError, kErrVariableRange);
    return;
  }
  if (c < kCodeB) {
    b.V[c] = static_cast<int16_t>(v);
  } else if (c < kCodeF) {
    b.B[c - kCodeB] = static_cast<uint8_t>(v);
  } else if (c < kCodeE) {
    PutBit(b.F.data(), kFCount, c - kCodeF, v != 0);
  } else if (c < kCodeD) {
    // Writing 0 to an E flag leaves it as it was; here a flag can only be turned on.
    if (v != 0) PutBit(b.E.data(), kECount, c - kCodeE, true);
  } else if (c < kCodeR) {
    b.D[c - kCodeD] = v;
  } else if (c < kCodeS) {
    b.R[c - kCodeR] = v;
  } else if (c < kCodeL) {
    b.S[c - kCodeS] = v;
  } else if (c < kCodeG) {
    int32_t i = c - kCodeL;
    b.L[i / kLColumns][i % kLColumns] = static_cast<int16_t>(v);
  } else {
    b.G[c - kCodeG] = v;
  }
}

void SetEFlag(int32_t bit) { PutBit(Banks().E.data(), kECount, bit, true); }
int32_t TestEFlag(int32_t bit) { return TestBit(Banks().E.data(), kECount, bit); }
void SetReadFlag(int32_t bit) { PutBit(Banks().ReadLineBits.data(), kReadLineBytes * 8, bit, true); }
int32_t TestReadFlag(int32_t bit) { return TestBit(Banks().ReadLineBits.data(), kReadLineBytes * 8, bit); }
void SetSeenFlag(int32_t bit) { PutBit(Banks().SeenPictureBits.data(), kSeenPictureBytes * 8, bit, true); }
int32_t TestSeenFlag(int32_t bit) { return TestBit(Banks().SeenPictureBits.data(), kSeenPictureBytes * 8, bit); }

// S and G are indexed by their own number, not by variable code; out-of-range reads give 0 and
// writes are dropped.
int32_t GetS(int n) { return n >= 0 && n < kSCount ? Banks().S[n] : 0; }
void SetS(int n, int32_t value) {
  if (n >= 0 && n < kSCount) Banks().S[n] = value;
}
int32_t GetG(int n) { return n >= 0 && n < kGCount ? Banks().G[n] : 0; }
void SetG(int n, int32_t value) {
  if (n >= 0 && n < kGCount) Banks().G[n] = value;
}

// The same seed gives the same sequence of draws.
void SeedRandom(uint32_t seed) { Banks().RandomState = seed; }

// A linear congruential generator whose high bits scale into the range.
int32_t RandomNumber(int32_t range) {
  // A range below 1 returns 0 without advancing the state.
  if (range < 1) return 0;
  uint32_t& state = Banks().RandomState;
  // The state wraps modulo 2^32. The product shifted right by 32 always falls in 0 to range-1:
  // state 2^31 with range 6 gives 3.
  state = state * 134775813u + 1u;
  return static_cast<int32_t>((static_cast<uint64_t>(state) * static_cast<uint32_t>(range)) >> 32);
}

}  // namespace script
