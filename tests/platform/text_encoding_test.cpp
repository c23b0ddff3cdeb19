#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextEncoding, Cp932TableCases) {
  struct Case {
    const char* cp932;
    const char* utf8;
  } cases[] = {
      {"\\save\\a.txt", "\\save\\a.txt"},                      // 0x5C stays a backslash
      {"\x87\x40\x87\x54\x87\x5F\x87\x8A", "①Ⅰ㍉㈱"},          // NEC row 13
      {"\x81\x60\x81\x7C\x81\x5F", "～－＼"},                   // the CP932 forms of these
      {"\x82\xA0\x83\x41\xB1", "あアｱ"},                        // kana, half-width kana
      {"\x83\x5C\x95\x5C", "ソ表"},                               // trail byte 0x5C
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(Cp932ToUtf8Strict(c.cp932).value_or("?"), c.utf8);
  }
}

TEST(TextEncoding, NecSelectedIbmExtensionsDecode) {
  // The same character has a NEC-selected and an IBM code; text is written with the IBM one.
  EXPECT_EQ(Cp932ToUtf8("\xED\x40\xFA\x5C\xFA\x40"), "纊纊ⅰ");
  EXPECT_EQ(Utf8ToCp932("纊ⅰ"), "\xFA\x5C\xFA\x40");
}

TEST(TextEncoding, InvalidBytesBecomeQuestionMarks) {
  EXPECT_EQ(Cp932ToUtf8("a\x81"), "a?");            // a lead byte cut at the end
  EXPECT_EQ(Cp932ToUtf8("\x81\x20" "b"), "? b");    // a bad trail keeps the ASCII byte
  EXPECT_EQ(Cp932ToUtf8("\xA0x"), "?x");            // a byte with no character
  EXPECT_FALSE(Cp932ToUtf8Strict("a\x81").has_value());
  EXPECT_EQ(Utf8ToCp932("x\xF0\x9F\x98\x80y"), "x?y");  // no CP932 character for it
  EXPECT_EQ(Utf8ToCp932("\xC3(ok"), "?(ok");            // broken UTF-8
  EXPECT_FALSE(Utf8ToCp932Strict("\xE2\x82").has_value());
  EXPECT_EQ(Cp932ToUtf8(""), "");
  std::string long_text(5000, '\0');
  for (size_t i = 0; i < long_text.size(); i += 2) {
    long_text[i] = '\x82';
    long_text[i + 1] = '\xA0';
  }
  EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(long_text)), long_text);
}

}  // namespace
}  // namespace platform
