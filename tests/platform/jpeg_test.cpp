// JPEG decoding into B, G, R, A: size, colours near the source, alpha 255, and refusals.
#include "platform/jpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "writers/engine_picture_encoder.h"
#include "writers/jpeg_writer.h"

namespace platform {
namespace {

TEST(Jpeg, DecodesToOpaqueBgra) {
  std::vector<uint8_t> source = writers::MakePhotoLikePicture(40, 24);
  std::vector<uint8_t> jpeg = writers::EncodeJpeg(source, 40, 24, 95);
  BgraPicture picture;
  ASSERT_TRUE(DecodeJpeg(jpeg, picture));
  ASSERT_EQ(picture.width, 40);
  ASSERT_EQ(picture.height, 24);
  double error = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    if (i % 4 == 3)
      ASSERT_EQ(picture.pixels[i], 255);
    else
      error += std::abs(int(picture.pixels[i]) - int(source[i]));
  }
  EXPECT_LT(error / (source.size() * 3 / 4), 6.0);  // B, G, R in that order
}

TEST(Jpeg, MalformedDataIsRefused) {
  std::vector<uint8_t> jpeg = writers::EncodeJpeg(writers::MakePhotoLikePicture(16, 16), 16, 16);
  BgraPicture picture;
  for (size_t cut : {size_t{0}, size_t{2}, size_t{30}, jpeg.size() / 3}) {
    EXPECT_FALSE(DecodeJpeg(std::span(jpeg).first(cut), picture)) << cut;
  }
  std::vector<uint8_t> noise(500, 0x5A);
  EXPECT_FALSE(DecodeJpeg(noise, picture));
  EXPECT_TRUE(picture.pixels.empty());
}

}  // namespace
}  // namespace platform
