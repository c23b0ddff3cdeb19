// JPEG decoding for pictures: libjpeg-turbo straight into rows of B, G, R, A with alpha 255;
// and the size limit every picture read from a file must keep.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct BgraPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, rows from the top
};

// The largest picture taken from a file: a guard against a header that claims a huge size
// for a few bytes of data (a decompression bomb), set above any camera photo. A side may be as
// long as the formats allow (65,535 pixels; the JPEG decoder itself stops at 65,500); the area
// is at most 100 million pixels (400 MB of pixels). A header claiming more is refused before anything is allocated or decoded.
constexpr int kMaxPictureSide = 65535;
constexpr int64_t kMaxPictureArea = int64_t{100} * 1000 * 1000;

// Whether a picture of width × height pixels stays within the limit above (and is not empty).
bool PictureSizeAllowed(int64_t width, int64_t height);

// Sizes `picture` to width × height pixels, cleared; false (and `picture` untouched) when the
// size is not allowed or memory cannot hold it.
bool AllocatePicture(BgraPicture& picture, int width, int height);

// Decodes a whole JPEG file held in memory, colour, grey, CMYK or YCCK; data the decoder can
// read past (a warning: stray bytes, a file cut short) gives what it decoded. False (and `out`
// untouched) when the data is not a decodable JPEG, has more scans than the decoder's limit, or
// claims a size beyond the picture limit; JpegRefusal() then says why.
bool DecodeJpeg(std::span<const uint8_t> bytes, BgraPicture& out);
// The same into a caller's buffer of width * height * 4 bytes once the size is known (a size
// other than the picture's is refused).
bool ReadJpegSize(std::span<const uint8_t> bytes, int& width, int& height);
bool DecodeJpegInto(std::span<const uint8_t> bytes, uint8_t* pixels, int width, int height);
// Why the last of the three calls above refused its picture, in a few words.
const std::string& JpegRefusal();

}  // namespace platform
