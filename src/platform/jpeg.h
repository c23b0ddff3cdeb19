// JPEG decoding for pictures: libjpeg-turbo straight into rows of B, G, R, A with alpha 255.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

struct BgraPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, rows from the top
};

// Decodes a whole JPEG file held in memory; false (and `out` untouched) when the data is not a
// decodable JPEG. Pictures larger than 16384 pixels on a side are refused.
bool DecodeJpeg(std::span<const uint8_t> bytes, BgraPicture& out);
// The same into a caller's buffer of width * height * 4 bytes once the size is known.
bool ReadJpegSize(std::span<const uint8_t> bytes, int& width, int& height);
bool DecodeJpegInto(std::span<const uint8_t> bytes, uint8_t* pixels, int width, int height);

}  // namespace platform
