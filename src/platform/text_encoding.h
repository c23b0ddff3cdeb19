// CP932 (the engine's Shift-JIS text) to and from UTF-8 (the operating system's text), through
// iconv's "CP932": 0x5C stays a backslash, NEC row 13 and the IBM extensions convert.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Converts the whole text; a byte sequence that cannot be converted becomes '?' and the
// conversion goes on after it.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// The same, but nothing when any part of the text cannot be converted.
std::optional<std::string> Cp932ToUtf8Strict(std::string_view cp932);
std::optional<std::string> Utf8ToCp932Strict(std::string_view utf8);

}  // namespace platform
