// Parameter texts shared by the whole engine: fields separated by ',' or ':', numbers in
// decimal or '$' hexadecimal, the character-name markers of message text, and the global save
// file's checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ansi_string.h"

namespace core {

using platform::AnsiString;

// Field n (from 0); an empty text when there is no such field.
AnsiString GetParameter(std::string_view text, int n);
// As GetParameter, but "_EOL_" when the field does not exist (an empty field stays empty).
AnsiString GetParameterOrEol(std::string_view text, int n);
// ParseNumber of field n; 0 when there is no such field.
int32_t GetNumberParameter(std::string_view text, int n);
// An optional '-', an optional '$' for hexadecimal, then digits; 0 for anything else.
int32_t ParseNumber(std::string_view text);
// Whether ParseNumber reads the whole text, and at least one digit of it.
bool IsNumberText(std::string_view text);

// A character-name marker: "＄０" to "＄３" (full-width) or "$0" to "$3" stand for the names 0
// to 3 of the game description. `number` is the name's, `length` the marker's in bytes.
constexpr int kNameMarkerCount = 4;
struct NameMarker {
  int number = 0;
  size_t length = 0;
};
// The marker that starts at byte `at` of the text, or nothing.
std::optional<NameMarker> NameMarkerAt(std::string_view text, size_t at);

// The path with each component as the file system stores it (letter case of the names on
// disk); a path the file system does not know comes back unchanged. "X:" comes back upper-cased.
AnsiString GetExactPathName(std::string_view path);
// The same for a folder path that may end in a separator (kept at the end); the text is cut at
// its first NUL.
AnsiString GetExactDirName(std::string_view path);

// Table-driven reflected CRC-32 step; the register is inverted neither before nor after.
uint32_t Crc32Update(const uint8_t* start, uint32_t length, uint32_t reg);

}  // namespace core
