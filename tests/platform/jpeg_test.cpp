// JPEG decoding into B, G, R, A: size, colours near the source, alpha 255, refusals, and the
// limits on size, scans and memory.
#include "platform/jpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/allocation_limit.h"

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

TEST(Jpeg, ProgressiveAndGreyPicturesDecode) {
  const std::vector<uint8_t> source = writers::MakePhotoLikePicture(48, 32);
  for (const writers::JpegOptions& options :
       {writers::JpegOptions{90, true, false}, writers::JpegOptions{90, false, true},
        writers::JpegOptions{90, true, true}}) {
    BgraPicture picture;
    ASSERT_TRUE(DecodeJpeg(writers::EncodeJpeg(source, 48, 32, options), picture));
    EXPECT_EQ(picture.width, 48);
    EXPECT_EQ(picture.pixels.size(), source.size());
  }
  // A correct progression just under the decoder's scan limit is a whole picture.
  const std::vector<uint8_t> long_progression = writers::FlatGreyProgressiveJpeg(24, 16, 35);
  ASSERT_EQ(writers::CountJpegScans(long_progression), 491);
  BgraPicture grey;
  ASSERT_TRUE(DecodeJpeg(long_progression, grey));
  std::vector<uint8_t> mid_grey(24 * 16 * 4, 128);
  for (size_t i = 3; i < mid_grey.size(); i += 4) mid_grey[i] = 255;
  EXPECT_EQ(grey.pixels, mid_grey);
}

// Pictures whose decoding would hold the engine's thread or that are corrupt are refused; the
// outcome, not the time, shows the bound.
TEST(Jpeg, CostlyOrCorruptPicturesAreRefused) {
  const std::vector<uint8_t> photo = writers::MakePhotoLikePicture(16, 16);
  const std::vector<uint8_t> progressive = writers::EncodeJpeg(photo, 16, 16, {85, true, false});
  const std::vector<uint8_t> baseline = writers::EncodeJpeg(photo, 16, 16);
  struct Case {
    const char* what;
    std::vector<uint8_t> jpeg;
  };
  const Case cases[] = {
      {"a huge claimed size and a refinement scan 2000 times",
       writers::RepeatLastJpegScan(writers::SetJpegFrameSize(progressive, 16384, 16384), 2000)},
      {"a refinement scan 2000 times at the real size",
       writers::RepeatLastJpegScan(progressive, 2000)},
      {"a correct progression of more scans than the limit",
       writers::FlatGreyProgressiveJpeg(24, 16, 63)},
      {"entropy data cut short", std::vector<uint8_t>(baseline.begin(), baseline.end() - 40)},
  };
  for (const Case& c : cases) {
    BgraPicture picture;
    EXPECT_FALSE(DecodeJpeg(c.jpeg, picture)) << c.what;
    EXPECT_TRUE(picture.pixels.empty()) << c.what;
  }
  ASSERT_GT(writers::CountJpegScans(cases[0].jpeg), 2000);
}

TEST(Jpeg, ClaimedSizesBeyondTheLimitAreRefusedBeforeDecoding) {
  const std::vector<uint8_t> jpeg =
      writers::EncodeJpeg(writers::MakePhotoLikePicture(16, 16), 16, 16);
  struct Case {
    int width, height;
    bool allowed;
  };
  const Case cases[] = {{8192, 2048, true},  {2048, 8192, true},  {4096, 4096, true},
                        {8193, 16, false},   {16, 8193, false},   {4096, 4097, false},
                        {16384, 16384, false}, {65535, 65535, false}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    int w = 0, h = 0;
    EXPECT_EQ(ReadJpegSize(writers::SetJpegFrameSize(jpeg, c.width, c.height), w, h), c.allowed)
        << what;
    EXPECT_EQ(PictureSizeAllowed(c.width, c.height), c.allowed) << what;
  }
  // A refused header leaves nothing behind for the next picture.
  BgraPicture picture;
  EXPECT_TRUE(DecodeJpeg(jpeg, picture));
  EXPECT_FALSE(PictureSizeAllowed(0, 16));
  EXPECT_FALSE(PictureSizeAllowed(int64_t{1} << 40, int64_t{1} << 40));
}

TEST(Jpeg, MemoryThatCannotHoldThePictureIsARefusal) {
  const std::vector<uint8_t> jpeg =
      writers::EncodeJpeg(writers::MakePhotoLikePicture(512, 512), 512, 512);
  BgraPicture picture;
  {
    test_support::AllocationLimit limit(512 * 512 * 4);
    EXPECT_FALSE(DecodeJpeg(jpeg, picture));
    EXPECT_FALSE(AllocatePicture(picture, 512, 512));
    EXPECT_TRUE(picture.pixels.empty());
  }
  EXPECT_TRUE(DecodeJpeg(jpeg, picture));
}

}  // namespace
}  // namespace platform
