// Shift-JIS byte strings and string lists.
#include "platform/ansi_string.h"

#include <cstdarg>
#include <cstdio>

#include "platform/byte_reader.h"

namespace platform {

namespace {
char UpperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

// Only space and tab are trimmed, and a sign must be followed directly by digits: "  -12 " gives
// -12, while "+", "- 5" and "1.0" give nothing.
std::optional<int32_t> ParseDecimalStrict(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Capping at INT32_MAX + 1 inside the loop keeps a long run of digits from overflowing int64.
    // It lets "-2147483648" through, and the range check below rejects "2147483648" without a
    // sign.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

AnsiString UpperCase(std::string_view text) {
  AnsiString out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    // A Shift-JIS trail byte can fall in 'a'..'z' (0x61–0x7A), so it is skipped rather than
    // upper-cased. A lead byte as the last byte just steps past the end and ends the loop.
    if (IsLeadByte(out[i])) {
      ++i;  // the trail byte stays as it is
      continue;
    }
    out[i] = UpperByte(out[i]);
  }
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // UpperCase keeps the length, so unequal sizes answer false before any copy is made.
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

AnsiString TrimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return AnsiString(text.substr(i));
}

AnsiString TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return AnsiString(text.substr(0, n));
}

AnsiString Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

AnsiString Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // A null buffer makes vsnprintf return the needed length. The copy is used because that call
  // consumes its va_list. A negative result (a format error) or 0 leaves the text empty.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  AnsiString out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

int StringList::IndexOf(std::string_view text) const {
  AnsiString key = UpperCase(text);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].size() == key.size() && UpperCase(items[i]) == key) return static_cast<int>(i);
  }
  return -1;
}

// CR, LF and CR LF each end one line, so "a\r\n\nb" gives "a", "", "b"; a break at the very end
// adds no empty line.
void StringList::SetText(std::string_view bytes) {
  items.clear();
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      items.emplace_back(bytes.substr(start, i - start));
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < bytes.size()) items.emplace_back(bytes.substr(start));
}

bool StringList::LoadFromFile(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  // A read failure leaves the list empty rather than keeping its old contents.
  if (!bytes) {
    items.clear();
    return false;
  }
  SetText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  return true;
}

}  // namespace platform
