// Shift-JIS (code page 932) byte strings: the engine's text type, with the lead-byte test and
// upper-casing that touches single-byte letters only (a trail byte is never changed).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using AnsiString = std::string;

// True for the first byte of a double-byte Shift-JIS character.
constexpr bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool IsLeadByte(char c) { return IsLeadByte(static_cast<uint8_t>(c)); }

// Upper-cases ASCII letters, stepping over double-byte characters whole.
AnsiString UpperCase(std::string_view text);
// Compares two texts as the engine compares names: without regard to single-byte letter case.
bool SameText(std::string_view a, std::string_view b);

// Removes blanks (space and tab) at the start, at the end, or both.
AnsiString TrimLeft(std::string_view text);
AnsiString TrimRight(std::string_view text);
AnsiString Trim(std::string_view text);

// A decimal int32: an optional sign and digits, blanks (space, tab) around allowed. Nothing for
// any other text or a value out of range; the caller decides what a bad number means.
std::optional<int32_t> ParseDecimalStrict(std::string_view text);

// printf-style formatting into a byte string.
AnsiString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ordered list of texts, as the engine's list type: case-insensitive search, loading a text
// file split at CR, LF or CR LF.
class StringList {
 public:
  std::vector<AnsiString> items;

  int Count() const { return static_cast<int>(items.size()); }
  void Add(AnsiString text) { items.push_back(std::move(text)); }
  void Clear() { items.clear(); }
  // Index of the first entry equal to `text` without regard to letter case, or -1.
  int IndexOf(std::string_view text) const;
  // Replaces the contents by the lines of `bytes`.
  void SetText(std::string_view bytes);
  // Loads a file by its real path; false (and an empty list) when it cannot be read.
  bool LoadFromFile(const std::string& path);
};

}  // namespace platform
