// JPEG decoding for pictures: libjpeg-turbo straight into rows of B, G, R, A with alpha 255;
// and the size limit every picture read from a file must keep.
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

// The largest picture taken from a file. A game screen is at most a few thousand pixels on a
// side (2048 × 2048 is more than any preset); a picture may be a few screens large (scrolling
// backgrounds, sheets of parts), so each side is at most 8192 pixels and the area at most four
// such screens (64 MiB of pixels). A header claiming more is refused before anything is
// allocated or decoded.
constexpr int kMaxPictureSide = 8192;
constexpr int64_t kLargestScreenArea = int64_t{2048} * 2048;
constexpr int64_t kMaxPictureArea = 4 * kLargestScreenArea;

// Whether a picture of width × height pixels stays within the limit above (and is not empty).
bool PictureSizeAllowed(int64_t width, int64_t height);

// Sizes `picture` to width × height pixels, cleared; false (and `picture` untouched) when the
// size is not allowed or memory cannot hold it.
bool AllocatePicture(BgraPicture& picture, int width, int height);

// Decodes a whole JPEG file held in memory; false (and `out` untouched) when the data is not a
// decodable JPEG, is corrupt anywhere (a decoder warning), has more scans than the decoder's
// limit, or claims a size beyond the picture limit.
bool DecodeJpeg(std::span<const uint8_t> bytes, BgraPicture& out);
// The same into a caller's buffer of width * height * 4 bytes once the size is known.
bool ReadJpegSize(std::span<const uint8_t> bytes, int& width, int& height);
bool DecodeJpegInto(std::span<const uint8_t> bytes, uint8_t* pixels, int width, int height);

}  // namespace platform
