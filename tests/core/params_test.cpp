#include "core/params.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(GetParameter, CutsFieldsAtCommaAndColon) {
  struct Case { const char* text; int n; const char* field; const char* or_eol; };
  const Case cases[] = {
      {"A,,B", 0, "A", "A"},     {"A,,B", 1, "", ""},        {"A,,B", 2, "B", "B"},
      {"A,,B", 3, "", "_EOL_"},  {"  x, y", 1, " y", " y"},  {"A:B,C", 1, "B", "B"},
      {"A:B,C", 2, "C", "C"},    {"", 0, "", "_EOL_"},       {"a,", 1, "", "_EOL_"},
      {"a,", 2, "", "_EOL_"},    {"   ", 0, "", "_EOL_"},     {"abc", -1, "", "_EOL_"},
      {"x ,y ", 0, "x ", "x "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetParameter(c.text, c.n), c.field) << c.text << " #" << c.n;
    EXPECT_EQ(GetParameterOrEol(c.text, c.n), c.or_eol) << c.text << " #" << c.n;
  }
}

// `whole`: IsNumberText, ParseNumber reads all of the text as a number.
TEST(ParseNumber, ReadsDecimalAndHexadecimal) {
  struct Case { const char* text; int32_t value; bool whole; };
  const Case cases[] = {
      {" 42", 42, true}, {"4 2", 4, false},  {"12AB", 12, false}, {"-7", -7, true},
      {"$1f", 31, true}, {"-$10", -16, true}, {"$-10", 0, false}, {"$G", 0, false},
      {"+5", 0, false},  {"- 5", 0, false},  {"--5", 0, false},   {"1.5", 1, false},
      {"", 0, false},    {"-", 0, false},    {"$", 0, false},     {"-$", 0, false},
      {"   ", 0, false}, {"4294967297", 1, true}, {"$FFFFFFFF", -1, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
    EXPECT_EQ(IsNumberText(c.text), c.whole) << c.text;
  }
}

TEST(GetNumberParameter, ReadsEachField) {
  EXPECT_EQ(GetNumberParameter("10,-3,$20", 0), 10);
  EXPECT_EQ(GetNumberParameter("10,-3,$20", 1), -3);
  EXPECT_EQ(GetNumberParameter("10,-3,$20", 2), 32);
  EXPECT_EQ(GetNumberParameter("10,-3,$20", 3), 0);
}

TEST(Crc32Update, IsUninvertedReflectedCrc) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(Crc32Update(abc, 3, 0), 0xCA6598D0u);
  EXPECT_EQ(Crc32Update(abc, 0, 0x12345678u), 0x12345678u);
  // Feeding the bytes in two calls gives the same register as one call.
  EXPECT_EQ(Crc32Update(abc + 1, 2, Crc32Update(abc, 1, 0)), 0xCA6598D0u);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// Every table entry against the bit-by-bit definition: a register of 0 and one byte b gives
// entry b, so a single wrong constant shows up here.
TEST(Crc32Update, EveryTableEntryMatchesTheBitwiseRule) {
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t reg = b;
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    const uint8_t byte = static_cast<uint8_t>(b);
    EXPECT_EQ(Crc32Update(&byte, 1, 0), reg) << "byte " << b;
  }
}

}  // namespace
}  // namespace core
