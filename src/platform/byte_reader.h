// The one bounded reader for outside data: little-endian fields out of a byte range that can
// never step past its end. A read past the end yields zeros and sets the failed flag, so a
// reader can parse a whole record and check once. Also the little-endian field writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"  // whole-file reads and writes

namespace platform {

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  ByteReader(const uint8_t* data, size_t size) : bytes_(data, size) {}

  size_t Size() const { return bytes_.size(); }
  size_t Tell() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool Failed() const { return failed_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

  // Moves to an absolute offset; an offset past the end fails and leaves the position.
  bool Seek(size_t offset) {
    if (offset > bytes_.size()) { failed_ = true; return false; }
    pos_ = offset;
    return true;
  }
  bool Skip(size_t count) {
    if (count > Remaining()) { failed_ = true; pos_ = bytes_.size(); return false; }
    pos_ += count;
    return true;
  }

  uint8_t U8() { return static_cast<uint8_t>(ReadLe(1)); }
  uint16_t U16() { return static_cast<uint16_t>(ReadLe(2)); }
  uint32_t U32() { return static_cast<uint32_t>(ReadLe(4)); }
  int8_t I8() { return static_cast<int8_t>(U8()); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }

  // Copies up to `count` bytes into `out` and returns how many were really there.
  size_t Read(void* out, size_t count);
  // A sub-range of exactly `count` bytes, or an empty span (and the failed flag) when short.
  std::span<const uint8_t> Bytes(size_t count);
  // A text of `count` bytes cut at its first NUL (fixed-size name fields).
  std::string FixedString(size_t count);
  // Bytes up to a NUL, which is consumed; a text without its NUL fails.
  std::optional<std::string> CString();

  std::span<const uint8_t> Whole() const { return bytes_; }

 private:
  uint64_t ReadLe(size_t width);

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool failed_ = false;
};

// Little-endian field access at a checked offset of a buffer; false when out of range.
bool ReadU32At(std::span<const uint8_t> bytes, size_t offset, uint32_t& value);
bool ReadU16At(std::span<const uint8_t> bytes, size_t offset, uint16_t& value);

// Little-endian fields appended to a buffer, or placed at an offset the buffer already holds.
inline void AppendU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutU16At(std::span<uint8_t> out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32At(std::span<uint8_t> out, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace platform
