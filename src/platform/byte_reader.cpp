// Bounded reading of outside bytes.
#include "platform/byte_reader.h"

#include <cstring>

namespace platform {

// Byte i lands at bits 8·i, so bytes 0x34 0x12 at width 2 give 0x1234. A short read moves to the
// end and returns 0, so every later read fails too.
uint64_t ByteReader::ReadLe(size_t width) {
  if (width > Remaining()) {
    failed_ = true;
    pos_ = bytes_.size();
    return 0;
  }
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint64_t{bytes_[pos_ + i]} << (8 * i);
  pos_ += width;
  return value;
}

size_t ByteReader::Read(void* out, size_t count) {
  // Unlike ReadLe and Bytes, a short read still copies and consumes the bytes that are left before
  // it sets the failed flag.
  size_t n = count < Remaining() ? count : Remaining();
  if (n > 0) std::memcpy(out, bytes_.data() + pos_, n);
  pos_ += n;
  if (n < count) failed_ = true;
  return n;
}

std::span<const uint8_t> ByteReader::Bytes(size_t count) {
  if (count > Remaining()) {
    failed_ = true;
    pos_ = bytes_.size();
    return {};
  }
  auto part = bytes_.subspan(pos_, count);
  pos_ += count;
  return part;
}

// Always consumes `count` bytes, even when the NUL comes early; a field longer than what is left
// yields an empty text.
std::string ByteReader::FixedString(size_t count) {
  auto part = Bytes(count);
  size_t len = 0;
  while (len < part.size() && part[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(part.data()), len);
}

std::optional<std::string> ByteReader::CString() {
  // Scans from the position without moving it, so the text excludes the NUL and the position lands
  // just past it.
  for (size_t i = pos_; i < bytes_.size(); ++i) {
    if (bytes_[i] == 0) {
      std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), i - pos_);
      pos_ = i + 1;
      return text;
    }
  }
  failed_ = true;
  pos_ = bytes_.size();
  return std::nullopt;
}

bool ReadU32At(std::span<const uint8_t> bytes, size_t offset, uint32_t& value) {
  // Testing `offset > size` first keeps `size - offset` from wrapping; with 5 bytes, offset 2
  // leaves 3 and fails.
  if (offset > bytes.size() || bytes.size() - offset < 4) return false;
  value = uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
          uint32_t{bytes[offset + 2]} << 16 | uint32_t{bytes[offset + 3]} << 24;
  return true;
}

bool ReadU16At(std::span<const uint8_t> bytes, size_t offset, uint16_t& value) {
  if (offset > bytes.size() || bytes.size() - offset < 2) return false;
  value = static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  return true;
}

}  // namespace platform
