/*
 * Checks a byte reader that reads little-endian values within its buffer and stays failed once a
 * read runs short, then the double-byte-aware case helpers and the line splitting of StringList.
 */
#include "platform/byte_reader.h"

#include <gtest/gtest.h>

#include "platform/ansi_string.h"

namespace platform {
namespace {

TEST(ByteReader, NeverStepsPastTheEnd) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 'a', 'b', 0, 'c'};
  ByteReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.U32(), 0x04030201u);
  EXPECT_EQ(r.U8(), 0x05);
  EXPECT_EQ(r.CString().value_or("?"), "ab");
  EXPECT_FALSE(r.Failed());
  EXPECT_FALSE(r.CString().has_value());  // 'c' has no NUL
  // Once failed, reads return zero or empty. Seek still works within the 9 bytes: 9 is the end,
  // and 10 is past it.
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_TRUE(r.Bytes(1).empty());
  EXPECT_FALSE(r.Seek(10));
  EXPECT_TRUE(r.Seek(9));
  EXPECT_TRUE(r.AtEnd());
}

TEST(ByteReader, ShortReadCopiesWhatIsThere) {
  const uint8_t bytes[] = {1, 2, 3};
  ByteReader r(bytes, sizeof bytes);
  uint8_t out[8] = {};
  // The short read copies the 3 bytes that are there, returns 3 and sets the failure, so the
  // FixedString that follows yields an empty string.
  EXPECT_EQ(r.Read(out, 8), 3u);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(r.FixedString(4), "");
}

TEST(AnsiString, UpperCaseLeavesTrailBytesAlone) {
  // 0x83 0x61 is a double-byte character whose trail byte looks like 'a'.
  EXPECT_EQ(UpperCase("ab\x83" "a" "c"), "AB\x83" "a" "C");
  EXPECT_TRUE(SameText("kv_Cv", "KV_CV"));
  EXPECT_FALSE(SameText("\x83" "a", "\x83" "A"));
}

TEST(StringList, SplitsAtAnyLineEndAndSearchesWithoutCase) {
  StringList list;
  list.SetText("one\r\ntwo\rthree\nfour");
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.items[2], "three");
  EXPECT_EQ(list.IndexOf("TWO"), 1);
  EXPECT_EQ(list.IndexOf("five"), -1);
  // The empty line between a and b counts as an item, but the trailing line end adds none, giving
  // 3.
  list.SetText("a\n\nb\n");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.items[1], "");
}

}  // namespace
}  // namespace platform
