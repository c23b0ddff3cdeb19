// Fuzz target: JPEG pictures (header, size limit, baseline and progressive decoding, scan
// limit, corrupt data, CMYK), whole and into a caller's buffer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  platform::BgraPicture picture;
  platform::DecodeJpeg(bytes, picture);
  // Into a buffer smaller than the picture claims: the decoder must refuse.
  int width = 0, height = 0;
  if (platform::ReadJpegSize(bytes, width, height) && width > 1 && height > 1) {
    std::vector<uint8_t> half(size_t(width / 2) * size_t(height / 2) * 4);
    platform::DecodeJpegInto(bytes, half.data(), width / 2, height / 2);
  }
  return 0;
}
