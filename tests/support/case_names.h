// Names of table rows, so a failing row says which case it is: gtest takes only letters,
// digits and underscores in a name.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace case_names {

// "a record of length 0" -> "ARecordOfLength0": each word begins upper-case, signs are dropped.
inline std::string Words(std::string_view text) {
  std::string name;
  bool word_start = true;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\'') continue;  // "line's" stays one word
    if (!std::isalnum(u)) {
      word_start = true;
      continue;
    }
    name += word_start ? static_cast<char>(std::toupper(u)) : c;
    word_start = false;
  }
  return name;
}

// A number in a name: -5 -> "Minus5".
inline std::string Number(long long n) {
  return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
}

}  // namespace case_names
