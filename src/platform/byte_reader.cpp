// Bounded reading of outside bytes, whole-file reads and atomic file writes.
#include "platform/byte_reader.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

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

std::string ByteReader::FixedString(size_t count) {
  auto part = Bytes(count);
  size_t len = 0;
  while (len < part.size() && part[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(part.data()), len);
}

std::optional<std::string> ByteReader::CString() {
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

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t max_size) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  bool ok = true;
  for (;;) {
    size_t n = std::fread(chunk, 1, sizeof chunk, f);
    if (n == 0) break;
    if (bytes.size() + n > max_size) { ok = false; break; }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  if (!ok) return std::nullopt;
  return bytes;
}

std::optional<std::vector<uint8_t>> ReadFileRange(const std::string& path, uint64_t offset,
                                                  size_t count) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<uint8_t> bytes(count);
  bool ok = fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 &&
            std::fread(bytes.data(), 1, count, f) == count;
  std::fclose(f);
  if (!ok) return std::nullopt;
  return bytes;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == bytes.size() && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
