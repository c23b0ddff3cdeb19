// Variable banks behind the 16-bit variable codes (V, B, F, E, D, R, S, L, G), their three
// accessors, the random numbers of expressions and the global bit arrays (E flags, read
// lines, seen pictures).
#pragma once

#include <array>
#include <cstdint>

namespace script {

constexpr int kVCount = 10000;
constexpr int kBCount = 30000;
constexpr int kBKeptFrom = 20000;   // B20000-B29999 survive a game reset
constexpr int kFCount = 10000;
constexpr int kECount = 1000;
constexpr int kDCount = 1000;
constexpr int kRCount = 1000;
constexpr int kSCount = 1000;
constexpr int kLRows = 10;
constexpr int kLColumns = 100;
constexpr int kGCount = 100;
constexpr int kReadLineBytes = 65536;
constexpr int kSeenPictureBytes = 2048;
constexpr int kReservedFlagBytes = 512;  // kept only by the global save file

struct VariableBanks {
  std::array<int16_t, kVCount> V{};
  std::array<uint8_t, kBCount> B{};
  std::array<uint8_t, kFCount / 8> F{};      // bit n: bit n & 7 of byte n / 8
  std::array<uint8_t, kECount / 8> E{};      // the E flags (global)
  std::array<int32_t, kDCount> D{};
  std::array<int32_t, kRCount> R{};
  std::array<int32_t, kSCount> S{};          // engine variables
  std::array<std::array<int16_t, kLColumns>, kLRows> L{};
  std::array<int32_t, kGCount> G{};          // user settings (global)
  std::array<uint8_t, kReadLineBytes> ReadLineBits{};
  std::array<uint8_t, kSeenPictureBytes> SeenPictureBits{};
  std::array<uint8_t, kReservedFlagBytes> ReservedFlagBits{};
  uint32_t RandomState = 1;
};

// Value of a command operand: a variable, or for 55100-65099 the constant code - 55100.
// Any other code reads 0 and is reported.
int32_t GetOperandValue(uint32_t code);
// Value of a variable in an expression: for 55101-56999 a new random number from 0 to
// code - 55101. Codes outside every bank (negative ones too) read 0 and are reported.
int32_t GetVariable(int32_t code);
// Stores into a variable: V and L keep the low 16 bits, B the low 8, F a bit, E sets but never
// clears. Codes outside the banks (never truncated to 16 bits) store nothing and are reported.
void SetVariable(int32_t code, int32_t value);

// Bit arrays. A bit number outside its array tests as 0 and is not stored.
void SetEFlag(int32_t bit);
int32_t TestEFlag(int32_t bit);
void SetReadFlag(int32_t bit);
int32_t TestReadFlag(int32_t bit);
void SetSeenFlag(int32_t bit);
int32_t TestSeenFlag(int32_t bit);

// Engine variables and user settings by number, for the other units; out of range reads 0
// and stores nothing.
int32_t GetS(int n);
void SetS(int n, int32_t value);
int32_t GetG(int n);
void SetG(int n, int32_t value);

// The random generator of expressions: seeded from the clock at start-up.
void SeedRandom(uint32_t seed);
// A number from 0 to range - 1 (0 when range is below 1).
int32_t RandomNumber(int32_t range);

}  // namespace script
